#include "rendermodel/SceneRenderers.h"
#include "rendermodel/GLRelease.h"

#include "rendermodel/Camera.h"
#include "rendermodel/GlyphFace.h"
#include "rendermodel/MaterialRenderers.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>

namespace bvxgl {

BackgroundRenderer::BackgroundRenderer(const std::shared_ptr<IRenderer>& geometry) : m_geometry(geometry) {}

void BackgroundRenderer::render() const
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(-1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
    if (m_geometry)
        m_geometry->render();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

LightsRenderer::LightsRenderer(const std::shared_ptr<Lights>& lights) : m_lights(lights) {}

void LightsRenderer::render() const
{
    glEnable(GL_LIGHTING);
    const Lights none;
    const Lights& l = m_lights ? *m_lights : none;
    glLightfv(GL_LIGHT0, GL_AMBIENT, l.ambient.data());
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT1, GL_AMBIENT, l.ambient.data());
    glLightfv(GL_LIGHT1, GL_DIFFUSE, l.diffuse.data());
    glLightfv(GL_LIGHT1, GL_SPECULAR, l.specular.data());
    glLightfv(GL_LIGHT1, GL_POSITION, l.position1.data());
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT2, GL_POSITION, l.position2.data());
    glLightfv(GL_LIGHT2, GL_AMBIENT, l.ambient2.data());
    glLightfv(GL_LIGHT2, GL_DIFFUSE, l.diffuse.data());
    glLightfv(GL_LIGHT2, GL_SPECULAR, l.specular.data());
    glEnable(GL_LIGHT2);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
}

CameraRenderer::CameraRenderer(const std::shared_ptr<Camera>& camera) : m_camera(camera) {}

void CameraRenderer::render() const
{
    if (!m_camera)
        return;
    glViewport(0, 0, static_cast<GLsizei>(m_camera->width()), static_cast<GLsizei>(m_camera->height()));
    glMatrixMode(GL_PROJECTION);
    glMultMatrixf(m_camera->projection().data());
    glMatrixMode(GL_MODELVIEW);
    glMultMatrixf(m_camera->modelView().data());
}

namespace {

constexpr int kAxisGlyphs = 91;   // characters 0-90, so that "X", "Y" and "Z" are covered

unsigned int* makeAxisGlyphs()
{
    const unsigned int base = glGenLists(kAxisGlyphs);
    if (base == 0)
        return new unsigned int(0);
    // The system font of a window: a bold sans face of 16 pixels.
    const std::shared_ptr<GlyphFace> face = GlyphFace::open(L"Arial", 16, true, false);
    if (!face || !face->compileBitmaps(0, kAxisGlyphs, base)) {
        std::fprintf(stderr, "rendermodel: no font for the axis labels; they are not drawn\n");
        for (int i = 0; i < kAxisGlyphs; ++i) {
            glNewList(base + static_cast<unsigned int>(i), GL_COMPILE);
            glEndList();
        }
    }
    return new unsigned int(base);
}

void deleteAxisGlyphs(unsigned int* base)
{
    if (*base != 0)
        releaseLists(*base, kAxisGlyphs);
    delete base;
}

} // namespace

AxesRenderer::AxesRenderer() : m_base(makeAxisGlyphs(), deleteAxisGlyphs) {}
AxesRenderer::~AxesRenderer() = default;
AxesRenderer::AxesRenderer(const AxesRenderer&) = default;
AxesRenderer& AxesRenderer::operator=(const AxesRenderer&) = default;

void AxesRenderer::render() const
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glLoadIdentity();
    const float ends[3][2] = {{0.9f * m[0], 0.9f * m[1]}, {0.9f * m[4], 0.9f * m[5]}, {0.9f * m[8], 0.9f * m[9]}};
    const float offsets[3][2] = {{0.05f, 0.0f}, {0.0f, 0.05f}, {0.05f, 0.0f}};
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const GLubyte labels[3] = {'X', 'Y', 'Z'};

    glDisable(GL_DEPTH_TEST);
    glLineWidth(3.0f);
    glListBase(*m_base);
    glEnableClientState(GL_VERTEX_ARRAY);
    PLMaterialRenderer black(bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 1.0f), false);
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    glEnable(GL_COLOR_MATERIAL);
    for (int axis = 0; axis < 3; ++axis) {
        glColor3fv(colours[axis]);
        const float line[4] = {0.0f, 0.0f, ends[axis][0], ends[axis][1]};
        glVertexPointer(2, GL_FLOAT, 0, line);
        glDrawArrays(GL_LINES, 0, 2);
        glRasterPos2d(double(ends[axis][0] + offsets[axis][0]), double(ends[axis][1] + offsets[axis][1]));
        glCallLists(1, GL_UNSIGNED_BYTE, &labels[axis]);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, viewport[2], viewport[3]);
}

} // namespace bvxgl
