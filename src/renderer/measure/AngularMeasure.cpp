#include "renderer/measure/AngularMeasure.h"

#include "renderer/measure/MeasureStrips.h"
#include "renderer/measure/MeasureText.h"
#include "renderer/measure/NodeFinder.h"

#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/QuatUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/VecOps.h"

#include <algorithm>
#include <cmath>

namespace bvxgl {

using namespace bvxglutils::vec;

namespace {
const float kPi = 3.1415927f;
const float kTolerance = 0.001f;
} // namespace

AngularMeasure::AngularMeasure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                               std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font,
                               std::shared_ptr<MeasureRT> result)
    : Measure(std::move(factory), std::move(document), std::move(updater), std::move(font)),
      m_result(std::move(result))
{
}

AngularMeasure::AngularMeasure(const AngularMeasure&) = default;
AngularMeasure& AngularMeasure::operator=(const AngularMeasure&) = default;
AngularMeasure::~AngularMeasure() = default;

void AngularMeasure::measure(int x, int y, bool preview)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    if (!m_result || !measure || !renderer || !renderer->camera || measure->anglePoints.size() < 3)
        return;
    const Vec3 P0 = measure->anglePoints[0];
    const Vec3 P1 = measure->anglePoints[1];
    const Vec3 P2 = measure->anglePoints[2];

    // A leg of no length has no direction: nothing to measure.
    const float l1 = length(P0 - P1);
    const float l2 = length(P2 - P1);
    if (!(l1 > kTolerance) || !(l2 > kTolerance))
        return;
    const Vec3 u1 = (P0 - P1) / l1;
    const Vec3 u2 = (P2 - P1) / l2;
    const float cosine = std::max(-1.0f, std::min(1.0f, dot(u1, u2)));
    if (cosine >= 1.0f - kTolerance)
        return;  // both legs point the same way
    Vec3 n = cross(u1, u2);
    if (length(n) > kTolerance) {
        n = normalized(n);
    } else {
        // Opposite legs: the plane through them that faces the viewer.
        const Matrix inv = bvxmath::MatrixUtils::inverse(renderer->camera->modelView(), kTolerance);
        Vec3 view(inv[8], inv[9], inv[10]);
        if (length(cross(view, u1)) <= kTolerance)
            view = Vec3(inv[4], inv[5], inv[6]);
        n = normalized(view - u1 * dot(view, u1));
    }
    const float theta = static_cast<float>(std::acos(static_cast<double>(cosine)));

    Sizes s = sizes(true);
    Arc arc;
    arc.radius = s.radius;
    arc.label = s.label;
    arc.extension = s.radius / 7.5f * s.zoom;
    if (!(s.radius / 25.0f * s.zoom > 0.0f)) {
        // No 3D extent: legs and label take the drawing's size, or a share of the view.
        arc.label = nonZeroLabel(arc.label, P1);
        arc.extension = arc.label;
    }

    Vec3 hit;
    if (!pointerHit(x, y, bvxmath::PlaneUtils::create(P1, n), hit))
        return;
    Vec3 m = hit - P1;
    const float d = length(m);
    // The pointer over the vertex reads as a pointer on the bisector.
    m = d > 0.0f ? m / d : normalized(u1 + u2);
    arc.distance = d;
    arc.hit = hit;

    const float s1 = dot(n, cross(u1, m));
    const float s2 = dot(n, cross(m, u2));
    if (m_innerOnly || (s2 > 0.0f && s1 > 0.0f)) {
        arc.value = theta * 180.0f / kPi;
        arc.start = u1;
        arc.end = u2;
        arc.segments = 20;
        arc.labelDirection = -m;
    } else {
        arc.value = 360.0f - theta * 180.0f / kPi;
        arc.start = u2;
        arc.end = u1;
        arc.segments = 50;
        arc.labelDirection = m;
    }
    measure->value = arc.value;
    arc.normal = n;
    arc.vertex = P1;
    const bvxmath::Tuple<float, 4> q =
        bvxmath::QuatUtils::create(n, arc.value * kPi / (arc.segments * 180.0f));
    arc.step = bvxmath::QuatUtils::create(q);

    NodeFinder::createNodeAssociation(m_document, m_result);
    createAngularMeasure(m_result, arc);

    if (preview) {
        showPreview(m_result, true);
        return;
    }
    const bool selected = measure->m_selected.size() > 0;
    const Entity entity = firstSelected();
    const bool present = selected && isStored(entity);
    m_result->plane = measure->plane;
    m_result->value = measure->value;
    m_result->points.push_back(P0);
    m_result->points.push_back(P2);
    m_result->points.push_back(P1);
    if (saveMode() == SAVE_MEASURE && !present)
        storeResult(m_result, L"angular");
    markupResult(m_result, entity);
    releasePreview();
}

void AngularMeasure::createAngularMeasure(std::shared_ptr<MeasureRT> result, const Arc& arc)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    Vec3 labelPoint = arc.hit;
    float a = arc.distance;
    if (arc.radius > 0.0f && arc.distance > arc.radius) {
        a = 0.75f * arc.radius;
        labelPoint = arc.vertex + normalized(arc.hit - arc.vertex) * a;
    }
    const float zoom = renderer->camera->zoomFactor();

    bvxsg::Polyline& pl = *result->m_polyline;
    measurestrips::appendStrip(pl, {arc.vertex + arc.start * (a + arc.extension), arc.vertex});
    measurestrips::appendStrip(pl, {arc.vertex + arc.end * (a + arc.extension), arc.vertex});
    pl.starts.push_back(static_cast<int>(pl.points.size()));
    const std::size_t first = pl.points.size();
    Vec3 w = arc.start;
    pl.points.push_back(arc.vertex + w * a);
    for (int i = 0; i < arc.segments; ++i) {
        w = bvxmath::MatrixUtils::transformVector(arc.step, w);
        pl.points.push_back(arc.vertex + w * a);
    }
    pl.starts.push_back(static_cast<int>(pl.points.size()));

    const Matrix A = getAnnoPlaneMatrix(arc.labelDirection, arc.normal);
    const std::size_t last = pl.points.size() - 1;
    arrowHead(pl.points[first + 1], pl.points[first], result, zoom);
    arrowHead(pl.points[last - 1], pl.points[last], result, zoom);

    const bool radians = measure->m_settings && measure->m_settings->angleUnit == 1;
    const bvxsg::SCInfo::UNITS unit = radians ? bvxsg::SCInfo::UNIT_RADIAN : bvxsg::SCInfo::UNIT_DEGREE;
    const float factor = bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
    const std::wstring label =
        measuretext::number(arc.value * factor, 1, bvxsgutils::InfoUtils::getUnitName(unit));
    const float h = 0.8f * arc.label;
    getText(label, labelPoint, A, static_cast<float>(label.size()) * h, h, *result);
}

} // namespace bvxgl
