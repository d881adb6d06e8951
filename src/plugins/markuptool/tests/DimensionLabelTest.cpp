// Labels of the dimension markups: units, decimals, radius and diameter, angles, a point, and a
// unit name of another script kept whole.
#include "DimensionBuilders.h"
#include "DimensionRelayout.h"

#include "rendermodel/MeasureSettings.h"

#include "testsupport/InterfaceLanguage.h"

#include <gtest/gtest.h>

using namespace bvxmarkup;

TEST(DimensionLabel, LabelTable)
{
    struct Case
    {
        LabelKind kind;
        int unit, decimals, arc, angle;
        float value;
        const wchar_t* label;
    };
    const std::vector<Case> cases = {
        {LabelKind::Linear, 0, 3, 0, 0, 0.125f, L"0.1250 m"}, // four significant digits at least
        {LabelKind::Linear, 0, 3, 0, 0, 0.0001f, L"0.0001000 m"},
        {LabelKind::Linear, 3, 3, 0, 0, 0.125f, L"125.000 mm"},
        {LabelKind::Linear, 3, 0, 0, 0, 0.125f, L"125.0 mm"}, // 0 decimals read as 1
        {LabelKind::Linear, 7, 2, 0, 0, 0.0254f, L"1.000 in"},
        {LabelKind::Radius, 3, 1, 0, 0, 0.01f, L"R 10.00 mm"},
        {LabelKind::Radius, 3, 1, 1, 0, 0.01f, L"\u00D8 20.00 mm"}, // the diameter: twice the radius
        {LabelKind::Radius, 3, 1, 2, 0, 0.01f, L""},
        {LabelKind::Angle, 0, 3, 0, 0, 90.0f, L"90.00 \u00B0"},
        {LabelKind::Angle, 0, 3, 0, 1, 180.0f, L"3.142 rad"},
        {LabelKind::Angle, 0, 3, 0, 5, 45.0f, L"45.00 "},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        bvxgl::MeasureSettings s;
        s.lengthUnit = c.unit;
        s.decimals = static_cast<unsigned char>(c.decimals);
        s.arcMode = c.arc;
        s.angleUnit = c.angle;
        EXPECT_EQ(dimensionLabel(s, c.kind, c.value), c.label) << i;
    }
    bvxgl::MeasureSettings mm;
    mm.lengthUnit = 3;
    mm.decimals = 1;
    EXPECT_EQ(dimensionLabel(mm, LabelKind::Point, 0, bvxmath::Tuple<float, 3>(0.001f, -0.002f, 0.5f)),
              L"(1.000, -2.000, 500.0) mm");
}

TEST(DimensionLabel, JapaneseUnitNameKeptWhole)
{
    const bvxtest::InterfaceLanguage language(L"ja");
    bvxgl::MeasureSettings s;
    s.lengthUnit = 9;  // yards
    s.decimals = 2;
    EXPECT_EQ(dimensionLabel(s, LabelKind::Linear, 0.9144f), L"1.000 \u30E4\u30FC\u30C9");
}

TEST(DimensionRelayout, RoutineTable)
{
    struct Case
    {
        int a, b;
        unsigned short filter;
        Relayout routine;
    };
    const std::vector<Case> cases = {
        {3, 3, 15, Relayout::Edges},     {3, 3, 1, Relayout::Edges},      {3, 1, 15, Relayout::Edges},
        {1, 3, 1, Relayout::P2P},        {1, 1, 1, Relayout::P2P},        {1, 1, 2, Relayout::Edges},
        {2, 1, 1, Relayout::P2P},        {1, 2, 15, Relayout::PointEdge}, {2, 1, 15, Relayout::PointEdge},
        {4, 4, 15, Relayout::Faces},     {4, 3, 15, Relayout::FaceEdge},  {1, 4, 1, Relayout::FaceEdge},
        {2, 2, 15, Relayout::P2P},       {2, 3, 1, Relayout::PointEdge},  {3, 2, 15, Relayout::PointEdge},
        {2, 4, 15, Relayout::PointFace}, {4, 2, 1, Relayout::PointFace},  {0, 3, 15, Relayout::None},
        {4, 5, 15, Relayout::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relayoutRoutine(c.a, c.b, c.filter), c.routine) << c.a << "," << c.b << " filter " << c.filter;
}
