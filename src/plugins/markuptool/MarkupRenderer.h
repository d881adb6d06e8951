// Draws what the markup table holds: the entity under the pointer and the picked entities
// highlighted, the leader's picked points, the stored markups (notes in their colours,
// dimensions with labels facing the viewer), the previews of the markup being made and the
// snapped point. As a picker it names every stored markup so the view can pick it, and
// highlights the one under the pointer. The renderers of a stored markup are kept while it
// stays as it is.
#pragma once

#include "MarkupFields.h"

#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/Orders.h"

#include <memory>

namespace bvxgl {
class Font;
class IRendererFactory;
class SCRenderer;
namespace overlay {
class LeafCache;
}
}

namespace bvxmarkup {

class MarkupRenderer : public bvxgl::IPostRenderer
{
public:
    MarkupRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvxgl::IRendererFactory> factory,
                   std::shared_ptr<bvxgl::Font> font);
    ~MarkupRenderer() override;

    void render() const override;
    short order() override { return bvxgl::order::kMarkups; }
    void pick(std::shared_ptr<bvxgl::NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    void choose(const bvxgl::FilterResult& result) const override;

private:
    void drawPick(const Pick& pick) const;
    void drawStored(const MarkupPtr& markup, const bvxgl::SCRenderer& renderer, const Matrix& facing,
                    bool dimension) const;
    void drawTexts(const MarkupPtr& markup, const bvxgl::SCRenderer& renderer) const;

    std::shared_ptr<bvxgl::IRendererFactory> m_factory;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxgl::Font> m_font;
    std::unique_ptr<bvxgl::overlay::LeafCache> m_cache;
};

// The lines of a note as drawn: carriage returns dropped, each facing the viewer, the first at
// the first line's position and each further one 1.4 text heights above on the screen.
std::vector<bvxsg::Text> facingLines(const std::vector<bvxsg::Text>& texts, const Matrix& billboard);
// The texts of a stored markup as drawn: a note's facing the viewer, those of an annotation laid
// out in its plane as they lie.
std::vector<bvxsg::Text> drawnLines(const MarkupPtr& markup, const bvxgl::SCRenderer& renderer);

} // namespace bvxmarkup
