// The overlay of the delta dimensions of a linear measurement (dX, dY, dZ and the normal
// distance), held by the measure schema's delta data: each drawn in the colour of its kind
// with its guide lines, its label facing the viewer. In a pick pass each shown delta result
// gets a name of its own, recorded in the delta data's id map.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include <memory>

namespace bvx { class IDocument; }

namespace bvxgl {

class Font;
class IRendererFactory;
class MeasureRT;
namespace overlay { class LeafCache; }

class RENDERER_API DeltaRenderer : public IPostRenderer
{
public:
    DeltaRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<IRendererFactory> factory,
                  std::shared_ptr<Font> font);
    DeltaRenderer(const DeltaRenderer&);
    DeltaRenderer& operator=(const DeltaRenderer&);
    ~DeltaRenderer() override;

    // Every shown delta result; nothing while the measure schema's display flag is off.
    void render() const override;
    // One result: lines, fills, label (facing the viewer) and dots, in the current colour.
    void render(const std::shared_ptr<MeasureRT>& result) const;
    short order() override;
    // Refills the id map with one name per shown delta result.
    void pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    void choose(const FilterResult& result) const override;

private:
    std::shared_ptr<IRendererFactory> m_rendererFactory;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<Font> m_font;
    std::shared_ptr<overlay::LeafCache> m_leaves;  // shared by copies
};

} // namespace bvxgl
