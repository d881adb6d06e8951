#include "rendertools/MarkupUtils.h"

#include "rendertools/GeometryAppend.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/PolylineExtents.h"
#include "rendertools/VecOps.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "math/MatrixUtils.h"
#include "rendermodel/GlyphFace.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"

#include <algorithm>
#include <cmath>

namespace bvxglutils {

using namespace vec;
typedef MarkupUtils::Vec3 Vec3;

namespace {

// A label text of at most 254 characters.
std::wstring within255(std::wstring text)
{
    if (text.size() > 254)
        text.resize(254);
    return text;
}

// A value with three decimals, more where it needs them for four significant digits.
std::wstring shown(double value) { return bvxsgutils::quantity::number(value, 3); }

std::shared_ptr<bvxsg::Text3D> newLabel(const std::wstring& text, const Vec3& position)
{
    auto label = std::make_shared<bvxsg::Text3D>(L"Dimension");
    label->text2 = text;
    label->vector1 = position;
    return label;
}

// The interface font's metrics; the classic system font's when no font is installed.
void standardMetrics(int& height, int& averageWidth)
{
    height = 16;
    averageWidth = 7;
    if (auto face = bvxgl::GlyphFace::open(L"Liberation Sans", 16, false, false)) {
        const bvxgl::TextMetrics m = face->textMetrics();
        if (m.height > 0 && m.averageCharWidth > 0) {
            height = m.height;
            averageWidth = m.averageCharWidth;
        }
    }
}

} // namespace

void MarkupUtils::generateArrowHead(const Vec3& t, const Vec3& f, std::shared_ptr<bvxsg::Polyline> polyline)
{
    if (!polyline)
        return;
    const V3 u = normalized(f - t);
    const V3 s1 = V3(-u[1], u[0], 0.0f) / 3.0f, s2 = V3(u[1], -u[0], 0.0f) / 3.0f;
    const V3 e1 = normalized(u + s1), e2 = normalized(u + s2);
    const float l = distance(t, f);
    if (std::fabs(l) <= 0.001f)
        return;
    geometry::appendStrip(*polyline, {t, t + e1 * (l / 20.0f), t + e2 * (l / 20.0f), t});
}

void MarkupUtils::generateArrowHead(const Vec3& t, const Vec3& f, const Vec3& n, std::shared_ptr<bvxsg::Polyline> polyline)
{
    if (!polyline)
        return;
    const float l = distance(f, t);
    const V3 u = (f - t) / l;
    const V3 b1 = bvxmath::MatrixUtils::transformVector(bvxmath::MatrixUtils::createRotation(0.2617994f, n), u);
    const V3 b2 = bvxmath::MatrixUtils::transformVector(bvxmath::MatrixUtils::createRotation(-0.2617994f, n), u);
    geometry::appendStrip(*polyline, {t, t + b1 * (l / 20.0f), t + b2 * (l / 20.0f), t});
}

std::shared_ptr<bvxsg::Measure> MarkupUtils::createMeasureLineMarkup(const Vec3& p1, const Vec3& p2, const Vec3& a,
                                                                     const Vec3& b, float r, const Vec3& c,
                                                                     const bvxsg::SCInfo::UNITS& units)
{
    V3 dir = (a + b) / 2.0f;
    if (length(dir) > 1e-11f)
        dir = normalized(dir);
    const float d1 = dot(p1 - c, p1 - c), d2 = dot(p2 - c, p2 - c);
    const float offset = 0.5f * std::sqrt(std::fabs(r * r - std::min(d1, d2)));
    dir = dir * offset;
    const V3 v = p1 + dir, w = p2 + dir;
    auto leader = std::make_shared<bvxsg::Polyline>();
    geometry::closeStrip(*leader);
    geometry::appendStrip(*leader, {p1, v, w, p2});
    generateArrowHead(v, w, leader);
    generateArrowHead(w, v, leader);
    const float value = distance(p1, p2) * bvxsgutils::InfoUtils::getMeterToUnitFactor(units);
    const std::wstring unit = bvxsgutils::InfoUtils::getUnitName(units);
    auto m = std::make_shared<bvxsg::Measure>();
    m->point1 = p1;
    m->point2 = p2;
    m->measureValue = static_cast<std::int32_t>(std::lround(value));
    m->lines = leader;
    m->label = newLabel(within255(L"~" + shown(value) + L" " + unit), (v + w) / 2.0f);
    m->measureFlag = 1;
    m->valueText = unit;
    return m;
}

std::shared_ptr<bvxsg::Measure> MarkupUtils::createMeasurePointMarkup(const Vec3& p, const Vec3& d, float r,
                                                                      const Vec3& c, const bvxsg::SCInfo::UNITS& units)
{
    const float offset = 0.5f * std::sqrt(std::fabs(r * r - dot(p - c, p - c)));
    const V3 anchor = p + d * offset;
    auto leader = std::make_shared<bvxsg::Polyline>();
    geometry::closeStrip(*leader);
    geometry::appendStrip(*leader, {p, anchor, p});
    generateArrowHead(p, anchor, leader);
    const float f = bvxsgutils::InfoUtils::getMeterToUnitFactor(units);
    const std::wstring unit = bvxsgutils::InfoUtils::getUnitName(units);
    auto m = std::make_shared<bvxsg::Measure>();
    m->point1 = p;
    m->lines = leader;
    m->label = newLabel(within255(L" ( " + shown(p[0] * f) + L", " + shown(p[1] * f) + L", " +
                                  shown(p[2] * f) + L") " + unit),
                        anchor);
    m->measureFlag = 0;
    m->valueText = unit;
    m->point4 = p * f;
    return m;
}

std::pair<std::shared_ptr<bvxsg::Mesh>, std::shared_ptr<bvxsg::Polyline>>
MarkupUtils::createMeasureBkGeometry(const Vec3& q, std::shared_ptr<bvxsg::Measure> measure)
{
    int h = 0, w = 0;
    standardMetrics(h, w);
    return createMeasureBkGeometry(q, std::move(measure), h, w);
}

std::pair<std::shared_ptr<bvxsg::Mesh>, std::shared_ptr<bvxsg::Polyline>>
MarkupUtils::createMeasureBkGeometry(const Vec3& q, std::shared_ptr<bvxsg::Measure> measure, int h, int w)
{
    const float fh = static_cast<float>(h), fw = static_cast<float>(w);
    const int n = measure && measure->label ? static_cast<int>(measure->label->text2.size()) : 0;
    const int style = measure ? measure->measureFlag : 1;
    float x0, x1, y0, y2;
    if (style == 1) {
        x0 = q[0];
        y0 = q[1] - fh;
        x1 = x0 + static_cast<float>(n + 2) * fw;
        y2 = y0 + fh;
    } else {
        x0 = q[0];
        y0 = q[1] + fh;
        x1 = x0 + 15.0f * fw;
        y2 = y0 - (4.0f * fh + 4.0f);
    }
    const V3 a(x0, y0, q[2]), b(x1, y0, q[2]), c(x0, y2, q[2]), d(x1, y2, q[2]);
    auto mesh = std::make_shared<bvxsg::Mesh>();
    geometry::appendQuad(*mesh, a, b, c, d, V3(0.0f, 0.0f, 1.0f));
    auto outline = std::make_shared<bvxsg::Polyline>();
    geometry::appendOutline(*outline, a, b, d, c);
    if (style == 0)
        geometry::appendStrip(*outline, {V3(x0, y0 - fh - 2.0f, q[2]), V3(x1, y0 - fh - 2.0f, q[2])});
    return {mesh, outline};
}

std::shared_ptr<bvxsg::Text3D> MarkupUtils::createTextMarkup(Vec3 position, const std::wstring& text,
                                                            const std::wstring& name)
{
    auto t = std::make_shared<bvxsg::Text3D>(name.c_str());
    t->text2 = text;
    t->vector1 = position;
    return t;
}

std::shared_ptr<bvxsg::Text3DLeader> MarkupUtils::createTextLeaderMarkup(Vec3 tip, Vec3 textPosition,
                                                                        const std::wstring& text, const std::wstring& name)
{
    auto leader = std::make_shared<bvxsg::Polyline>();
    geometry::closeStrip(*leader);
    generateArrowHead(tip, textPosition, leader);
    geometry::appendStrip(*leader, {tip, textPosition});
    auto t = std::make_shared<bvxsg::Text3DLeader>(name.c_str());
    t->leader = leader;
    if (!t->label)
        t->label = std::make_shared<bvxsg::Text3D>(name.c_str());
    t->label->text2 = text;
    t->label->vector1 = textPosition;
    return t;
}

void MarkupUtils::getPolylineExtents(const std::shared_ptr<bvxsg::SCScene>& scene, const bvxmath::Tuple<float, 16>& m,
                                     const int& key, const bool& withLength, Vec3& first, Vec3& last, float& length)
{
    extents::polylineExtents(scene, m, key, withLength, first, last, length);
}

void MarkupUtils::getPolylineExtents(const std::shared_ptr<bvxsg::SCSceneRes>& res, const bvxmath::Tuple<float, 16>& m,
                                     const int& key, const bool& withLength, Vec3& first, Vec3& last, float& length)
{
    extents::polylineExtents(res, m, key, withLength, first, last, length);
}

namespace {

void removeAll(bvxsg::Container<int, int>& list, int key)
{
    for (int i = list.size() - 1; i >= 0; --i)
        if (list.getValue(i) == key)
            list.removeAt(i);
}

void dropTemporaries(bvxgl::SCMarkup& m)
{
    m.firstSelection.clear();
    m.secondSelection.clear();
}

} // namespace

bool MarkupUtils::deleteMarkup(std::shared_ptr<bvxgl::SCMarkup> markup, std::shared_ptr<bvxsg::SCPmi> pmi,
                               const std::shared_ptr<bvxgl::MeasureRT>& result)
{
    if (!markup || !pmi)
        return false;
    if (result) {
        int pmiKey = -1, position = -1, i = 0;
        for (auto it = markup->markupsByPmi.begin(); it != markup->markupsByPmi.end(); ++it, ++i) {
            if (it->second == result) {
                pmiKey = it->first;
                position = i;
                markup->markupsByPmi.erase(it);
                break;
            }
        }
        if (pmiKey != -1) {
            // A placeholder keeps the keys of the other PMI valid.
            if (pmiKey >= 0 && pmiKey < pmi->pmis.size())
                pmi->pmis.setValue(pmiKey, std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_NONE));
            const int owner = pmiKey >= 0 && pmiKey < pmi->pmiNode.size() ? pmi->pmiNode.getValue(pmiKey) : -1;
            if (owner >= 0 && owner < pmi->nodePmis.size())
                pmi->nodePmis.removeChild(owner, pmiKey, true);
            removeAll(pmicolumns::markupKeys(*pmi), pmiKey);
            pmi->addedPmis.erase(std::remove(pmi->addedPmis.begin(), pmi->addedPmis.end(), pmiKey), pmi->addedPmis.end());
            std::map<int, std::int32_t>& index = pmicolumns::markupIndex(*pmi);
            index.erase(pmiKey);
            for (auto& entry : index)
                if (entry.first > pmiKey)
                    --entry.second;
            for (std::vector<int>& shown : pmi->viewPmis)
                shown.erase(std::remove(shown.begin(), shown.end(), pmiKey), shown.end());
        }
        if (position >= 0) {
            for (std::vector<int>& list : markup->markupHierarchy) {
                list.erase(std::remove(list.begin(), list.end(), position), list.end());
                for (int& v : list)
                    if (v > position)
                        --v;
            }
        }
        auto& all = markup->markups;
        const auto it = std::find(all.begin(), all.end(), result);
        if (it != all.end())
            all.erase(it);
    }
    dropTemporaries(*markup);
    markup->pickedPoints.clear();
    markup->items.clear();
    markup->tmpReset();
    return true;
}

void MarkupUtils::updatePmiMarkup(std::shared_ptr<bvxgl::SCMarkup> markup, std::shared_ptr<bvxsg::SCPmi> pmi,
                                  const int& id, bool shown)
{
    if (!markup || !pmi)
        return;
    markup->tmpResult.reset();
    for (auto& r : markup->tmpRenderers)
        r.reset();
    dropTemporaries(*markup);
    const std::map<int, std::int32_t>& index = pmicolumns::markupIndex(*pmi);
    const auto it = index.find(id);
    if (it == index.end() || it->second < 0 || static_cast<std::size_t>(it->second) >= markup->markups.size())
        return;
    if (const std::shared_ptr<bvxgl::MeasureRT>& m = markup->markups[static_cast<std::size_t>(it->second)]) {
        m->shown = shown;
        m->preview = false;
    }
}

void MarkupUtils::appendPolylinePrimitives(int pmiKey, int materialKey, const bvxsg::Polyline& polyline,
                                           bvxsg::SCSceneRes& res, bvxsg::SCPmi& pmi)
{
    auto vertices = std::make_shared<bvxsg::VertexInfo>();
    vertices->type = bvxsg::VertexInfo::CONTENT_V;
    vertices->count = static_cast<int>(polyline.points.size());
    vertices->data = std::shared_ptr<float[]>(new float[3 * polyline.points.size() + 1]);
    for (std::size_t i = 0; i < polyline.points.size(); ++i)
        for (int c = 0; c < 3; ++c)
            vertices->data[3 * i + c] = polyline.points[i][c];
    const int V = res.vertexBuffers.insert(vertices);
    auto indices = std::make_shared<bvxsg::IndexInfo>();
    const int I = res.indexBuffers.insert(indices);
    res.vertexBufferIndices.addChild(V, I);
    res.indexBufferVertices.insert(I, V, -1);

    std::vector<int> list;
    int k = 0;
    for (std::size_t j = 0; j + 1 < polyline.starts.size(); ++j) {
        bvxsg::PrimitiveInfo primitive;
        primitive.mode = bvxsg::PrimitiveInfo::MODE_LINE_STRIP;
        primitive.first = k;
        primitive.count = polyline.starts[j + 1] - polyline.starts[j];
        for (int n = 0; n < primitive.count; ++n)
            list.push_back(k++);
        const int P = res.polylinePrimitives.insert(primitive);
        res.indexBufferPolylines.addChild(I, P);
        res.polylineIndexBuffer.insert(P, I, -1);
        res.polylineMaterial.insert(P, materialKey, -1);
        pmi.pmiPolylines.addChild(pmiKey, P);
    }
    indices->count = static_cast<int>(list.size());
    indices->data = std::shared_ptr<int[]>(new int[list.size() + 1]);
    for (std::size_t i = 0; i < list.size(); ++i)
        indices->data[i] = list[i];
}

} // namespace bvxglutils
