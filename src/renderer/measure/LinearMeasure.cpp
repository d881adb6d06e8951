#include "renderer/measure/LinearMeasure.h"

#include "renderer/measure/MeasureStrips.h"
#include "renderer/measure/MeasureText.h"
#include "renderer/measure/NodeFinder.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "math/RayUtils.h"
#include "math/TupleEqualTo.h"
#include "rendermodel/Camera.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <cmath>

namespace bvxgl {

using namespace bvxglutils::vec;
using bvxglutils::MeasureUtils;

LinearMeasure::LinearMeasure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                             std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font,
                             std::shared_ptr<MeasureRT> result, Vec3 start, Vec3 end)
    : Measure(std::move(factory), std::move(document), std::move(updater), std::move(font)),
      m_result(std::move(result)), m_start(start), m_end(end), m_hasNormalDist(0)
{
}

LinearMeasure::LinearMeasure(const LinearMeasure&) = default;
LinearMeasure& LinearMeasure::operator=(const LinearMeasure&) = default;
LinearMeasure::~LinearMeasure() = default;

void LinearMeasure::generateNormalDist(const Vec3& edgeEnd, const Vec3& foot, const Vec3& point)
{
    m_hasNormalDist = 1;
    m_normalFoot = foot;
    m_normalPoint = point;
    m_normalEdgeEnd = edgeEnd;
}

void LinearMeasure::convertIntoString(float value, const MeasureRT::MType& type, std::wstring& text)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    const auto unit = static_cast<bvxsg::SCInfo::UNITS>(
        measure && measure->m_settings ? measure->m_settings->lengthUnit : 0);
    switch (type) {
    case MeasureRT::MT_DX: text = L"dX : "; break;
    case MeasureRT::MT_DY: text = L"dY : "; break;
    case MeasureRT::MT_DZ: text = L"dZ : "; break;
    case MeasureRT::MT_NORMAL_DISTANCE: text = L"N : "; break;
    default: break;
    }
    text += measuretext::number(value * bvxsgutils::InfoUtils::getMeterToUnitFactor(unit), decimals(),
                                bvxsgutils::InfoUtils::getUnitName(unit));
}

void LinearMeasure::measure(int x, int y, bool preview)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (!m_result || !measure || !measure->m_settings)
        return;
    if (std::fabs(m_result->value) <= 1e-11f) {
        releasePreview();
        return;
    }
    const Plane plane = m_result->plane;
    const Sizes sz = sizes(true);
    Vec3 hit, rayDirection;
    if (!pointerHit(x, y, plane, hit, &rayDirection))
        return;
    const Vec3 mid = (m_start + m_end) * 0.5f;
    const bool flat = has2D();
    if (!flat && sz.radius > 0.0f && distance(hit, mid) > sz.radius)
        hit = mid + normalized(hit - mid) * (0.75f * sz.radius);
    const float s = nonZeroLabel(sz.label, hit);

    std::wstring text;
    convertIntoString(m_result->value, m_result->type, text);
    if (text == L"0.000 ") {
        releasePreview();
        return;
    }
    const bool delta = MeasureUtils::isDeltaMeasurement(m_result) != 0;
    const float h = 0.8f * s;
    const float w = static_cast<float>(static_cast<int>(text.size()) - (delta ? 4 : 0)) * h;
    const int style = measure->m_settings->m_textStyle;
    Matrix A;

    if (!(distance(m_start, m_end) > 0.0f)) {
        // Coincident ends with a length (the chord of a closed curve): a leader from the start
        // point to the label.
        Vec3 n(plane[0], plane[1], plane[2]);
        if (!(length(n) > 0.0f))
            n = -rayDirection;
        A = getAnnoPlaneMatrix(hit - m_start, n);
        getText(text, hit, A, delta ? 0.9f * w : w, delta ? 0.9f * h : h, *m_result);
        measurestrips::appendStrip(*m_result->m_polyline, {m_start, leaderEnd(m_start, hit, text)});
    } else {
        const Vec3 u = normalized(m_end - m_start);
        float t = 0.0f;
        Vec3 foot;
        bvxmath::RayUtils::project(bvxmath::Ray(m_start, u), hit, t, foot);
        const Vec3 off = hit - foot;
        const Vec3 e1 = m_start + off;
        const Vec3 e2 = m_end + off;
        Vec3 n(plane[0], plane[1], plane[2]);
        if (!flat) {
            // The plane of the dimension: through the segment and the pointer.
            const Vec3 g = cross(normalized(e1 - e2), normalized(e1 - m_start));
            n = length(g) > 0.0f && std::isfinite(g[0]) ? g : Vec3();
            if (!(length(n) > 0.0f) || bvxmath::TupleEqualTo<float, 3>(0.001f)(u, n))
                n = rayDirection;
        }
        A = getAnnoPlaneMatrix(u, n);
        getText(text, hit, A, delta ? 0.9f * w : w, delta ? 0.9f * h : h, *m_result);
        if ((style == 1 && saveMode() == SAVE_MEASURE) || delta)
            createBillboardPl(hit, mid);
        else
            createVectorPl(hit, e1, e2, s, n, textPixels(text));
    }
    NodeFinder::createNodeAssociation(m_document, m_result);

    if (preview) {
        if (m_result->saveMode == SAVE_MEASURE && delta)
            return;
        showPreview(m_result, true);
    } else {
        const bool selected = measure->m_selected.size() > 0;
        const Entity entity = firstSelected();
        const bool present = selected && isStored(entity);
        if (saveMode() == SAVE_MEASURE && !present) {
            m_result->points.insert(m_result->points.end(), {m_start, m_end, hit});
            if (style == 1)
                m_result->m_markers.insert(m_result->m_markers.end(), {m_start, m_end, mid});
            storeResult(m_result, L"linearmeasure");
        }
        if (saveMode() == SAVE_MARKUP && m_result->saveMode == SAVE_MARKUP) {
            // The points go with the markup; markupResult decides whether one is made.
            const std::size_t before = m_result->points.size();
            m_result->points.insert(m_result->points.end(), {m_start, m_end, hit});
            if (!markupResult(m_result, entity))
                m_result->points.resize(before);
        }
        releasePreview();
    }
    if (measure->m_settings->deltaDisplay != 0 && !delta && m_result->saveMode == SAVE_MEASURE)
        createDeltaMeasure(A, w, h);
}

void LinearMeasure::createBillboardPl(const Vec3& a, const Vec3& b)
{
    measurestrips::appendStrip(*m_result->m_polyline, {m_start, m_end});
    measurestrips::appendStrip(*m_result->m_polyline, {a, b});
}

void LinearMeasure::createVectorPl(const Vec3& labelPoint, const Vec3& e1, const Vec3& e2, float size,
                                   const Vec3& normal, const int& textWidthPixels)
{
    bvxsg::Polyline& pl = *m_result->m_polyline;
    const bool reversed = 2.0f * size > m_result->value;
    measurestrips::appendStrip(pl, {m_start, e1, e2, m_end});
    Vec3 overshoot = e1 - m_start;
    overshoot = length(overshoot) > 0.0f ? normalized(overshoot) * (0.25f * size) : Vec3();
    const Vec3 g = farSideEnd(e1, labelPoint, textWidthPixels);
    measurestrips::appendStrip(pl, {e1, g});
    measurestrips::appendStrip(pl, {e1, e1 + overshoot});
    measurestrips::appendStrip(pl, {e2, e2 + overshoot});
    MeasureUtils::generateArrowHead(e1, e2, normal, m_result->m_mesh, size, reversed);
    MeasureUtils::generateArrowHead(e2, e1, normal, m_result->m_mesh, size, reversed);
}

} // namespace bvxgl
