#include "renderer/manip/SelectionRenderers.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/RowDraw.h"

#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/DataTools.h"
#include "datatools/RowFlagVisibility.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/Orders.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include <GL/gl.h>

#include <utility>

namespace bvxgl {

namespace {

// Marks the rows the predicate passes as drawn; false when none passed.
template <class Rows>
bool markRows(Rows& rt, const bvxsg::IPairFunctor& predicate)
{
    return bvxsgutils::DataTools::updateRenderState(rt.rows, &predicate, rt.rowFlags);
}

} // namespace

PreSelectionRenderer::PreSelectionRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}
PreSelectionRenderer::PreSelectionRenderer(const PreSelectionRenderer&) = default;
PreSelectionRenderer& PreSelectionRenderer::operator=(const PreSelectionRenderer&) = default;
PreSelectionRenderer::~PreSelectionRenderer() = default;

short PreSelectionRenderer::order() { return order::kSelection; }
void PreSelectionRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void PreSelectionRenderer::choose(const FilterResult&) const {}

void PreSelectionRenderer::setFunctor(std::shared_ptr<bvxsg::IPairFunctor> meshes,
                                      std::shared_ptr<bvxsg::IPairFunctor> polylines,
                                      std::shared_ptr<bvxsg::IPairFunctor> texts)
{
    m_meshes = std::move(meshes);
    m_polylines = std::move(polylines);
    m_texts = std::move(texts);
}

void PreSelectionRenderer::render() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || !(rt->mesh.rtFlag || rt->polyline.rtFlag || rt->text.rtFlag))
        return;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    const auto strip = bvx::schema<SCStripRenderer>(m_document);
    const auto lists = bvx::schema<SCListRenderer>(m_document);
    const auto res = strip ? nullptr : bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto colour = manip::highlightColour(renderer);
    glPushAttrib(GL_CURRENT_BIT);
    if (rt->mesh.rtFlag) {
        const bvxsgutils::PreSelectionMeshVisibility pass(rt, m_meshes);
        if (markRows(rt->mesh, pass)) {
            MaterialRenderer material(colour, false);
            manip::drawDrawnRows(rt->mesh, manip::rowRenderers(strip, lists, manip::RowKindGL::Mesh), renderer,
                                 manip::rowOrigins(res, manip::RowKindGL::Mesh).get());
        }
    }
    PLMaterialRenderer lines(colour, true);
    if (rt->polyline.rtFlag) {
        const bvxsgutils::PreSelectionVisibility pass(rt->polyline.rowFlags.begin(), m_polylines);
        if (markRows(rt->polyline, pass)) {
            glLineWidth(2.0f);
            manip::drawDrawnRows(rt->polyline, manip::rowRenderers(strip, lists, manip::RowKindGL::Polyline), renderer,
                                 manip::rowOrigins(res, manip::RowKindGL::Polyline).get());
        }
    }
    // Texts come from the list table only; with a strip table this pass draws none.
    if (rt->text.rtFlag && !strip && lists && !lists->textRenderers.empty()) {
        const bvxsgutils::PreSelectionVisibility pass(rt->text.rowFlags.begin(), m_texts);
        if (markRows(rt->text, pass)) {
            manip::CullBackFaces culling;
            manip::drawDrawnRows(rt->text, manip::rowRenderers(nullptr, lists, manip::RowKindGL::Text), renderer,
                                 manip::rowOrigins(res, manip::RowKindGL::Text).get());
        }
    }
    glPopAttrib();
}

PostSelectionRenderer::PostSelectionRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}
PostSelectionRenderer::PostSelectionRenderer(const PostSelectionRenderer&) = default;
PostSelectionRenderer& PostSelectionRenderer::operator=(const PostSelectionRenderer&) = default;
PostSelectionRenderer::~PostSelectionRenderer() = default;

short PostSelectionRenderer::order() { return order::kSelectionEnd; }
void PostSelectionRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void PostSelectionRenderer::choose(const FilterResult&) const {}

void PostSelectionRenderer::setFunctor(std::shared_ptr<bvxsg::IPairFunctor> meshes,
                                       std::shared_ptr<bvxsg::IPairFunctor> polylines,
                                       std::shared_ptr<bvxsg::IPairFunctor> texts)
{
    m_meshes = std::move(meshes);
    m_polylines = std::move(polylines);
    m_texts = std::move(texts);
}

void PostSelectionRenderer::render() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || !rt->mesh.rtFlag)
        return;
    const bvxsgutils::PostSelectionMeshVisibility pass(rt, m_meshes);
    if (!markRows(rt->mesh, pass))
        return;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    const auto strip = bvx::schema<SCStripRenderer>(m_document);
    const auto lists = bvx::schema<SCListRenderer>(m_document);
    const auto res = strip ? nullptr : bvx::schema<bvxsg::SCSceneRes>(m_document);
    glPushAttrib(GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto colour = manip::highlightColour(renderer);
    colour[3] = 0.5f;
    MaterialRenderer material(colour, true);
    manip::drawDrawnRows(rt->mesh, manip::rowRenderers(strip, lists, manip::RowKindGL::Mesh), renderer,
                         manip::rowOrigins(res, manip::RowKindGL::Mesh).get());
    glDisable(GL_BLEND);
    glPopAttrib();
}

} // namespace bvxgl
