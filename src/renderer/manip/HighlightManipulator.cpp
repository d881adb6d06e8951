#include "renderer/manip/HighlightManipulator.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/RowDraw.h"

#include "data/SCSceneRT.h"
#include "datatools/PairHighlight.h"
#include "rendermodel/Camera.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/IFilter.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/Orders.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include <GL/gl.h>

#include <utility>

namespace bvxgl {

namespace {

constexpr int kHoverAperture = 5;

// Draws listed rows the predicate rejects: the highlighted ones.
template <class Rows, class Accept>
void drawListed(const Rows& rows, const std::vector<int>& keys, const bvxsg::IPairFunctor* predicate,
                const manip::RowRenderers& renderers, float zoom, Accept accept)
{
    for (const int k : keys) {
        if (k < 0 || k >= rows.rows.size() || k >= rows.rowFlags.size())
            continue;
        if (predicate && predicate->apply(k))
            continue;
        if (!accept(k))
            continue;
        const unsigned char flags = rows.rowFlags.getValue(k);
        glPushMatrix();
        if (flags & bvxsg::ROW_SCALES)
            glScalef(zoom, zoom, zoom);
        manip::drawRow(renderers, rows.rows.getValue(k), flags);
        glPopMatrix();
    }
}

} // namespace

// --- PreHighlightRenderer -------------------------------------------------------------------

PreHighlightRenderer::PreHighlightRenderer(std::shared_ptr<bvx::IDocument> document)
    : m_document(std::move(document)), m_meshes(false), m_polylines(false), m_vertices(false)
{
}
PreHighlightRenderer::PreHighlightRenderer(const PreHighlightRenderer&) = default;
PreHighlightRenderer& PreHighlightRenderer::operator=(const PreHighlightRenderer&) = default;
PreHighlightRenderer::~PreHighlightRenderer() = default;

short PreHighlightRenderer::order() { return order::kSelection; }
// A pick pass draws the hovered entity like any other: hidden from it, the hover would find
// and a click would select what lies behind. The next frame's render puts the predicates back.
void PreHighlightRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>)
{
    withdraw();
}
void PreHighlightRenderer::choose(const FilterResult&) const {}

void PreHighlightRenderer::set(bool meshes, std::shared_ptr<bvxsg::IPairFunctor> meshPredicate, bool polylines,
                               std::shared_ptr<bvxsg::IPairFunctor> polylinePredicate, bool vertices,
                               std::shared_ptr<bvxsg::IPairFunctor> vertexPredicate)
{
    m_meshes = meshes;
    m_meshPredicate = std::move(meshPredicate);
    m_polylines = polylines;
    m_polylinePredicate = std::move(polylinePredicate);
    m_vertices = vertices;
    m_vertexPredicate = std::move(vertexPredicate);
}

void PreHighlightRenderer::render() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt)
        return;
    if (m_meshes)
        rt->visibility.filter1.push_front(m_meshPredicate);
    if (m_polylines)
        rt->visibility.filter2.push_front(m_polylinePredicate);
    if (m_vertices)
        rt->visibility.filter3.push_front(m_vertexPredicate);
}

void PreHighlightRenderer::withdraw() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt)
        return;
    rt->visibility.filter1.pop_front(m_meshPredicate);
    rt->visibility.filter2.pop_front(m_polylinePredicate);
    rt->visibility.filter3.pop_front(m_vertexPredicate);
}

// --- PostHighlightRenderer ------------------------------------------------------------------

PostHighlightRenderer::PostHighlightRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}
PostHighlightRenderer::PostHighlightRenderer(const PostHighlightRenderer&) = default;
PostHighlightRenderer& PostHighlightRenderer::operator=(const PostHighlightRenderer&) = default;
PostHighlightRenderer::~PostHighlightRenderer() = default;

void PostHighlightRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void PostHighlightRenderer::choose(const FilterResult&) const {}

void PostHighlightRenderer::set(const std::vector<int>& meshes, std::shared_ptr<bvxsg::IPairFunctor> meshPredicate,
                                const std::vector<int>& polylines,
                                std::shared_ptr<bvxsg::IPairFunctor> polylinePredicate,
                                const std::vector<int>& vertices, std::shared_ptr<bvxsg::IPairFunctor> vertexPredicate)
{
    m_meshes = meshes;
    m_meshPredicate = std::move(meshPredicate);
    m_polylines = polylines;
    m_polylinePredicate = std::move(polylinePredicate);
    m_vertices = vertices;
    m_vertexPredicate = std::move(vertexPredicate);
}

void PostHighlightRenderer::render() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || (m_meshes.empty() && m_polylines.empty()))
        return;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    const auto strip = bvx::schema<SCStripRenderer>(m_document);
    const auto lists = bvx::schema<SCListRenderer>(m_document);
    const auto colour = manip::highlightColour(renderer);
    const float zoom = renderer && renderer->camera ? renderer->camera->zoomFactor() : 1.0f;
    MaterialRenderer material(colour, true);
    if (!m_meshes.empty()) {
        // Transparent appearances are not highlighted.
        const auto opaque = [&rt](int k) {
            const int a = k < rt->mesh.rowKeys5.size() ? rt->mesh.rowKeys5.getValue(k) : -1;
            return !(a >= 0 && a < rt->appearance.transparent.size() && rt->appearance.transparent.getValue(a) == 1);
        };
        drawListed(rt->mesh, m_meshes, m_meshPredicate.get(), manip::rowRenderers(strip, lists, manip::RowKindGL::Mesh),
                   zoom, opaque);
    }
    if (!m_polylines.empty()) {
        PLMaterialRenderer lines(colour, true);
        glLineWidth(2.0f);
        drawListed(rt->polyline, m_polylines, m_polylinePredicate.get(),
                   manip::rowRenderers(strip, lists, manip::RowKindGL::Polyline), 1.0f, [](int) { return true; });
    }
}

PostSnappingRenderer::PostSnappingRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}
void PostSnappingRenderer::render() const {}
void PostSnappingRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void PostSnappingRenderer::choose(const FilterResult&) const {}

// --- HighlightManipulator -------------------------------------------------------------------

HighlightManipulator::HighlightManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<Cursor> cursors)
    : IManipulator(std::move(cursors)), m_document(std::move(document)),
      m_pre(std::make_shared<PreHighlightRenderer>(m_document)),
      m_post(std::make_shared<PostHighlightRenderer>(m_document)), m_active(false),
      m_meshHighlight(std::make_shared<bvxsgutils::PairHighlight>()),
      m_polylineHighlight(std::make_shared<bvxsgutils::PairHighlight>()),
      m_vertexHighlight(std::make_shared<bvxsgutils::PairHighlight>())
{
}
HighlightManipulator::HighlightManipulator(const HighlightManipulator&) = default;
HighlightManipulator& HighlightManipulator::operator=(const HighlightManipulator&) = default;

HighlightManipulator::~HighlightManipulator()
{
    if (const auto r = bvx::schema<SCRenderer>(m_document)) {
        r->postRenderers.remove(m_post);
        r->preRenderers.remove(m_pre);
    }
    if (m_pre)
        m_pre->withdraw();
}

short HighlightManipulator::order() { return order::kHighlight; }
FrameStatus HighlightManipulator::mouseWheel(unsigned int, int) { return NOT_CONSUMED; }
FrameStatus HighlightManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int) { return NOT_CONSUMED; }

FrameStatus HighlightManipulator::keyDown(FrameStatus, unsigned int key, unsigned int, unsigned int)
{
    if (key == KEY_ESCAPE)
        init();
    return NOT_CONSUMED;
}

void HighlightManipulator::init()
{
    IManipulator::init();
    m_active = false;
}

bool HighlightManipulator::setCursor()
{
    if (!cursors() || !m_active)
        return false;
    return CursorService::show(cursors()->get(0));
}

void HighlightManipulator::customize(std::shared_ptr<IFilter> filter, std::shared_ptr<ISelector> selector)
{
    m_filter = std::move(filter);
    m_selector = std::move(selector);
}

void HighlightManipulator::setActive(bool on)
{
    m_active = on;
    const auto r = bvx::schema<SCRenderer>(m_document);
    if (on) {
        if (r) {
            r->preRenderers.insert(m_pre);
            r->postRenderers.insert(m_post);
        }
        return;
    }
    if (r) {
        r->preRenderers.remove(m_pre);
        r->postRenderers.remove(m_post);
    }
    // Without this the last hovered entity would stay hidden from drawing and picking.
    m_pre->withdraw();
    const std::vector<int> none;
    m_meshHighlight->setPairs(none);
    m_polylineHighlight->setPairs(none);
    m_vertexHighlight->setPairs(none);
    m_pre->set(false, m_meshHighlight, false, m_polylineHighlight, false, m_vertexHighlight);
    m_post->set(none, m_meshHighlight, none, m_polylineHighlight, none, m_vertexHighlight);
}

FrameStatus HighlightManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    IManipulator::mouseMotion(keyFlags, x, y);
    if (!m_active || pressedButton() != -1)
        return NOT_CONSUMED;
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto r = bvx::schema<SCRenderer>(m_document);
    if (!rt || !r)
        return NOT_CONSUMED;
    // The pick image is redrawn here when the camera moved: with the hovered entity in it.
    m_pre->withdraw();
    PickingHelper::pick(r->pickCanvas, m_filter, m_selector, keyFlags, x, y, kHoverAperture);
    if (!m_filter)
        return NOT_CONSUMED;
    const FilterResult& result = m_filter->get();
    m_meshHighlight->setPairs(result.meshes);
    m_polylineHighlight->setPairs(result.polylines);
    m_vertexHighlight->setPairs(result.vertices);
    m_pre->set(!result.meshes.empty(), m_meshHighlight, !result.polylines.empty(), m_polylineHighlight,
               !result.vertices.empty(), m_vertexHighlight);
    m_post->set(result.meshes, m_meshHighlight, result.polylines, m_polylineHighlight, result.vertices,
                m_vertexHighlight);
    const bool any = !result.meshes.empty() || !result.polylines.empty() || !result.vertices.empty();
    return any ? CONSUMED : NOT_CONSUMED;
}

} // namespace bvxgl
