#include "DimensionBuilders.h"

#include "NoteLayout.h"
#include "NoteMarkupBuilder.h"
#include "framework/SchemaOf.h"

#include "renderer/manip/ScreenRay.h"
#include "renderer/measure/MeasureText.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "datatools/InfoUtils.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/QuatUtils.h"
#include "math/RayUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Font.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <cmath>

namespace bvxmarkup {

using namespace bvxglutils::vec;
using bvxglutils::MeasureUtils;

namespace {

const float kPi = 3.1415927f;

const bvxgl::MeasureSettings& settingsOf(const std::shared_ptr<bvx::IDocument>& document)
{
    static const bvxgl::MeasureSettings defaults;
    auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    return measure && measure->m_settings ? *measure->m_settings : defaults;
}

std::shared_ptr<bvxgl::Camera> cameraOf(const std::shared_ptr<bvx::IDocument>& document)
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    return renderer ? renderer->camera : nullptr;
}

// The pointer ray cut with the plane; false when there is none.
bool textPoint(const std::shared_ptr<bvx::IDocument>& document, int x, int y, const Plane& plane, Vec3& t)
{
    bvxmath::Ray ray(Vec3(), Vec3(0, 0, -1));
    float along = 0.0f;
    return bvxgl::manip::screenRay(cameraOf(document), x, y, ray) &&
           bvxmath::RayUtils::intersection(ray, plane, t, along) && std::isfinite(t[0]);
}

bool rightOf(const Vec3& a, const Vec3& b, const std::shared_ptr<bvxgl::Camera>& camera)
{
    return (MeasureUtils::screenPoint(b, camera)[0] - MeasureUtils::screenPoint(a, camera)[0]) > 0;
}

void strip(bvxsg::Polyline& line, std::initializer_list<Vec3> points)
{
    line.starts.push_back(static_cast<int>(line.points.size()));
    line.points.insert(line.points.end(), points.begin(), points.end());
    line.starts.push_back(static_cast<int>(line.points.size()));
}

float sizeOf(const BuilderContext& c) { return c.size > 0.0f ? c.size : markupSize(c.document); }

void clearPreviews(const std::shared_ptr<bvx::IDocument>& document)
{
    if (auto markup = bvx::schema<bvxgl::SCMarkup>(document)) {
        fields::previewPolyline(*markup).reset();
        fields::previewMesh(*markup).reset();
        fields::previewText(*markup).reset();
    }
}

void setLabel(const BuilderContext& c, const MarkupPtr& markup, const std::wstring& label, const Vec3& at,
              const Vec3& direction, const Vec3& normal, float h)
{
    Matrix frame;
    computeNoteFrame(frame, c.document, direction, normal);
    setMarkupLabel(c.document, markup, label, at, frame, static_cast<float>(label.size()) * h, h);
}

} // namespace

std::wstring dimensionLabel(const bvxgl::MeasureSettings& settings, LabelKind kind, float value, const Vec3& point)
{
    using bvxgl::measuretext::number;
    const int decimals = settings.decimals == 0 ? 1 : settings.decimals;
    if (kind == LabelKind::Angle) {
        const int unit = settings.angleUnit == 0 ? 12 : settings.angleUnit == 1 ? 13 : -1;
        const float factor = unit < 0 ? 1.0f : bvxsgutils::InfoUtils::getMeterToUnitFactor(bvxsg::SCInfo::UNITS(unit));
        const std::wstring name = unit < 0 ? std::wstring() : bvxsgutils::InfoUtils::getUnitName(bvxsg::SCInfo::UNITS(unit));
        return number(value * factor, 1, name);
    }
    const auto unit = static_cast<bvxsg::SCInfo::UNITS>(settings.lengthUnit);
    const float factor = bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
    const std::wstring name = bvxsgutils::InfoUtils::getUnitName(unit);
    switch (kind) {
    case LabelKind::Linear:
        return number(value * factor, decimals, name);
    case LabelKind::Radius:
        if (settings.arcMode == 0)
            return L"R " + number(value * factor, decimals, name);
        if (settings.arcMode == 1)
            return std::wstring(L"\u00D8 ") + number(2.0 * value * factor, decimals, name);
        return std::wstring();
    case LabelKind::Point: {
        using bvxgl::measuretext::value;
        return L"(" + value(point[0] * factor, decimals) + L", " + value(point[1] * factor, decimals) +
            L", " + value(point[2] * factor, decimals) + L") " + name;
    }
    default:
        return std::wstring();
    }
}

void clearMarkupGeometry(bvxgl::MeasureRT& markup)
{
    if (markup.m_polyline) {
        markup.m_polyline->points.clear();
        markup.m_polyline->starts.clear();
    }
    if (markup.m_mesh)
        *markup.m_mesh = bvxsg::Mesh();
}

Vec3 leaderEnd(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvxgl::Font>& font,
               const std::wstring& label, float height, const Vec3& a, const Vec3& t)
{
    auto camera = cameraOf(document);
    if (!camera || rightOf(a, t, camera))
        return t;
    // The label's width on the screen: its advance in em units times the text height in pixels.
    float em = 0.0f, emHeight = 0.0f;
    if (font && font->isValid()) {
        auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
        const bvxgl::DCHandle dc = renderer && renderer->renderContext ? renderer->renderContext->currentDC() : nullptr;
        font->create(dc, static_cast<int>(label.size()), label.c_str(), em, emHeight);
    }
    Matrix billboard = bvxmath::MatrixUtils::createIdentity();
    bvxgl::CameraHelper::getBillboardRotation(camera, billboard);
    const Vec3 up(billboard[4], billboard[5], billboard[6]);
    Vec3 g = MeasureUtils::screenPoint(t, camera);
    const float pixels = length(MeasureUtils::screenPoint(t + up * height, camera) - g);
    g[0] += em * pixels;
    const Vec3 moved = MeasureUtils::worldPoint(g, camera);
    const Vec3 at = a - t;
    const float len2 = dot(at, at);
    if (len2 <= 0.0f)
        return t;
    const Vec3 j = a - at * (dot(at, a - moved) / len2);
    return rightOf(a, j, camera) ? t : j;
}

DimensionMarkupBuilder::DimensionMarkupBuilder(const BuilderContext& context, MarkupPtr markup, const Vec3& p1,
                                               const Vec3& p2)
    : m_context(context), m_markup(std::move(markup)), m_p1(p1), m_p2(p2)
{
}

void DimensionMarkupBuilder::buildLinear(int x, int y, bool)
{
    const auto& doc = m_context.document;
    auto schema = bvx::schema<bvxgl::SCMarkup>(doc);
    Vec3 t;
    if (!m_markup || !textPoint(doc, x, y, m_markup->plane, t))
        return;
    const float s = sizeOf(m_context), h = 0.8f * s;
    const Vec3 d = normalized(m_p2 - m_p1);
    float along = 0.0f;
    Vec3 foot;
    bvxmath::RayUtils::project(bvxmath::Ray(m_p1, d), t, along, foot);
    const Vec3 o = t - foot;
    const Vec3 p1o = m_p1 + o, p2o = m_p2 + o;
    const std::wstring label = dimensionLabel(settingsOf(doc), LabelKind::Linear, m_markup->value);
    Vec3 n = cross(normalized(p1o - p2o), normalized(p1o - m_p1));
    if (!std::isfinite(n[0]) || length(n) == 0.0f)
        n = Vec3(m_markup->plane[0], m_markup->plane[1], m_markup->plane[2]);
    setLabel(m_context, m_markup, label, t, d, n, h);

    // Lines and arrows: arrows turned outwards when two of them do not fit.
    auto& line = *m_markup->m_polyline;
    const bool reversed = 2.0f * s > m_markup->value;
    strip(line, {m_p1, p1o, p2o, m_p2});
    const Vec3 u = length(o) > 0.0f ? normalized(p1o - m_p1) * (0.25f * s) : Vec3();
    const Vec3 j = leaderEnd(doc, m_context.font, label, h, p1o, t);
    strip(line, {p1o, j});
    strip(line, {p1o, p1o + u});
    strip(line, {p2o, p2o + u});
    MeasureUtils::generateArrowHead(p1o, p2o, n, m_markup->m_mesh, s, reversed);
    MeasureUtils::generateArrowHead(p2o, p1o, n, m_markup->m_mesh, s, reversed);

    // The defining points, replaced at every re-layout (not appended again).
    bool keep = false;
    if (schema && !fields::pickedEntities(*schema).empty() && fields::leaderPoints(*schema).empty()) {
        const Pick first = fields::pickedEntities(*schema).getValue(0);
        keep = MeasureUtils::isMeasureRTPresent(bvx::schema<bvxgl::SCMeasure>(doc),
                                                static_cast<unsigned>(first.second));
    }
    if (!keep)
        m_markup->points = {m_p1, m_p2, t};
    clearPreviews(doc);
}

AngleDimensionBuilder::AngleDimensionBuilder(const BuilderContext& context, MarkupPtr markup, const Vec3& first,
                                             const Vec3&)
    : m_context(context), m_markup(std::move(markup)), m_point(first)
{
}

void AngleDimensionBuilder::buildAngular(int x, int y, bool)
{
    const auto& doc = m_context.document;
    auto schema = bvx::schema<bvxgl::SCMarkup>(doc);
    if (!m_markup || !schema || m_markup->points.size() < 3)
        return;
    const Vec3 q0 = m_markup->points[0], q1 = m_markup->points[1], q2 = m_markup->points[2];
    const Vec3 d = normalized(q0 - q2), e = normalized(q1 - q2);
    const Vec3 f = normalized(cross(d, e));
    if (!std::isfinite(f[0]))
        return;
    const float a = std::acos(std::max(-1.0f, std::min(1.0f, dot(d, e))));
    const float s = sizeOf(m_context);
    const float large = s * 25.0f / 7.5f, small = s;
    Vec3 c;
    if (!textPoint(doc, x, y, bvxmath::PlaneUtils::create(q2, f), c))
        return;
    Vec3 g = c - q2;
    const float m = length(g);
    g = m > 0.0f ? g / m : d;
    float shown = a * 180.0f / kPi;
    Vec3 from = d, to = e;
    int segments = 20;
    if (dot(f, cross(d, g)) > 0 && dot(f, cross(g, e)) > 0) {
        g = -g;
    } else {
        shown = 360.0f - shown;
        from = e;
        to = d;
        segments = 50;
    }
    fields::measuredValue(*schema) = static_cast<int>(shown);
    const Matrix step = bvxmath::QuatUtils::create(
        bvxmath::QuatUtils::create(f, shown * kPi / (static_cast<float>(segments) * 180.0f)));
    buildArc(m_markup, f, step, from, to, large, small, q2, segments, g, m, c, shown);
    m_markup->plane = fields::annotationPlane(*schema);
    m_markup->value = shown;
    clearPreviews(doc);
}

void AngleDimensionBuilder::buildArc(const MarkupPtr& markup, const Vec3& f, const Matrix& step, const Vec3& d,
                                     const Vec3& e, float L, float S, const Vec3& v, int n, const Vec3& g, float m,
                                     const Vec3& c, float angle)
{
    if (!markup)
        return;
    auto& line = *markup->m_polyline;
    strip(line, {v + d * (L + m), v});
    line.points.push_back(v + e * (L + m));
    line.points.push_back(v);
    line.starts.push_back(static_cast<int>(line.points.size()));
    const std::size_t first = line.points.size();
    Vec3 b = d;
    line.points.push_back(v + b * m);
    for (int i = 0; i < n; ++i) {
        b = bvxmath::MatrixUtils::transformVector(step, b);
        line.points.push_back(v + b * m);
    }
    line.starts.push_back(static_cast<int>(line.points.size()));
    const std::size_t last = line.points.size() - 1;
    if (last > first) {
        MeasureUtils::generateArrowHead(line.points[first], line.points[first + 1], f, markup->m_mesh, S, false);
        MeasureUtils::generateArrowHead(line.points[last], line.points[last - 1], f, markup->m_mesh, S, false);
    }
    const std::wstring label = dimensionLabel(settingsOf(m_context.document), LabelKind::Angle, angle);
    setLabel(m_context, markup, label, c, g, f, 0.8f * S);
}

RadialDimensionBuilder::RadialDimensionBuilder(const BuilderContext& context, MarkupPtr markup, const Vec3& centre,
                                               const Vec3& axis)
    : m_context(context), m_markup(std::move(markup)), m_centre(centre), m_axis(axis)
{
}

void RadialDimensionBuilder::build(int x, int y, bool preview)
{
    const auto& doc = m_context.document;
    Vec3 t;
    if (!m_markup || !textPoint(doc, x, y, m_markup->plane, t))
        return;
    const float s = sizeOf(m_context), h = 0.8f * s;
    const auto& settings = settingsOf(doc);
    const std::wstring label = dimensionLabel(settings, LabelKind::Radius, m_markup->value);
    const Vec3 j = settings.m_textStyle == 1 ? t : leaderEnd(doc, m_context.font, label, h, m_centre, t);
    auto& line = *m_markup->m_polyline;
    strip(line, {m_centre, j});
    setLabel(m_context, m_markup, label, t, t - m_centre, m_axis, h);
    const Vec3 n(m_markup->plane[0], m_markup->plane[1], m_markup->plane[2]);
    MeasureUtils::createCrossAt(m_centre, j, m_markup->value, n, m_markup->m_polyline);
    auto measure = bvx::schema<bvxgl::SCMeasure>(doc);
    if (!preview) {
        const Vec3 rim = m_centre + normalized(j - m_centre) * m_markup->value;
        strip(line, {rim, j});
        MeasureUtils::generateArrowHead(rim, j, n, m_markup->m_mesh, s, false);
        m_markup->points = {m_centre, m_axis};
        if (measure)
            for (auto& r : measure->tmpRenderers)
                r.reset();
        return;
    }
    if (measure && m_context.factory) {
        measure->tmpRenderers[0] = m_context.factory->createPolylineRenderer(m_markup->m_polyline);
        auto renderer = bvx::schema<bvxgl::SCRenderer>(doc);
        if (!m_markup->m_texts.empty())
            measure->tmpRenderers[2] = m_context.factory->createTextRenderer(
                renderer && renderer->renderContext ? renderer->renderContext->currentDC() : nullptr, m_context.font,
                m_markup->m_texts.front());
    }
}

PointLabelBuilder::PointLabelBuilder(const BuilderContext& context, MarkupPtr markup)
    : m_context(context), m_markup(std::move(markup))
{
}

void PointLabelBuilder::build(int x, int y, bool preview)
{
    const auto& doc = m_context.document;
    auto schema = bvx::schema<bvxgl::SCMarkup>(doc);
    Vec3 t;
    if (!m_markup || m_markup->points.empty() || !textPoint(doc, x, y, m_markup->plane, t))
        return;
    const Vec3 p = m_markup->points.front();
    const float s = sizeOf(m_context), h = 0.8f * s;
    const auto& settings = settingsOf(doc);
    const std::wstring label = dimensionLabel(settings, LabelKind::Point, 0.0f, p);
    const Vec3 n(m_markup->plane[0], m_markup->plane[1], m_markup->plane[2]);
    const Vec3 j = settings.m_textStyle == 1 ? t : leaderEnd(doc, m_context.font, label, h, p, t);
    strip(*m_markup->m_polyline, {p, j});
    setLabel(m_context, m_markup, label, t, t - p, n, h);
    MeasureUtils::generateArrowHead(p, j, n, m_markup->m_mesh, s, false);
    if (!preview || !schema || !m_context.factory) {
        clearPreviews(doc);
        return;
    }
    fields::previewPolyline(*schema) = m_context.factory->createPolylineRenderer(m_markup->m_polyline);
    fields::previewMesh(*schema) = m_context.factory->createMeshRenderer(m_markup->m_mesh);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(doc);
    if (!m_markup->m_texts.empty())
        fields::previewText(*schema) = m_context.factory->createTextRenderer(
            renderer && renderer->renderContext ? renderer->renderContext->currentDC() : nullptr, m_context.font,
            m_markup->m_texts.front());
}

} // namespace bvxmarkup
