// The delta dimensions of a linear measure: the segment's components along the model axes on an
// axis-aligned path from start to end, and the normal distance from a point to an edge's line.
#include "renderer/measure/LinearMeasure.h"

#include "renderer/measure/MeasurePickKinds.h"
#include "renderer/measure/MeasureStrips.h"

#include "data/Polyline.h"
#include "data/SchemaIds.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <cmath>

namespace bvxgl {

using namespace bvxglutils::vec;

void LinearMeasure::createDeltaMeasure(Matrix annotation, const float& width, const float& height)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (!measure || !measure->deltaData)
        return;
    measure->deltaData->results.clear();
    const EntityColumn& entities = m_result->m_entities;
    if (entities.size() == 2 && (static_cast<int>(entities.getValue(0).first) == MEASURE_PICK_FACE ||
                                 static_cast<int>(entities.getValue(1).first) == MEASURE_PICK_FACE))
        return;
    const bool goOn = entities.size() > 1 || measure->m_pickedPoints.size() == 2 ||
                      (entities.size() == 0 && m_result->points.size() >= 3);
    if (!goOn)
        return;
    const float w = static_cast<float>(0.9 * width);
    const float h = static_cast<float>(0.9 * height);
    const Vec3 a = m_start;
    const Vec3 b(m_end[0], m_start[1], m_start[2]);
    const Vec3 c(m_end[0], m_end[1], m_start[2]);
    const Vec3 d = m_end;
    const float dx = length(b - a), dy = length(c - b), dz = length(d - c);
    if (bvxglutils::MeasureUtils::shouldCreateDelta(dx, dy, dz) == 1) {
        if (dx > 0.0f && std::fabs(dx) > 0.001f)
            createDeltaMeasure(a, b, annotation, MeasureRT::MT_DX, w, h);
        if (dy > 0.0f && std::fabs(dy) > 0.001f)
            createDeltaMeasure(b, c, annotation, MeasureRT::MT_DY, w, h);
        if (dz > 0.0f && std::fabs(dz) > 0.001f)
            createDeltaMeasure(c, d, annotation, MeasureRT::MT_DZ, w, h);
    }
    if (m_hasNormalDist != 0)
        createDeltaMeasure(m_normalFoot, m_normalPoint, annotation, MeasureRT::MT_NORMAL_DISTANCE, w, h);
}

void LinearMeasure::createDeltaMeasure(const Vec3& a, const Vec3& b, Matrix annotation,
                                       const MeasureRT::MType& type, const float& width, const float& height)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    const Vec3 mid = (a + b) * 0.5f;
    const float len = length(b - a);
    std::wstring text;
    convertIntoString(len, type, text);
    auto delta = std::make_shared<MeasureRT>(MeasureRT::MT_LINEAR, static_cast<SaveMode>(measure->m_saveMode));
    delta->m_polyline = std::make_shared<bvxsg::Polyline>();
    delta->value = len;
    delta->type = type;
    delta->m_nodes = m_result->m_nodes;
    const float off = 0.1f * m_result->value;
    Vec3 label = mid;
    if (type == MeasureRT::MT_DX)
        label[1] += off;
    else if (type == MeasureRT::MT_DY)
        label[2] += off;
    else
        label[0] += off;
    if (type == MeasureRT::MT_NORMAL_DISTANCE) {
        if (!delta->secondPolyline)
            delta->secondPolyline = std::make_shared<bvxsg::Polyline>();
        measurestrips::appendStrip(*delta->secondPolyline, {m_normalFoot, m_normalEdgeEnd});
    }
    getText(text, label, annotation, width, height, *delta);
    delta->plane = measure->plane;
    delta->points = {a, b};
    delta->m_markers = {a, b, mid};
    measurestrips::appendStrip(*delta->m_polyline, {a, b});
    measurestrips::appendStrip(*delta->m_polyline, {label, mid});
    measure->deltaData->results.push_back(delta);
}

} // namespace bvxgl
