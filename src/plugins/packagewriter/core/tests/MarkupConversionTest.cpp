// Markups turned into PMI geometry before the archive save: the lines of the outline and of the
// filled shape's boxes as line-strip primitives, the texts facing the camera line under line,
// the colour from the markup table, both geometry forms, and a second conversion that replaces
// the first without renumbering anybody else's keys.
#include "plugins/packagewriter/core/MarkupConversion.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/VertexInfo.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "framework/IDocument.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PmiColumns.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V3 = bvxmath::Tuple<float, 3>;

// A small model with a part, a note that has a line of its own, a camera and a table of two markup
// colours. The note is there as a bystander: conversions have to leave its line alone. The camera
// is needed because markup texts are turned to face it.
struct Fixture
{
    std::shared_ptr<bvx::DocumentImpl> doc = std::make_shared<bvx::DocumentImpl>();
    bvxtest::TestDocument td;
    std::shared_ptr<bvxgl::SCMarkup> table = std::make_shared<bvxgl::SCMarkup>();
    int note = -1;  // a PMI record of the model's own
    int part = -1;

    explicit Fixture(bvxtest::GeometryForm form)
    {
        bvxtest::DocumentBuilder b(form);
        const int root = b.addNode(L"Root");
        part = b.addNode(L"Part", root);
        b.addTriangleStrip(part, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, b.addFace(part), b.addMaterial(1, 1, 1));
        note = b.addNote(part, L"model note");
        b.addPmiPolyline(note, {V3(0, 0, 0), V3(1, 1, 0)});
        td = b.build();
        for (const auto& entry : td.schemas)
            doc->setSchema(entry.first, entry.second);
        auto renderer = std::make_shared<bvxgl::SCRenderer>();
        renderer->camera = std::make_shared<bvxgl::Camera>();
        bvxgl::CameraHelper::init(V3(0, 0, 0), 10.0f, renderer->camera);
        doc->setSchema(renderer->type(), renderer);
        table->quadruples = {bvxmath::Tuple<float, 4>(1, 0, 0, 1), bvxmath::Tuple<float, 4>(0, 0.5f, 1, 1)};
        doc->setSchema(table->type(), table);
    }

    // A markup filed as a new PMI record at the end of the PMI table.
    int file(const std::shared_ptr<bvxgl::MeasureRT>& markup)
    {
        // The key comes from the insertion, so the record goes in first. The line and text columns
        // are then grown to cover it with empty rows, and the key is both listed as a markup and
        // mapped to its data; a key that is listed but not mapped is skipped by the conversion.
        auto record = std::make_shared<bvxsg::Text3D>(L"Note (0)");
        const int key = td.pmi->pmis.insert(record);
        td.pmi->pmiPolylines.resizeToFitKey(key, {});
        td.pmi->pmiTexts.resizeToFitKey(key, {});
        bvxglutils::pmicolumns::markupKeys(*td.pmi).insert(key);
        table->markupsByPmi[key] = markup;
        return key;
    }
};

// Each vertex has its own number as x, and the shape lies at y = 10 while the outline lies at y =
// 0, so a converted point shows where it came from. Colour index 1 picks the second entry of the
// fixture's table.
std::shared_ptr<bvxgl::MeasureRT> markupWith(int outlinePoints, std::size_t shapeVertices)
{
    auto m = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    m->m_polyline = std::make_shared<bvxsg::Polyline>();
    for (int i = 0; i < outlinePoints; ++i)
        m->m_polyline->points.push_back(V3(float(i), 0, 0));
    // Two offsets mark out a single line that runs over all the points.
    m->m_polyline->starts = {0, outlinePoints};
    m->m_mesh = std::make_shared<bvxsg::Mesh>();
    for (std::size_t i = 0; i < shapeVertices; ++i)
        m->m_mesh->vertices.push_back({V3(float(i), 10, 0), V3(0, 0, 1)});
    m->index = 1;
    return m;
}

std::vector<int> listOf(const bvxsg::Hierarchy& h, int key) { return key < h.size() ? h.getValue(key) : std::vector<int>(); }

} // namespace

TEST(MarkupConversion, OutlineAndShapeBoxesBecomeLineStrips)
{
    struct Case
    {
        std::size_t shape;
        std::vector<int> counts;  // points of each primitive
    };
    // The first count is the outline with its 5 points, and each 3 after it is one box. The number
    // of boxes does not simply grow with the vertices: 9 and 10 give two, 12 gives one, and fewer
    // than 5 give none, so these sizes are worth keeping as they are.
    const std::vector<Case> cases = {
        {10, {5, 3, 3}}, {9, {5, 3, 3}}, {12, {5, 3}}, {5, {5, 3}}, {7, {5, 3}}, {4, {5}}, {0, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Fixture f(bvxtest::GeometryForm::Buffers);
        const int key = f.file(markupWith(5, c.shape));
        // The model's own note already holds a primitive, so the markup's keys are expected to
        // follow on from this count.
        const int before = f.td.res->polylinePrimitives.size();
        bvxpkg::convertMarkups(f.doc);
        const std::vector<int> listed = listOf(f.td.pmi->pmiPolylines, key);
        ASSERT_EQ(listed.size(), c.counts.size());
        // Runs along as the sum of the counts: for 10 shape vertices the parts start at 0, 5 and
        // 8, and the sum ends at 11, the length of the index block.
        int first = 0;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i], before + int(i));
            const bvxsg::PrimitiveInfo& p = f.td.res->polylinePrimitives.getValue(listed[i]);
            EXPECT_EQ(p.mode, bvxsg::PrimitiveInfo::MODE_LINE_STRIP);
            EXPECT_EQ(p.first, first);
            EXPECT_EQ(p.count, c.counts[i]);
            first += p.count;
        }
        // One index block, counting 0, 1, 2 ... through all parts, over positions only.
        const int block = f.td.res->polylineIndexBuffer.getValue(listed[0]);
        const auto& indices = *f.td.res->indexBuffers.getValue(block);
        ASSERT_EQ(indices.count, first);
        for (int i = 0; i < indices.count; ++i)
            EXPECT_EQ(indices.data[i], i);
        if (c.shape >= 5) {
            // The shape's first box: its corners 3, 0 and 2.
            const int vertices = f.td.res->indexBufferVertices.getValue(block);
            // Three floats per vertex. The outline fills vertices 0 to 4, so the box starts at
            // vertex 5, and y = 10 confirms that its points come from the shape.
            const float* xyz = f.td.res->vertexBuffers.getValue(vertices)->data.get();
            EXPECT_EQ(xyz[3 * 5], 3.0f);
            EXPECT_EQ(xyz[3 * 6], 0.0f);
            EXPECT_EQ(xyz[3 * 7], 2.0f);
            EXPECT_EQ(xyz[3 * 7 + 1], 10.0f);
        }
        // The model's own note keeps its line.
        EXPECT_EQ(listOf(f.td.pmi->pmiPolylines, f.note).size(), 1u);
    }
}

TEST(MarkupConversion, ColourFontAndTextLines)
{
    Fixture f(bvxtest::GeometryForm::Buffers);
    auto m = markupWith(2, 0);
    bvxsg::Text line;
    // Carriage returns have to go: the converted text is expected to hold the line feed alone.
    line.set(L"A\r\nB");
    line.height = 5.0f;
    line.placement[12] = 3.0f;
    line.placement[13] = 4.0f;
    m->m_texts = {line, line};
    const int key = f.file(m);
    bvxpkg::convertMarkups(f.doc);

    const std::vector<int> texts = listOf(f.td.pmi->pmiTexts, key);
    ASSERT_EQ(texts.size(), 2u);
    const bvxsg::Text& a = f.td.res->texts.getValue(texts[0]);
    const bvxsg::Text& b = f.td.res->texts.getValue(texts[1]);
    EXPECT_EQ(std::wstring(a.get()), L"A\nB");
    EXPECT_EQ(a.height, 5.0f);
    EXPECT_EQ(a.placement[12], 3.0f);
    EXPECT_EQ(a.placement[13], 4.0f);
    // The second line 1.4 heights along the text's own y axis.
    const V3 step(b.placement[12] - a.placement[12], b.placement[13] - a.placement[13], b.placement[14] - a.placement[14]);
    // The height is 5, so the step is 1.4 * 5 = 7. The length and the projection on the y axis are
    // both 7, which together mean that the step has no part in any other direction.
    EXPECT_NEAR(std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]), 7.0f, 1e-4f);
    EXPECT_NEAR(step[0] * a.placement[4] + step[1] * a.placement[5] + step[2] * a.placement[6], 7.0f, 1e-4f);

    const int font = f.td.res->textFont.getValue(texts[0]);
    EXPECT_EQ(std::wstring(f.td.res->fonts.getValue(font).name()), L"Arial");
    EXPECT_EQ(f.td.res->fonts.getValue(font).size, 10);
    EXPECT_EQ(f.td.res->fonts.getValue(font).charSet, 1);
    const int material = f.td.res->textMaterial.getValue(texts[1]);
    // Colour index 1 is (0, 0.5, 1, 1) in the fixture's table. The outline and the second text
    // share one material key, so a markup adds one material for all its geometry.
    const auto& colour = f.td.res->polylineMaterials.getValue(material).color;
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(f.td.res->polylineMaterial.getValue(listOf(f.td.pmi->pmiPolylines, key)[0]), material);

    // A colour index outside the table keeps the constructed colour.
    Fixture g(bvxtest::GeometryForm::Buffers);
    auto outside = markupWith(2, 0);
    // The table has two entries, so 7 lies well outside. Such a markup is still converted and gets
    // the colour of a freshly constructed material.
    outside->index = 7;
    const int k = g.file(outside);
    bvxpkg::convertMarkups(g.doc);
    const int m2 = g.td.res->polylineMaterial.getValue(listOf(g.td.pmi->pmiPolylines, k)[0]);
    const auto& kept = g.td.res->polylineMaterials.getValue(m2).color;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kept[i], bvxsg::PLMaterial().color[i]) << i;
}

TEST(MarkupConversion, ASecondSaveReplacesTheFirstWithoutRenumberingOthers)
{
    // The markup's geometry last in its columns: the second conversion removes it first.
    {
        Fixture f(bvxtest::GeometryForm::Buffers);
        auto m = markupWith(5, 10);
        m->m_texts.resize(1);
        const int key = f.file(m);
        bvxpkg::convertMarkups(f.doc);
        // Measured after the first conversion, which is allowed to add rows; the second has to
        // remove as many as it adds.
        const int primitives = f.td.res->polylinePrimitives.size();
        const int texts = f.td.res->texts.size();
        bvxpkg::convertMarkups(f.doc);
        // The outline and the two boxes of a 10-vertex shape. A conversion that appended without
        // removing would list six here.
        EXPECT_EQ(listOf(f.td.pmi->pmiPolylines, key).size(), 3u);
        EXPECT_EQ(listOf(f.td.pmi->pmiTexts, key).size(), 1u);
        EXPECT_EQ(f.td.res->polylinePrimitives.size(), primitives);
        EXPECT_EQ(f.td.res->texts.size(), texts);
    }
    // Two markups: the first one's geometry is no longer last when converted again. The
    // second markup's keys must still name its own primitives and texts.
    {
        Fixture f(bvxtest::GeometryForm::Buffers);
        // The outlines differ in length, 5 against 3 points, and one text is named, so that a key
        // pointing at the other markup's geometry shows up below.
        auto one = markupWith(5, 0), two = markupWith(3, 0);
        one->m_texts.resize(1);
        two->m_texts.resize(1);
        two->m_texts[0].set(L"second");
        const int k1 = f.file(one), k2 = f.file(two);
        // The second call removes the geometry of the first markup while that of the second still
        // follows it. Closing the gap by shifting rows would leave the second markup's keys
        // pointing at the wrong rows.
        bvxpkg::convertMarkups(f.doc);
        bvxpkg::convertMarkups(f.doc);
        EXPECT_EQ(listOf(f.td.pmi->pmiPolylines, k1).size(), 1u);
        EXPECT_EQ(listOf(f.td.pmi->pmiTexts, k1).size(), 1u);
        const std::vector<int> again = listOf(f.td.pmi->pmiTexts, k2);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(std::wstring(f.td.res->texts.getValue(again[0]).get()), L"second");
        for (int p : listOf(f.td.pmi->pmiPolylines, k2))
            EXPECT_EQ(f.td.res->polylinePrimitives.getValue(p).count, 3) << p;
        EXPECT_EQ(listOf(f.td.pmi->pmiPolylines, f.note).size(), 1u);
    }
}

// Saving again and again with markups leaves the open document as the first save left it: no
// font, vertex block, primitive or text more.
TEST(MarkupConversion, SavingAgainDoesNotGrowTheDocument)
{
    Fixture f(bvxtest::GeometryForm::Buffers);
    // Together the two markups cover boxes, several texts and geometry that is not last in its
    // column.
    auto one = markupWith(5, 10), two = markupWith(3, 0);
    one->m_texts.resize(1);
    two->m_texts.resize(2);
    two->m_texts[0].set(L"second");
    f.file(one);
    f.file(two);
    const auto sizes = [&f] {
        const bvxsg::SCSceneRes& r = *f.td.res;
        return std::vector<int>{r.fonts.size(),          r.vertexBuffers.size(), r.indexBuffers.size(),
                                r.polylinePrimitives.size(), r.texts.size(),     r.polylineMaterials.size()};
    };
    bvxpkg::convertMarkups(f.doc);
    // The baseline is taken after the first save, not before it, because that save adds the rows
    // that later ones must reuse.
    const std::vector<int> first = sizes();
    for (int save = 2; save <= 4; ++save) {
        bvxpkg::convertMarkups(f.doc);
        EXPECT_EQ(sizes(), first) << "save " << save;
    }
}

TEST(MarkupConversion, RecordFormCarriesTheOutlineAndTheFirstText)
{
    // The shape has vertices enough for two boxes and there are two texts, yet one line and one
    // text are expected: in record form the boxes and the second text are left out.
    Fixture f(bvxtest::GeometryForm::Records);
    auto m = markupWith(4, 10);
    m->m_texts.resize(2);
    m->m_texts[0].set(L"first");
    const int key = f.file(m);
    bvxpkg::convertMarkups(f.doc);
    const std::vector<int> lines = listOf(f.td.pmi->pmiPolylines, key);
    ASSERT_EQ(lines.size(), 1u);
    // Compares the pointers, so the table has to hold the markup's own polyline record and not a
    // copy.
    EXPECT_EQ(f.td.scene->polylines.getValue(lines[0]), m->m_polyline);
    const std::vector<int> texts = listOf(f.td.pmi->pmiTexts, key);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(std::wstring(f.td.scene->texts.getValue(texts[0]).get()), L"first");
    EXPECT_EQ(std::wstring(f.td.scene->fonts.getValue(f.td.scene->textFont.getValue(texts[0])).name()), L"Arial");
}

TEST(MarkupConversion, KeysOutsideTheTablesChangeNothing)
{
    Fixture f(bvxtest::GeometryForm::Buffers);
    const int primitives = f.td.res->polylinePrimitives.size();
    // Calls the single conversion directly with keys past the end and below zero; neither may add
    // a primitive or grow a column to fit.
    bvxpkg::markupToPmi(f.doc, *markupWith(3, 0), 99);
    bvxpkg::markupToPmi(f.doc, *markupWith(3, 0), -1);
    // A listed key without a markup is skipped.
    bvxglutils::pmicolumns::markupKeys(*f.td.pmi).insert(f.note);
    bvxpkg::convertMarkups(f.doc);
    EXPECT_EQ(f.td.res->polylinePrimitives.size(), primitives);
    EXPECT_EQ(listOf(f.td.pmi->pmiPolylines, f.note).size(), 1u);
}

// The texts of an annotation laid out in its plane (a tolerance frame's cells side by side)
// stay where they lie; a note's lines turn to face the camera one under the other.
TEST(MarkupConversion, LaidOutTextsKeepTheirFrames)
{
    // The same two cells are converted under both kinds, so the kind alone decides whether their
    // frames survive.
    for (const int kind : {4096 + 8, int(bvxgl::MeasureRT::MT_LINEAR)}) {
        Fixture f(bvxtest::GeometryForm::Buffers);
        auto m = markupWith(2, 0);
        m->type = static_cast<bvxgl::MeasureRT::MType>(kind);
        bvxsg::Text cell;
        cell.set(L"A");
        cell.height = 1.0f;
        cell.width = 1.0f;
        // An upright frame: the text runs along x and its y axis points along z. The first cell
        // starts at x = 2 and the next one, below, at x = 3, side by side.
        const float frame[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 2, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            cell.placement[i] = frame[i];
        bvxsg::Text next = cell;
        next.set(L"B");
        next.placement[12] = 3.0f;
        m->m_texts = {cell, next};
        const int key = f.file(m);
        bvxpkg::convertMarkups(f.doc);
        const std::vector<int> texts = listOf(f.td.pmi->pmiTexts, key);
        ASSERT_EQ(texts.size(), 2u) << kind;
        // The second text is the one to compare, because stacking lines under one another would
        // move it even if the first stayed in place.
        const bvxsg::Text& second = f.td.res->texts.getValue(texts[1]);
        bool same = true;
        for (int i = 0; i < 16; ++i)
            same = same && second.placement[i] == next.placement[i];
        EXPECT_EQ(same, kind != int(bvxgl::MeasureRT::MT_LINEAR)) << kind;
    }
}
