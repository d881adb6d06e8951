// Note text layout, the geometry helpers and the drag backup, as tables of cases.
#include "rendertools/MarkupUtils.h"
#include "MarkupTestDoc.h"

#include "MarkupGeometry.h"
#include "MarkupManager.h"
#include "NoteLayout.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCSceneRes.h"
#include "math/MatrixUtils.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <gtest/gtest.h>

using namespace bvxmarkup;
using namespace markuptest;
using namespace bvxglutils::vec;

namespace {

MarkupPtr note() { return std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(0), bvxgl::SAVE_MEASURE); }

V3 origin(const bvxsg::Text& t) { return V3(t.placement[12], t.placement[13], t.placement[14]); }

void expectNear(const V3& a, const V3& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

} // namespace

TEST(NoteLayout, LinesOfATextTable)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::wstring> stored;  // last line first
        std::vector<float> widths;         // in character widths (total width = chars x 1)
    };
    const std::vector<Case> cases = {
        {L"abc", {L"abc"}, {3}},
        {L"a\nbb\nccc", {L"ccc", L"bb", L"a"}, {3, 2, 1}},
        {L"ab\r\ncd\r\n", {L"", L"cd", L"ab"}, {0, 2, 2}},
        {L"", {L""}, {0}},
    };
    for (const Case& c : cases) {
        Doc d = makeDoc();
        d.measure->m_settings->m_textStyle = 0;
        auto m = note();
        const std::wstring text = c.text;
        const float h = 0.5f;
        createNoteLines(d.doc, m, text, V3(1, 2, 3), bvxmath::MatrixUtils::createIdentity(),
                        static_cast<float>(text.size()), h);
        ASSERT_EQ(m->m_texts.size(), c.stored.size()) << text.size();
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            EXPECT_EQ(std::wstring(m->m_texts[i].get()), c.stored[i]);
            EXPECT_FLOAT_EQ(m->m_texts[i].width, c.widths[i]);
            EXPECT_FLOAT_EQ(m->m_texts[i].height, h);
            // Style 0 keeps the orientation: line i stands i x 1.4 heights up y.
            expectNear(origin(m->m_texts[i]), V3(1, 2 + 1.4f * h * static_cast<float>(i), 3));
        }
        EXPECT_EQ(noteText(*m), std::wstring(c.text).find(L'\r') == std::wstring::npos ? text : L"ab\ncd\n");
    }
}

TEST(NoteLayout, TextStyleOneFacesTheScreen)
{
    Doc d = makeDoc();
    bvxgl::CameraHelper::rotate(40, 25, d.renderer->camera);
    auto m = note();
    Matrix tilted = bvxmath::MatrixUtils::createRotation(0.7f, V3(1, 0, 0));
    createNoteLines(d.doc, m, L"x\ny", V3(), tilted, 2, 1);
    Matrix billboard = bvxmath::MatrixUtils::createIdentity();
    bvxgl::CameraHelper::getBillboardRotation(d.renderer->camera, billboard);
    for (const auto& t : m->m_texts)
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(t.placement[i], billboard[i], 1e-5f) << i;
}

TEST(NoteLayout, PlaceAndReplaceLines)
{
    Doc d = makeDoc();
    d.measure->m_settings->m_textStyle = 0;
    auto m = note();
    createNoteLines(d.doc, m, L"ab\ncd", V3(), bvxmath::MatrixUtils::createIdentity(), 5, 1);
    // Moved: the lines keep their texts, take the new anchor, widths by the new total.
    placeNoteLines(d.doc, m, bvxmath::MatrixUtils::createIdentity(), V3(5, 0, 0), 8, 2);
    expectNear(origin(m->m_texts[0]), V3(5, 0, 0));
    expectNear(origin(m->m_texts[1]), V3(5, 2.8f, 0));
    EXPECT_FLOAT_EQ(m->m_texts[0].width, 4);
    // Lines of no characters: a character width of 1.
    auto empty = note();
    empty->m_texts.resize(2);
    placeNoteLines(d.doc, empty, bvxmath::MatrixUtils::createIdentity(), V3(), 7, 1);
    EXPECT_FLOAT_EQ(empty->m_texts[0].width, 0);

    // A doubled size factor doubles the new lines' heights and widths.
    const float oldHeight = m->m_texts[0].height, oldWidth = m->m_texts[0].width;
    fields::textSize(*m) = 0.8f;
    replaceNoteLines(d.doc, m, 1.6f, L"abcd\nef");
    ASSERT_EQ(m->m_texts.size(), 2u);
    EXPECT_EQ(std::wstring(m->m_texts[0].get()), L"ef");
    EXPECT_FLOAT_EQ(m->m_texts[0].height, 2 * oldHeight);
    EXPECT_FLOAT_EQ(m->m_texts[1].width, 2 * 4 * (oldWidth / 2));
    EXPECT_FLOAT_EQ(fields::textSize(*m), 1.6f);
    // An empty text changes nothing.
    replaceNoteLines(d.doc, m, 3.0f, L"");
    EXPECT_EQ(noteText(*m), L"abcd\nef");
}

TEST(NoteLayout, NoteFrameTable)
{
    // The camera looks down -z: screen right is +x, up is +y.
    struct Case
    {
        V3 reference, normal, x;
    };
    const std::vector<Case> cases = {
        {V3(1, 0, 0), V3(0, 0, 1), V3(1, 0, 0)},
        {V3(-1, 0, 0), V3(0, 0, 1), V3(1, 0, 0)},       // flipped to read left to right
        {V3(0, 0, 0), V3(0, 0, 1), V3(1, 0, 0)},        // a free note: screen right
        {V3(0, 0, 1), V3(0, 0, 1), V3(1, 0, 0)},        // along the normal: screen right
        {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0)},        // a plane seen edge-on
    };
    Doc d = makeDoc();
    for (const Case& c : cases) {
        Matrix m;
        computeNoteFrame(m, d.doc, c.reference, c.normal);
        const V3 x(m[0], m[1], m[2]), y(m[4], m[5], m[6]);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(m[i]));
        expectNear(x, c.x);
        EXPECT_NEAR(length(y), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(x, y), 0.0f, 1e-5f);
    }
}

TEST(MarkupGeometry, PolylinePrimitives)
{
    struct Case
    {
        std::vector<int> starts;
        int points;
        std::vector<std::pair<int, int>> primitives;  // first, count
    };
    const std::vector<Case> cases = {
        {{0, 4}, 4, {{0, 4}}},
        {{0, 2, 5}, 5, {{0, 2}, {2, 3}}},
        {{0}, 3, {}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        bvxsg::SCSceneRes res;
        bvxsg::SCPmi pmi;
        bvxsg::Polyline line;
        for (int i = 0; i < c.points; ++i)
            line.points.push_back(V3(static_cast<float>(i), 0, 0));
        line.starts = c.starts;
        bvxglutils::MarkupUtils::appendPolylinePrimitives(7, 2, line, res, pmi);
        ASSERT_EQ(res.polylinePrimitives.size(), static_cast<int>(c.primitives.size()));
        int indices = 0;
        for (int p = 0; p < res.polylinePrimitives.size(); ++p) {
            EXPECT_EQ(res.polylinePrimitives.getValue(p).first, c.primitives[static_cast<std::size_t>(p)].first);
            EXPECT_EQ(res.polylinePrimitives.getValue(p).count, c.primitives[static_cast<std::size_t>(p)].second);
            EXPECT_EQ(res.polylineMaterial.getValue(p), 2);
            indices += res.polylinePrimitives.getValue(p).count;
        }
        const auto& ib = res.indexBuffers.getValue(0);
        ASSERT_EQ(ib->count, indices);
        for (int i = 0; i < ib->count; ++i)
            EXPECT_EQ(ib->data[i], i);
        EXPECT_EQ(res.indexBufferVertices.getValue(0), 0);
        EXPECT_EQ(pmi.pmiPolylines.size() > 7 ? pmi.pmiPolylines.getValue(7).size() : 0u, c.primitives.size());
    }
}

TEST(MarkupGeometry, CirclePoints)
{
    for (unsigned short n : {36, 3, 0}) {
        bvxsg::Polyline line;
        line.points.push_back(V3(9, 9, 9));
        appendCirclePoints(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 0), V3(0, 2, 0), n, line);
        ASSERT_EQ(line.starts.size(), 2u);
        EXPECT_EQ(line.starts[0], 1);
        EXPECT_EQ(line.starts[1], n ? 2 + n : 1);
        EXPECT_EQ(static_cast<int>(line.points.size()), n ? 2 + n : 1);
        if (n) {
            expectNear(line.points[1], V3(2, 0, 0));
            expectNear(line.points.back(), line.points[1]);
        }
    }
}

TEST(MarkupGeometry, ScreenAlignedAxesAndSides)
{
    V3 x, y;
    computeScreenAlignedAxes(V3(1, 0, 0), V3(), nullptr, x, y);
    expectNear(y, normalized(cross(V3(1, 0, 0), V3(0, 1, 0))));
    computeScreenAlignedAxes(V3(-1, 0, 0), V3(), nullptr, x, y);
    expectNear(y, normalized(cross(V3(-1, 0, 0), V3(0, -1, 0))));
    // With the camera the axes point right and up on the screen.
    Doc d = makeDoc();
    computeScreenAlignedAxes(V3(0, 0, 1), V3(0.05f, 0.05f, 0.1f), d.renderer->camera, x, y);
    expectNear(x, V3(1, 0, 0));
    expectNear(y, V3(0, 1, 0));
    const Matrix frame = computePlaneFrameMatrix(d.renderer->camera, Plane(0, 0, 1, -0.1f), V3(1, 2, 3));
    expectNear(V3(frame[12], frame[13], frame[14]), V3(1, 2, 3));

    struct Side
    {
        V3 b;
        bool right;
    };
    const V3 a(0.05f, 0.05f, 0.1f);
    const std::vector<Side> sides = {
        {V3(0.08f, 0.08f, 0.1f), true}, {V3(0.08f, 0.02f, 0.1f), true}, {V3(0.08f, 0.05f, 0.1f), true},
        {V3(0.02f, 0.05f, 0.1f), false}, {V3(0.05f, 0.09f, 0.1f), false},
    };
    for (const Side& s : sides)
        EXPECT_EQ(isRightOnScreen(a, s.b, d.renderer->camera), s.right) << s.b[0] << "," << s.b[1];
}

TEST(MarkupGeometry, PaletteColours)
{
    Doc d = makeDoc();
    int index = -2;
    EXPECT_FALSE(findOrAddColour(d.doc, Plane(1, 0, 0, 1), index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(findOrAddColour(d.doc, Plane(0, 1, 0, 1), index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(findOrAddColour(d.doc, Plane(0.0005f, 0.9995f, 0.0005f, 0.9995f), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(findOrAddColour(d.doc, Plane(0.002f, 1, 0, 1), index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(fields::palette(*d.markup).size(), 3u);
    EXPECT_FALSE(findOrAddColour(std::make_shared<bvx::DocumentImpl>(), Plane(), index));
    EXPECT_EQ(index, -1);
}

TEST(MarkupManager, DragBackup)
{
    auto m = note();
    m->points = {V3(1, 1, 1)};
    m->m_polyline->points = {V3(0, 0, 0), V3(1, 0, 0)};
    m->m_polyline->starts = {0, 2};
    m->m_texts.resize(1);
    m->m_texts[0].set(L"before");
    fields::colourIndex(*m) = 3;
    MarkupManager manager;
    // Restore and discard without a copy change nothing.
    manager.restore(m);
    manager.discard();
    EXPECT_EQ(std::wstring(m->m_texts[0].get()), L"before");

    manager.store(m);
    m->m_polyline->points.push_back(V3(5, 5, 5));
    m->m_texts[0].set(L"moved");
    fields::moving(*m) = true;
    manager.store(m);  // a second preview of the same drag keeps the first copy
    EXPECT_FALSE(manager.isCopyMoving());
    manager.restore(m);
    EXPECT_EQ(std::wstring(m->m_texts[0].get()), L"before");
    EXPECT_EQ(m->m_polyline->points.size(), 2u);
    EXPECT_EQ(m->m_polyline->starts, (std::vector<int>{0, 2}));
    EXPECT_EQ(fields::colourIndex(*m), 3);
    EXPECT_FALSE(fields::moving(*m));
    // The copy shares nothing with the markup.
    manager.store(m);
    m->m_polyline->points.clear();
    manager.restore(m);
    EXPECT_EQ(m->m_polyline->points.size(), 2u);
}

TEST(NotePrompts, FontSizeTable)
{
    const std::vector<std::pair<const wchar_t*, int>> cases = {
        {L"8", 8}, {L"1", 1}, {L"100", 100}, {L" 12 ", 12}, {L"0", 0}, {L"101", 0}, {L"250", 0},
        {L"65537", 0}, {L"", 0}, {L"-5", 0}, {L"1e2", 0}, {L"99999999999999999999", 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(parseFontSize(cases[i].first), cases[i].second) << i;
}
