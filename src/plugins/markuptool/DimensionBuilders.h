// Dimension-like markups laid out for the pointer: a linear dimension between two points, an
// angle between two directions at a vertex, a radius or diameter, and a point's coordinates.
// Each builder lives for one call and appends to the markup's lines and fills (emptying them
// between calls is the caller's part) and sets its label, the first text line.
#pragma once

#include "MarkupFields.h"

#include <string>

namespace bvx {
class IApplication;
class IUpdater;
}
namespace bvxgl {
class Font;
class IRendererFactory;
class MeasureSettings;
}

namespace bvxmarkup {

// The shared context every builder is made with.
struct BuilderContext
{
    std::shared_ptr<bvx::IApplication> application;
    std::shared_ptr<bvxgl::IRendererFactory> factory;
    std::shared_ptr<bvx::IDocument> document;
    std::shared_ptr<bvx::IUpdater> updater;
    std::shared_ptr<bvxgl::Font> font;
    int mode = -1;
    // The marker size when already known (the manipulator keeps it for a whole drag, since
    // finding the model's box walks the whole tree); 0 or less: worked out by the builder.
    float size = -1.0f;
};

// Labels in the settings' unit and decimals (0 read as 1), numbers in the C locale.
enum class LabelKind { Linear, Radius, Point, Angle };
// value: metres, degrees for an angle; point: the point of a point label (metres).
std::wstring dimensionLabel(const bvxgl::MeasureSettings& settings, LabelKind kind, float value,
                            const Vec3& point = Vec3());

class DimensionMarkupBuilder
{
public:
    DimensionMarkupBuilder(const BuilderContext& context, MarkupPtr markup, const Vec3& p1, const Vec3& p2);
    void buildLinear(int x, int y, bool preview);

private:
    BuilderContext m_context;
    MarkupPtr m_markup;
    Vec3 m_p1, m_p2;
};

class AngleDimensionBuilder
{
public:
    AngleDimensionBuilder(const BuilderContext& context, MarkupPtr markup, const Vec3& first, const Vec3& second);
    // Needs the markup's first three points (legs' ends, then the vertex).
    void buildAngular(int x, int y, bool preview);
    void buildArc(const MarkupPtr& markup, const Vec3& f, const Matrix& step, const Vec3& d, const Vec3& e, float L,
                  float S, const Vec3& v, int n, const Vec3& g, float m, const Vec3& c, float angle);

private:
    BuilderContext m_context;
    MarkupPtr m_markup;
    Vec3 m_point;
};

class RadialDimensionBuilder
{
public:
    // centre; axis: the circle's axis, the label's normal.
    RadialDimensionBuilder(const BuilderContext& context, MarkupPtr markup, const Vec3& centre, const Vec3& axis);
    void build(int x, int y, bool preview);

private:
    BuilderContext m_context;
    MarkupPtr m_markup;
    Vec3 m_centre, m_axis;
};

class PointLabelBuilder
{
public:
    PointLabelBuilder(const BuilderContext& context, MarkupPtr markup);
    void build(int x, int y, bool preview);

private:
    BuilderContext m_context;
    MarkupPtr m_markup;
};

// Empties the markup's lines and fills before it is laid out again.
void clearMarkupGeometry(bvxgl::MeasureRT& markup);

// Where a label's leader ends: t when the label stands right of a on the screen, else the
// point of the line a-t level with the label's near end (the label moved by its pixel width).
Vec3 leaderEnd(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvxgl::Font>& font,
               const std::wstring& label, float height, const Vec3& a, const Vec3& t);

} // namespace bvxmarkup
