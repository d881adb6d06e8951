// The section planes' two overlay renderers (order 600). The pre-renderer switches on one GL
// user clip plane per section plane, so that the meshes drawn after it are cut, and fills the
// cut of each capped plane with a flat cap by the stencil method (each cap cut by the other
// planes only). The post-renderer draws the profile loops, the plane borders and the
// translucent plane quads, and names quads and loops for picking.
#pragma once

#include "SectionCommon.h"

#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/Orders.h"

#include <vector>

namespace bvxsg {
class IPairFunctor;
}

namespace bvxsection {

class MultiPreClipRenderer : public bvxgl::IPreRenderer
{
public:
    explicit MultiPreClipRenderer(DocumentPtr document) : m_document(std::move(document)) {}

    // Leaves the planes' clip planes enabled for the scene; stencil test, culling and colour
    // mask as they were.
    void render() const override;
    short order() override { return bvxgl::order::kClipping; }
    // Enables the clip planes, so that the pick pass sees the model cut as on screen.
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const bvxgl::FilterResult&) const override {}
    // Which mesh rows fill the stencil (none without a filter, so no cap).
    void setFilter(std::shared_ptr<bvxsg::IPairFunctor> filter) { m_filter = std::move(filter); }

private:
    void drawMeshes() const;

    DocumentPtr m_document;
    std::shared_ptr<bvxsg::IPairFunctor> m_filter;
};

class MultiPostClipRenderer : public bvxgl::IPostRenderer
{
public:
    explicit MultiPostClipRenderer(DocumentPtr document) : m_document(std::move(document)) { m_planeNames.reserve(3); }

    // Leaves the clip planes off and colour material off.
    void render() const override;
    short order() override { return bvxgl::order::kClipping; }
    void pick(std::shared_ptr<bvxgl::NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    // The picked plane becomes the active plane and the picked loop the highlighted one; a
    // pick that hit neither resets both.
    void choose(const bvxgl::FilterResult& result) const override;

    const std::vector<unsigned int>& planeNames() const { return m_planeNames; }
    const std::vector<unsigned int>& loopNames() const { return m_loopNames; }

private:
    DocumentPtr m_document;
    std::vector<unsigned int> m_planeNames;
    std::vector<unsigned int> m_loopNames;
};

} // namespace bvxsection
