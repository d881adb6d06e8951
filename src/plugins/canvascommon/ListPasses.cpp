#include "ListPasses.h"
#include "LineBatches.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "renderer/FrameSteps.h"
#include "renderer/manip/RowDraw.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/IPickVisitor.h"
#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/PairRenderers.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/TransformRenderer.h"

#include <GL/glew.h>

namespace bvxgllist {

namespace {

const int kWireframe = 1;

void renderIf(const std::shared_ptr<bvxgl::IRenderer>& renderer)
{
    if (renderer)
        renderer->render();
}

// Rows in draw order: perKey (material) unless picking, then the transform, then the row's
// renderer (wrapped by the visitor when picking). Keys outside the row columns are skipped.
template <typename Rows, typename PerKey>
void runPass(const ListSchemas& s, const Rows& rt, const bvxgl::RendererList& renderers,
             const bvxglutils::IParallelToScreenOrigin* origins,
             const std::shared_ptr<bvxgl::IRenderCallback>& callback, PerKey& perKey, bvxgl::IPickVisitor* visitor)
{
    const int rows = rt.rows.size();
    if (rt.rowFlags.size() < rows || rt.rowKeys1.size() < rows)
        return;
    const int count = static_cast<int>(renderers.size());
    bvxglutils::TransformRenderer transform(s.renderer, rt.rowFlags.begin(), rt.rows.begin(), rt.rowKeys1.begin(),
                                            origins, callback);
    for (int key : rt.drawOrder) {
        if (key < 0 || key >= rows)
            continue;
        if (!visitor)
            perKey(key);
        const int index = transform(key);
        if (index < 0 || index >= count || !renderers[static_cast<std::size_t>(index)])
            continue;
        if (visitor)
            visitor->pre(key);
        renderers[static_cast<std::size_t>(index)]->render();
        if (visitor)
            visitor->post(key);
    }
}

// Row flag bits as the transform functor reads them.
constexpr unsigned char kRowDrawn = 0x2, kRowFacesScreen = 0x4;

// The polyline pass without a pick visitor: as runPass, but a run of rows in draw order that
// share their material, transform group, flags and vertex block and whose segments follow one
// another in the batch list is drawn as one list of line segments. A row that faces the screen
// (placed by its own origin) or whose primitive has no segments in the list draws alone.
template <typename Rows, typename PerKey>
void runLineBatches(const ListSchemas& s, const Rows& rt, const bvxgl::RendererList& renderers,
                    const bvxglutils::IParallelToScreenOrigin* origins,
                    const std::shared_ptr<bvxgl::IRenderCallback>& callback, PerKey& perKey,
                    const bvxsg::Container<int, int>& materialKeys, const LineBatches& batches)
{
    const int rows = rt.rows.size();
    if (rt.rowFlags.size() < rows || rt.rowKeys1.size() < rows)
        return;
    const int count = static_cast<int>(renderers.size());
    const bool keyed = materialKeys.size() >= rows;
    const std::uint32_t* lines = batches.indices();
    const bvxsg::Container<int, int>& blocks = s.res->polylineIndexBuffer;
    const auto blockOf = [&blocks](int primitive) {
        return primitive < blocks.size() ? blocks.getValue(primitive) : -1;
    };
    struct Run
    {
        std::uint32_t first = 0, count = 0;
        int block = -1, group = -1, material = -1;
        unsigned char flags = 0;
    } run;
    const auto flush = [&] {
        if (run.count == 0)
            return;
        // The segments are client memory: an element buffer bound by the callback would make
        // the address an offset.
        GLint bound = 0;
        if (glBindBuffer)
            glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
        if (bound)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDrawElements(GL_LINES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT, lines + run.first);
        if (bound)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(bound));
        run.count = 0;
    };
    bvxglutils::TransformRenderer transform(s.renderer, rt.rowFlags.begin(), rt.rows.begin(), rt.rowKeys1.begin(),
                                            origins, callback);
    for (int key : rt.drawOrder) {
        if (key < 0 || key >= rows)
            continue;
        const unsigned char flags = rt.rowFlags.getValue(key);
        const int group = rt.rowKeys1.getValue(key);
        const int material = keyed ? materialKeys.getValue(key) : -1;
        const int primitive = rt.rows.getValue(key).second;
        if (run.count > 0 && flags == run.flags && group == run.group && material == run.material &&
            primitive >= 0 && primitive < count && renderers[static_cast<std::size_t>(primitive)]) {
            const LineBatches::Range r = batches.range(primitive);
            if (r.batched() && r.first == run.first + run.count && blockOf(primitive) == run.block) {
                run.count += r.count;
                continue;
            }
        }
        flush();
        perKey(key);
        const int index = transform(key);
        if (index < 0 || index >= count || !renderers[static_cast<std::size_t>(index)])
            continue;
        const LineBatches::Range r = batches.range(index);
        if (r.batched() && (flags & kRowDrawn) && !(flags & kRowFacesScreen)) {
            run = Run{r.first, r.count, blockOf(index), group, material, flags};
            continue;
        }
        renderers[static_cast<std::size_t>(index)]->render();
    }
    flush();
}

// The material functor of a polyline-like pass; the pair's material key column must cover
// every row, else materials are left as they are.
struct LineMaterial
{
    LineMaterial(const bvxsg::SCSceneRes& res, const bvxsg::Container<int, int>& keys, int rows)
        : usable(keys.size() >= rows), functor(res.polylineMaterials, keys)
    {
    }
    void operator()(int key)
    {
        if (usable)
            functor(key);
    }
    bool usable;
    bvxgl::PairMaterialRenderer functor;
};

} // namespace

ListSchemas ListSchemas::fetch(const bvx::IDocument* document)
{
    ListSchemas s;
    s.res = bvx::schema<bvxsg::SCSceneRes>(document);
    s.pmi = bvx::schema<bvxsg::SCPmi>(document);
    s.runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    s.renderer = bvx::schema<bvxgl::SCRenderer>(document);
    s.list = bvx::schema<bvxgl::SCListRenderer>(document);
    return s;
}

void renderPolylines(const ListSchemas& s, bvxgl::IPickVisitor* visitor)
{
    bvxsg::PolylineRT& rt = s.runtime->polyline;
    if (s.list->lineRenderers.empty() ||
        !bvxsgutils::DataTools::updateRenderState(rt.rows, &s.runtime->visibility.filter2, rt.rowFlags))
        return;
    if (visitor)
        visitor->setEntityType(static_cast<bvxsg::EntityType>(3));
    const bvxglutils::PrimitiveInfoParallelToScreenOrigin origins(s.res->polylinePrimitives.begin());
    if (s.lines && !visitor)
        s.lines->refresh(s.res);
    bvxgl::manip::drawWithPmiUncut(rt.rowFlags, rt.rowKeys2, [&] {
        LineMaterial material(*s.res, rt.rowKeys5, rt.rows.size());
        if (s.lines && !visitor) {
            // Line materials only emit: with the lighting off their current colour shows the
            // same, and the rasteriser does not light every line vertex.
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
            glDisable(GL_LIGHTING);
            runLineBatches(s, rt, s.list->lineRenderers, &origins, s.list->lineCallback, material, rt.rowKeys5,
                           *s.lines);
            glPopAttrib();
        } else {
            runPass(s, rt, s.list->lineRenderers, &origins, s.list->lineCallback, material, visitor);
        }
    });
    glLineWidth(1.0f);
}

void renderTexts(const ListSchemas& s, bvxgl::IPickVisitor* visitor)
{
    bvxsg::TextRT& rt = s.runtime->text;
    if (s.list->textRenderers.empty() ||
        !bvxsgutils::DataTools::updateRenderState(rt.rows, &s.runtime->visibility.filter4, rt.rowFlags))
        return;
    if (visitor)
        visitor->setEntityType(static_cast<bvxsg::EntityType>(5));
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    GLint cullMode = GL_BACK;
    if (culling)
        glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    GLint winding = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &winding);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bvxgl::manip::drawWithPmiUncut(rt.rowFlags, rt.rowKeys2, [&] {
        LineMaterial material(*s.res, rt.rowKeys4, rt.rows.size());
        const bvxglutils::TextParallelToScreenOrigin origins(s.res->texts.begin());
        runPass(s, rt, s.list->textRenderers, &origins, nullptr, material, visitor);
    });
    if (culling)
        glCullFace(static_cast<GLenum>(cullMode));
    else
        glDisable(GL_CULL_FACE);
    glFrontFace(static_cast<GLenum>(winding));
}

void renderMeshes(const ListSchemas& s, bvxgl::IPickVisitor* visitor)
{
    bvxsg::MeshRT& rt = s.runtime->mesh;
    if (!bvxsgutils::DataTools::updateRenderState(rt.rows, &s.runtime->visibility.filter1, rt.rowFlags))
        return;
    if (visitor)
        visitor->setEntityType(static_cast<bvxsg::EntityType>(4));
    const bvxglutils::PrimitiveInfoParallelToScreenOrigin origins(s.res->meshPrimitives.begin());
    if (visitor) {
        auto none = [](int) {};
        runPass(s, rt, s.list->triangleRenderers, &origins, s.list->triangleCallback, none, visitor);
        return;
    }
    // The appearance functor switches material, texture and blending; its destructor ends
    // blending and unbinds the texture once the pass is over.
    bvxgl::PairAppearanceRenderer appearance(s.res, s.runtime, s.list->textureRenderers);
    const bool usable = rt.rowKeys5.size() >= rt.rows.size();
    auto perKey = [&](int key) {
        if (usable)
            appearance(key);
    };
    runPass(s, rt, s.list->triangleRenderers, &origins, s.list->triangleCallback, perKey, nullptr);
}

void renderPoints(const ListSchemas& s, bvxgl::IPickVisitor* visitor)
{
    bvxsg::VertexRT& rt = s.runtime->vertex;
    if (s.list->pointRenderers.empty() ||
        !bvxsgutils::DataTools::updateRenderState(rt.rows, &s.runtime->visibility.filter3, rt.rowFlags))
        return;
    if (visitor)
        visitor->setEntityType(static_cast<bvxsg::EntityType>(2));
    LineMaterial material(*s.res, rt.rowKeys4, rt.rows.size());
    runPass(s, rt, s.list->pointRenderers, nullptr, s.list->pointCallback, material, visitor);
}

void renderFrame(const ListSchemas& s, const FrameHooks& hooks)
{
    const bvxgl::SCRenderer& r = *s.renderer;
    glShadeModel(GL_SMOOTH);
    bvxgl::frame::clear(0.9f, true);
    glDisable(GL_BLEND);
    renderIf(r.backgroundRenderer);
    bvxgl::frame::setUpScene(r, [&hooks] { hooks.afterCamera(); });
    if (!r.viewMoving || r.renderMode == kWireframe) {
        renderPolylines(s);
        renderTexts(s);
    }
    renderMeshes(s);
    hooks.afterMeshes();
    renderPoints(s);
    bvxgl::frame::renderPost(r);
    renderIf(r.axesRenderer);
    glDisable(GL_MULTISAMPLE);
}

} // namespace bvxgllist
