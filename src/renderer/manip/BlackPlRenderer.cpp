#include "renderer/manip/BlackPlRenderer.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/RowDraw.h"

#include "data/Materials.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/DataTools.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/Orders.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"

#include <utility>

namespace bvxgl {

namespace {

bvxsg::PLMaterial black(float lineWidth)
{
    bvxsg::PLMaterial m;
    m.color = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 1.0f);
    m.size = lineWidth;
    return m;
}

} // namespace

BlackPlRenderer::BlackPlRenderer(std::shared_ptr<bvx::IDocument> document, bvxsg::PairFunctorHelper polylineFilter,
                                 bvxsg::PairFunctorHelper textFilter, float lineWidth)
    : m_document(std::move(document)), m_polylineFilter(std::move(polylineFilter)),
      m_textFilter(std::move(textFilter)), m_lineWidth(lineWidth)
{
}
BlackPlRenderer::BlackPlRenderer(const BlackPlRenderer&) = default;
BlackPlRenderer& BlackPlRenderer::operator=(const BlackPlRenderer&) = default;
BlackPlRenderer::~BlackPlRenderer() = default;

short BlackPlRenderer::order() { return order::kBlackPlanes; }
void BlackPlRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void BlackPlRenderer::choose(const FilterResult&) const {}

// Strip and list data alike: the rows the view's filter lets through, so that what the view
// hides stays off the paper.
void BlackPlRenderer::render() const
{
    const auto strip = bvx::schema<SCStripRenderer>(m_document);
    const auto lists = bvx::schema<SCListRenderer>(m_document);
    if (strip && !strip->polylineRenderers.empty()) {
        renderPolylines(manip::rowRenderers(strip, nullptr, manip::RowKindGL::Polyline));
    } else if (lists && !lists->lineRenderers.empty()) {
        renderPolylines(manip::rowRenderers(nullptr, lists, manip::RowKindGL::Polyline));
        if (!lists->textRenderers.empty())
            renderTexts(manip::rowRenderers(nullptr, lists, manip::RowKindGL::Text));
    }
}

void BlackPlRenderer::renderPolylines(const manip::RowRenderers& renderers) const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || !bvxsgutils::DataTools::updateRenderState(rt->polyline.rows, &m_polylineFilter, rt->polyline.rowFlags))
        return;
    PLMaterialRenderer material(black(m_lineWidth));
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    manip::drawDrawnRows(rt->polyline, renderers, bvx::schema<SCRenderer>(m_document),
                         manip::rowOrigins(res, manip::RowKindGL::Polyline).get());
}

void BlackPlRenderer::renderTexts(const manip::RowRenderers& renderers) const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || !bvxsgutils::DataTools::updateRenderState(rt->text.rows, &m_textFilter, rt->text.rowFlags))
        return;
    manip::CullBackFaces culling;
    PLMaterialRenderer material(black(m_lineWidth));
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    manip::drawDrawnRows(rt->text, renderers, bvx::schema<SCRenderer>(m_document),
                         manip::rowOrigins(res, manip::RowKindGL::Text).get());
}

} // namespace bvxgl
