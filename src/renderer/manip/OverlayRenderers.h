// Screen-space overlays of the camera manipulator: the rubber band of the zoom box and the
// cross that marks the spin centre. Both draw window-pixel geometry over the finished scene,
// without depth test, blended; neither is pickable.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include "data/Materials.h"

#include <memory>

namespace bvxgl {

class RENDERER_API CrossHairRenderer : public IPostRenderer
{
public:
    CrossHairRenderer();
    CrossHairRenderer(const CrossHairRenderer&);
    CrossHairRenderer& operator=(const CrossHairRenderer&);
    ~CrossHairRenderer() override;

    // Black lines 1.5 pixels wide; leaves depth test on and blending off.
    void render() const override;
    short order() override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;

    // Both replace the cross renderer (an empty one hides the cross).
    void set(std::shared_ptr<IRenderer> cross);
    void reset(std::shared_ptr<IRenderer> cross);
    bool hasGeometry() const { return static_cast<bool>(m_cross); }

private:
    std::shared_ptr<IRenderer> m_cross;
    bvxsg::PLMaterial m_material;
};

class RENDERER_API ZoomboxRenderer : public IPostRenderer
{
public:
    ZoomboxRenderer();
    ZoomboxRenderer(const ZoomboxRenderer&);
    ZoomboxRenderer& operator=(const ZoomboxRenderer&);
    ~ZoomboxRenderer() override;

    // A black fill at 30 % and a brown outline 2 pixels wide; only with both renderers set.
    // Leaves depth test on, blending and lighting off.
    void render() const override;
    void pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override;
    void choose(const FilterResult&) const override;

    void set(std::shared_ptr<IRenderer> fill, std::shared_ptr<IRenderer> outline);
    void resetBox();
    bool hasGeometry() const { return m_fill && m_outline; }

private:
    std::shared_ptr<IRenderer> m_fill;
    std::shared_ptr<IRenderer> m_outline;
    bvxsg::MMaterial m_fillMaterial;
    bvxsg::PLMaterial m_outlineMaterial;
};

} // namespace bvxgl
