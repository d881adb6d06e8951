// The selection drawn in the highlight colour: opaque separated meshes, polylines and texts
// before the scene, transparent separated meshes blended after it. Not pickable.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include <memory>

namespace bvx { class IDocument; }
namespace bvxsg { class IPairFunctor; }

namespace bvxgl {

class RENDERER_API PreSelectionRenderer : public IPreRenderer
{
public:
    explicit PreSelectionRenderer(std::shared_ptr<bvx::IDocument> document);
    PreSelectionRenderer(const PreSelectionRenderer&);
    PreSelectionRenderer& operator=(const PreSelectionRenderer&);
    ~PreSelectionRenderer() override;

    void render() const override;
    short order() override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;
    void setFunctor(std::shared_ptr<bvxsg::IPairFunctor> meshes, std::shared_ptr<bvxsg::IPairFunctor> polylines,
                    std::shared_ptr<bvxsg::IPairFunctor> texts);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxsg::IPairFunctor> m_meshes;
    std::shared_ptr<bvxsg::IPairFunctor> m_polylines;
    std::shared_ptr<bvxsg::IPairFunctor> m_texts;
};

class RENDERER_API PostSelectionRenderer : public IPostRenderer
{
public:
    explicit PostSelectionRenderer(std::shared_ptr<bvx::IDocument> document);
    PostSelectionRenderer(const PostSelectionRenderer&);
    PostSelectionRenderer& operator=(const PostSelectionRenderer&);
    ~PostSelectionRenderer() override;

    void render() const override;
    short order() override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;
    void setFunctor(std::shared_ptr<bvxsg::IPairFunctor> meshes, std::shared_ptr<bvxsg::IPairFunctor> polylines,
                    std::shared_ptr<bvxsg::IPairFunctor> texts);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxsg::IPairFunctor> m_meshes;
    std::shared_ptr<bvxsg::IPairFunctor> m_polylines;
    std::shared_ptr<bvxsg::IPairFunctor> m_texts;
};

} // namespace bvxgl
