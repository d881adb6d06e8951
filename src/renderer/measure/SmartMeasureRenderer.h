// The overlay of the automatic measuring tool. Each frame it draws, from the measure schema,
// the entities highlighted under the pointer, the entities selected for the measurement in
// progress, the picked points, the stored results and the measurement in progress, on top of
// the model. In a pick pass it draws each stored result under a name of its own and records
// the names in the schema's result map; choose shows the picked result as the measurement in
// progress. Beyond the renderers of the stored results, kept while a result stays as it is,
// it keeps no display state of its own.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include "data/EntityType.h"
#include "data/PairT.h"

#include <memory>
#include <vector>

namespace bvx { class IDocument; }

namespace bvxgl {

class Font;
class IRendererFactory;
class MeasureRT;
class SCMeasure;
class SCRenderer;

namespace overlay {
class LeafCache;
struct SceneRows;
} // namespace overlay

class RENDERER_API SmartMeasureRenderer : public IPostRenderer
{
public:
    SmartMeasureRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<IRendererFactory> factory,
                         std::shared_ptr<Font> font);
    SmartMeasureRenderer(const SmartMeasureRenderer&);
    SmartMeasureRenderer& operator=(const SmartMeasureRenderer&);
    ~SmartMeasureRenderer() override;

    // Nothing without a measure schema whose display flag is set and a renderer schema, nor
    // while the camera moves (unless render mode 1).
    void render() const override;
    short order() override;
    // Every stored result that is shown, by its lines and its first label.
    void pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    // The first overlay name of the result, when it names a stored result, becomes the
    // measurement in progress (lines and fills); without overlay names its lines go.
    void choose(const FilterResult& result) const override;

private:
    typedef bvxsg::PairT<bvxsg::EntityType, int> Entity;

    // The stored results; the caller has switched the section planes off.
    void render(const std::vector<std::shared_ptr<MeasureRT>>& results) const;
    void renderHighlitedEntity(const Entity& entity, const overlay::SceneRows& rows) const;
    void renderHighlitedEdgeCircle(const std::vector<std::shared_ptr<IRenderer>>& renderers,
                                   const std::vector<int>& keys) const;
    // Selected entities; true when one of them is a stored result.
    bool renderSelected(const SCMeasure& measure, const SCRenderer& renderer, const overlay::SceneRows& rows) const;
    void renderTmpPoint(const std::shared_ptr<IRenderer>& renderer, const SCMeasure& measure) const;

    std::shared_ptr<IRendererFactory> m_rendererFactory;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<Font> m_font;
    std::shared_ptr<overlay::LeafCache> m_leaves;  // shared by copies
};

} // namespace bvxgl
