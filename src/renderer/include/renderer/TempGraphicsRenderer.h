// Post-renderers for what tools show over the model: the temporary graphics of the document
// (marker points on top of everything, solid and dashed polylines) and the leader line of one
// leader note. Neither can be picked.
#pragma once

#include "data/Materials.h"
#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include <memory>

namespace bvx { class IDocument; }
namespace bvxsg { class Text3DLeader; }

namespace bvxgl {

class IRendererFactory;

// Draws the temporary graphics table (type 7) of the document in a translucent dark red:
// its points without depth test, its first polylines solid, its second ones dashed.
// Renderers are made anew on every frame.
class RENDERER_API TempGraphicsRenderer : public IPostRenderer
{
public:
    TempGraphicsRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<IRendererFactory> factory);
    TempGraphicsRenderer(const TempGraphicsRenderer&);
    TempGraphicsRenderer& operator=(const TempGraphicsRenderer&);
    ~TempGraphicsRenderer() override;

    void render() const override;
    void pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    void choose(const FilterResult& result) const override;

    const bvxsg::PLMaterial& material() const { return m_material; }

private:
    std::shared_ptr<IRendererFactory> m_factory;
    std::shared_ptr<bvx::IDocument> m_document;
    bvxsg::PLMaterial m_material;
};

// Draws the leader line of one leader note (not its text) in translucent black.
class RENDERER_API Text3DLeaderRenderer : public IPostRenderer
{
public:
    Text3DLeaderRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<IRendererFactory> factory);
    Text3DLeaderRenderer(const Text3DLeaderRenderer&);
    Text3DLeaderRenderer& operator=(const Text3DLeaderRenderer&);
    ~Text3DLeaderRenderer() override;

    // Replaces the leader to draw (empty: nothing is drawn).
    void set(std::shared_ptr<bvxsg::Text3DLeader> leader);

    void render() const override;
    void pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    void choose(const FilterResult& result) const override;

private:
    std::shared_ptr<IRendererFactory> m_factory;
    std::shared_ptr<bvx::IDocument> m_document;
    bvxsg::PLMaterial m_material;
    std::shared_ptr<bvxsg::Text3DLeader> m_leader;
    int m_reserved = 0;
};

} // namespace bvxgl
