#include "renderer/manip/OverlayRenderers.h"

#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/Orders.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <utility>

namespace bvxgl {

namespace {

// One unit is one window pixel, origin at the lower left; depth test off, blending on.
class PixelSpace
{
public:
    explicit PixelSpace(bool lighting)
    {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0.0, viewport[2], 0.0, viewport[3]);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        if (lighting)
            glEnable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_lighting = lighting;
    }
    ~PixelSpace()
    {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        if (m_lighting)
            glDisable(GL_LIGHTING);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    PixelSpace(const PixelSpace&) = delete;
    PixelSpace& operator=(const PixelSpace&) = delete;

private:
    bool m_lighting;
};

} // namespace

CrossHairRenderer::CrossHairRenderer()
{
    m_material.color = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 1.0f);
    m_material.size = 1.5f;
    m_material.polygonOffset = false;
}
CrossHairRenderer::CrossHairRenderer(const CrossHairRenderer&) = default;
CrossHairRenderer& CrossHairRenderer::operator=(const CrossHairRenderer&) = default;
CrossHairRenderer::~CrossHairRenderer() = default;

void CrossHairRenderer::render() const
{
    if (!m_cross)
        return;
    PixelSpace space(false);
    PLMaterialRenderer material(m_material);
    m_cross->render();
}

short CrossHairRenderer::order() { return order::kCrossHair; }
void CrossHairRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void CrossHairRenderer::choose(const FilterResult&) const {}
void CrossHairRenderer::set(std::shared_ptr<IRenderer> cross) { m_cross = std::move(cross); }
void CrossHairRenderer::reset(std::shared_ptr<IRenderer> cross) { m_cross = std::move(cross); }

ZoomboxRenderer::ZoomboxRenderer()
{
    m_fillMaterial.ambient = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 0.0f);
    m_fillMaterial.diffuse = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 0.3f);
    m_fillMaterial.specular = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 0.3f);
    m_fillMaterial.emission = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 0.0f);
    m_fillMaterial.shininess = 30.0f;
    m_fillMaterial.frontOffset = false;
    m_outlineMaterial.color = bvxmath::Tuple<float, 4>(0.6f, 0.5f, 0.4f, 1.0f);
    m_outlineMaterial.size = 2.0f;
    m_outlineMaterial.polygonOffset = true;
}
ZoomboxRenderer::ZoomboxRenderer(const ZoomboxRenderer&) = default;
ZoomboxRenderer& ZoomboxRenderer::operator=(const ZoomboxRenderer&) = default;
ZoomboxRenderer::~ZoomboxRenderer() { resetBox(); }

void ZoomboxRenderer::render() const
{
    if (!m_fill || !m_outline)
        return;
    PixelSpace space(true);
    {
        MMaterialRenderer material(m_fillMaterial);
        m_fill->render();
    }
    PLMaterialRenderer material(m_outlineMaterial);
    m_outline->render();
}

void ZoomboxRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void ZoomboxRenderer::choose(const FilterResult&) const {}

void ZoomboxRenderer::set(std::shared_ptr<IRenderer> fill, std::shared_ptr<IRenderer> outline)
{
    m_fill = std::move(fill);
    m_outline = std::move(outline);
}

void ZoomboxRenderer::resetBox()
{
    m_fill.reset();
    m_outline.reset();
}

} // namespace bvxgl
