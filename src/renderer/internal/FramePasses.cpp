#include "renderer/internal/FramePasses.h"

#include "data/Materials.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/RowDraw.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"

#include <GL/glew.h>

namespace bvxgl {
namespace frame {

namespace {

template <typename C>
bool has(const C& column, int key)
{
    return key >= 0 && key < column.size();
}

typedef std::vector<std::shared_ptr<IRenderer>> Renderers;

// The row through the renderers of one list (no callback): rows naming no renderer are
// skipped.
void drawRow(const Renderers& renderers, const bvxsg::RuntimeRow& row, unsigned char flags)
{
    manip::RowRenderers list;
    list.list = &renderers;
    manip::drawRow(list, row, flags);
}

// Applies polyline material m when it differs from the current one (which it becomes).
void applyLineMaterial(const bvxsg::SCScene& scene, int m, int& current)
{
    if (m == current)
        return;
    current = m;
    if (has(scene.polylineMaterials, m))
        PLMaterialRenderer material(scene.polylineMaterials.getValue(m));
}

} // namespace

Schemas Schemas::fetch(const bvx::IDocument* document)
{
    Schemas s;
    s.scene = bvx::schema<bvxsg::SCScene>(document);
    s.pmi = bvx::schema<bvxsg::SCPmi>(document);
    s.runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    s.renderer = bvx::schema<SCRenderer>(document);
    s.strip = bvx::schema<SCStripRenderer>(document);
    return s;
}

std::shared_ptr<SCRenderer> rendererOf(const bvx::IDocument* document)
{
    return bvx::schema<SCRenderer>(document);
}

void renderMeshes(const Schemas& s, bool skipWhenEmpty)
{
    const Renderers& renderers = s.strip->meshRenderers;
    if (skipWhenEmpty && renderers.empty())
        return;
    const bvxsg::MeshRT& rt = s.runtime->mesh;
    const bvxsg::AppearanceRT& appearances = s.runtime->appearance;
    int current = -1;
    bool blending = false;
    for (int i : rt.drawOrder) {
        if (!has(rt.rows, i))
            continue;
        const int a = has(rt.rowKeys5, i) ? rt.rowKeys5.getValue(i) : -1;
        if (a != current) {
            if (!blending && has(appearances.transparent, a) && appearances.transparent.getValue(a) != 0) {
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            current = a;
            const int m = has(appearances.materials, a) ? appearances.materials.getValue(a) : -1;
            if (has(s.scene->meshMaterials, m))
                MMaterialRenderer material(s.scene->meshMaterials.getValue(m));
        }
        const unsigned char flags = has(rt.rowFlags, i) ? rt.rowFlags.getValue(i) : 0;
        if (flags & bvxsg::ROW_DRAWN)
            drawRow(renderers, rt.rows.getValue(i), flags);
    }
    if (blending)
        glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void renderPolylines(const Schemas& s)
{
    const Renderers& renderers = s.strip->polylineRenderers;
    if (renderers.empty())
        return;
    bvxsg::PolylineRT& rt = s.runtime->polyline;
    manip::drawWithPmiUncut(rt.rowFlags, rt.rowKeys2, [&] {
        int current = -1;
        for (int i : rt.drawOrder) {
            if (!has(rt.rows, i))
                continue;
            applyLineMaterial(*s.scene, has(rt.rowKeys5, i) ? rt.rowKeys5.getValue(i) : -1, current);
            const unsigned char flags = has(rt.rowFlags, i) ? rt.rowFlags.getValue(i) : 0;
            if (flags & bvxsg::ROW_DRAWN)
                drawRow(renderers, rt.rows.getValue(i), flags);
        }
    });
}

void renderTexts(const Schemas& s)
{
    const Renderers& renderers = s.strip->textRenderers;
    if (renderers.empty())
        return;
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    GLint cullMode = GL_BACK;
    if (culling)
        glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    GLint winding = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &winding);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const std::shared_ptr<Camera> camera = s.renderer ? s.renderer->camera : nullptr;
    CameraHelper::Matrix billboard;
    for (int k = 0; k < 16; ++k)
        billboard[k] = (k % 5 == 0) ? 1.0f : 0.0f;
    if (camera)
        CameraHelper::getBillboardRotation(camera, billboard);
    const float zoom = camera ? camera->zoomFactor() : 1.0f;

    bvxsg::TextRT& rt = s.runtime->text;
    manip::drawWithPmiUncut(rt.rowFlags, rt.rowKeys2, [&] {
        int current = -1;
        for (int i : rt.drawOrder) {
            if (!has(rt.rows, i))
                continue;
            applyLineMaterial(*s.scene, has(rt.rowKeys4, i) ? rt.rowKeys4.getValue(i) : -1, current);
            const unsigned char flags = has(rt.rowFlags, i) ? rt.rowFlags.getValue(i) : 0;
            if (!(flags & bvxsg::ROW_DRAWN))
                continue;
            const bvxsg::RuntimeRow& row = rt.rows.getValue(i);
            const int r = row.second;
            if (r < 0 || r >= static_cast<int>(renderers.size()) || !renderers[static_cast<size_t>(r)])
                continue;
            glPushMatrix();
            if ((flags & bvxsg::ROW_FACES_SCREEN) && has(s.scene->texts, r)) {
                const auto& anchor = s.scene->texts.getValue(r).origin;
                glTranslatef(anchor[0], anchor[1], anchor[2]);
            }
            if (flags & bvxsg::ROW_SCALES)
                glScalef(zoom, zoom, zoom);
            if (flags & bvxsg::ROW_TRANSFORMED)
                glMultMatrixf(row.first.data());
            if (flags & bvxsg::ROW_FACES_SCREEN)
                glMultMatrixf(billboard.data());
            renderers[static_cast<size_t>(r)]->render();
            glPopMatrix();
        }
    });

    if (culling)
        glCullFace(static_cast<GLenum>(cullMode));
    else
        glDisable(GL_CULL_FACE);
    glFrontFace(static_cast<GLenum>(winding));
}

} // namespace frame
} // namespace bvxgl
