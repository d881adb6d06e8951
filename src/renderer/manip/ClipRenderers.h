// The renderers of the single clip plane: the pre renderer switches GL clip plane 0 on and
// fills the cut faces of closed solids with a stencil cap; the post renderer switches the
// plane off, draws the profile and the translucent plane, and names the plane and the
// profile loops for picking.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include <memory>
#include <vector>

namespace bvx { class IDocument; }
namespace bvxsg { class IPairFunctor; }

namespace bvxgl {

class SCClipping;
class SCRenderer;

class RENDERER_API PreClipRenderer : public IPreRenderer
{
public:
    explicit PreClipRenderer(std::shared_ptr<bvx::IDocument> document);
    PreClipRenderer(const PreClipRenderer&);
    PreClipRenderer& operator=(const PreClipRenderer&);
    ~PreClipRenderer() override;

    // Leaves GL_CLIP_PLANE0 enabled; with the cap flag, leaves the stencil test disabled.
    void render() const override;
    short order() override;
    // Enables the plane so that the pick pass sees the model clipped; names nothing.
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;
    void setPlane(std::shared_ptr<IRenderer> plane, std::shared_ptr<bvxsg::IPairFunctor> filter);

private:
    void drawMeshes() const;

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<IRenderer> m_plane;
    std::shared_ptr<bvxsg::IPairFunctor> m_filter;
};

class RENDERER_API PostClipRenderer : public IPostRenderer
{
public:
    explicit PostClipRenderer(std::shared_ptr<bvx::IDocument> document);
    PostClipRenderer(const PostClipRenderer&);
    PostClipRenderer& operator=(const PostClipRenderer&);
    ~PostClipRenderer() override;

    void render() const override;
    short order() override;
    void pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    // clipPlanePicked and the selected profile from list 5 of the result.
    void choose(const FilterResult& result) const override;
    void setPlane(std::shared_ptr<IRenderer> plane);
    void setPlaneBorder(std::shared_ptr<IRenderer> border);
    void setProfile(std::shared_ptr<IRenderer> profile);

    int planePickName() const { return m_planeName; }
    const std::vector<int>& profilePickNames() const { return m_profileNames; }

private:
    void renderPlane(const std::shared_ptr<SCClipping>& clipping, const std::shared_ptr<SCRenderer>& renderer,
                     bool blend) const;

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<IRenderer> m_plane;
    std::shared_ptr<IRenderer> m_profile;
    std::shared_ptr<IRenderer> m_border;
    int m_planeName;
    std::vector<int> m_profileNames;
};

} // namespace bvxgl
