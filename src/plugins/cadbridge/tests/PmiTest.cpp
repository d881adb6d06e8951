// Markups, saved views with their sections, and attributes through the back end's importer on
// the test kit's synthetic models.
#include "AttributeManager.h"
#include "DelayImporter.h"
#include "ImporterDoc.h"
#include "MarkupPopulator.h"
#include "TestSupport.h"
#include "data/NULLDeleter.h"
#include "framework/SchemaOf.h"

#include "bvxcad/testing.h"
#include "data/PMIRecords.h"
#include "data/SCAttributes.h"
#include "data/SCFactory.h"
#include "data/Value.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using bvxcad::MarkupKind;
using bvxcad::MarkupPrim;
using bvxcad::testing::FakeKit;
using bvxcad::testing::ModelBuilder;

// Each test describes a model with ModelBuilder, passes it to open() and then checks the tables
// the importer filled. Nodes, records, primitives and texts are plain indices into those tables,
// so many checks follow one index from table to table.
class PmiTest : public ::testing::Test {
protected:
    // The importer gets a borrowed pointer to the kit member, so the fixture keeps ownership of
    // it. The kit is declared before the importer and is therefore built first and destroyed last;
    // swapping the two members would break that.
    PmiTest() : importer(bvxsg::borrowed(kit), L"/nowhere/Lang") { }

    // Registers the model in the fake kit under the path, then loads that same path through the
    // importer, so both uses must name the same file. Some tests drop the returned document and go
    // on reading through the shared pointers set here.
    std::shared_ptr<bvximp::IDocument> open(const std::wstring& path, std::shared_ptr<bvxcad::ModelFile const> model)
    {
        kit.addFile(std::filesystem::path(bvxsys::toUtf8(path)), std::move(model));
        std::shared_ptr<bvximp::IDocument> doc = importer.createDocument(bvxsg::createFactory(), path.c_str(), false);
        // An EXPECT, because the ASSERT macros need a function returning void. A failed load is
        // reported, but the lines below still run.
        EXPECT_EQ(doc->load(-1, -1, nullptr, &status), 0);
        pmi = bvx::schema<bvxsg::SCPmi>(*doc);
        res = bvx::schema<bvxsg::SCSceneRes>(*doc);
        attributes = bvx::schema<bvxsg::SCAttributes>(*doc);
        return doc;
    }

    // The node's attributes by name.
    std::multimap<std::wstring, std::wstring> attributesOf(int node) const
    {
        std::multimap<std::wstring, std::wstring> out;
        // The owners table can be shorter than the number of nodes, since a node without
        // attributes need not have a slot. Such a node gives an empty map instead of a read past
        // the end.
        if (node < 0 || node >= attributes->owners.size())
            return out;
        // The owners table holds a list of keys for a node, and each key indexes the attribute
        // table. The multimap keeps repeated names apart, so a test can tell one "Supplier" from
        // two.
        for (int key : attributes->owners.getValue(node)) {
            const auto& v = attributes->attributes.getValue(key);
            out.emplace(v->key(), v->get().get());
        }
        return out;
    }

    static MarkupPrim prim(MarkupPrim::Kind kind, std::vector<bvxcad::Vec3> points = {})
    {
        MarkupPrim p;
        p.kind = kind;
        p.points = std::move(points);
        return p;
    }

    // Declaration order matters here: the importer's constructor argument refers to the kit.
    FakeKit kit;
    bvxcadbridge::DelayImporter importer;
    cbtest::RecordingStatus status;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCAttributes> attributes;
};

TEST(PmiTypes, EveryMarkupKindHasItsType)
{
    // Two kinds may share a type, as Datum and DatumTarget do with 5, and kinds without a type of
    // their own give -1.
    const std::pair<MarkupKind, int> rows[] = {
        {MarkupKind::Text, 0},      {MarkupKind::Balloon, 2},        {MarkupKind::Datum, 5},
        {MarkupKind::DatumTarget, 5}, {MarkupKind::Tolerance, 4},    {MarkupKind::Roughness, 10},
        {MarkupKind::Dimension, 3}, {MarkupKind::Locator, 11},       {MarkupKind::MeasurementPoint, 9},
        {MarkupKind::Fastener, -1}, {MarkupKind::SpotWeld, 7},       {MarkupKind::LineWeld, 6},
        {MarkupKind::Other, -1},
    };
    // The kind's number is streamed into the message so that a failure names its row.
    for (const auto& [kind, type] : rows)
        EXPECT_EQ(bvxcadbridge::pmiTypeOf(kind), type) << static_cast<int>(kind);
}

TEST(AttributeManager, QueueFlushCopyAndTheFirstModelsTexts)
{
    auto table = std::make_shared<bvxsg::SCAttributes>();
    bvxcadbridge::AttributeManager m(table);
    // Nothing has been queued yet, so a flush must leave the table empty.
    m.flush(0);
    EXPECT_EQ(table->attributes.size(), 0);
    m.setModelFile(nullptr);   // queues "Unit" and "Modeler" with the (still empty) texts
    m.flush(0);
    m.flush(1);                // the queue stays: written twice
    // Two queued attributes flushed to two nodes give 2 x 2 = 4 records; flushing writes the queue
    // without emptying it.
    ASSERT_EQ(table->attributes.size(), 4);
    EXPECT_STREQ(table->attributes.getValue(0)->key(), L"Unit");
    EXPECT_STREQ(table->attributes.getValue(0)->get().get(), L"");
    m.clear();
    bvxcad::ModelFile inch, mm;
    inch.modeller = bvxcad::Modeller::Parasolid;
    inch.unitMm = 25.4;
    inch.unitFromFile = true;
    mm.unitFromFile = true;
    m.setModelFile(&inch);
    m.setModelFile(&mm);       // the first model's texts stay
    EXPECT_EQ(m.unitName(), L"Inches");
    EXPECT_EQ(m.unitAbbreviation(), L"in");
    EXPECT_EQ(m.modellerName(), L"Parasolid");
    // The key lists are compared, so node 5 must refer to the very records that node 1 refers to.
    m.copyAttributes(1, 5);
    EXPECT_EQ(table->owners.getValue(5), table->owners.getValue(1));
    // Node 9 has no attributes. A size of at most 6 covers nodes 0 to 5, which shows that no slot
    // was made for node 6.
    m.copyAttributes(9, 6);    // nothing to copy
    EXPECT_LE(table->owners.size(), 6);

    // Numbers with five decimals, more for small ones; zero has no minus sign.
    m.clear();
    // Counting starts from the present size because earlier records may still be in the table.
    // Exactly three new ones also proves that clear() dropped the queued "Unit" and "Modeler".
    const int before = table->attributes.size();
    // With five decimals this value would read as -0.00000 and lose its size, so it is expected as
    // -1e-7. The next two cover an ordinary negative number and a negative zero.
    m.addNumber(L"Gravity Center : X", -0.0000001, L"mm");
    m.addNumber(L"Gravity Center : Y", -10.0, L"mm");
    m.addNumber(L"Gravity Center : Z", -0.0, L"mm");
    m.flush(7);
    ASSERT_EQ(table->attributes.size(), before + 3);
    EXPECT_STREQ(table->attributes.getValue(before)->get().get(), L"-1e-7 mm");
    EXPECT_STREQ(table->attributes.getValue(before + 1)->get().get(), L"-10.00000 mm");
    EXPECT_STREQ(table->attributes.getValue(before + 2)->get().get(), L"0.00000 mm");
}

TEST_F(PmiTest, MarkupBecomesTessellatedPmiWithGeometryAndLinks)
{
    ModelBuilder b(bvxcad::Modeller::Step, 1.0, true);   // millimetres: scale 0.001
    bvxcad::Occurrence& root = b.root("Part");
    bvxcad::PartDefinition& part = b.part(root);
    bvxcad::RepItem& body = b.item(part, bvxcad::ItemKind::Brep);
    b.box(body, {0, 0, 0}, {10, 20, 30});
    const std::uint16_t red = b.colour({1, 0, 0});
    b.graphics().fonts.push_back({"Sans", "/fonts/sans.ttf"});

    bvxcad::Markup& dim = b.markup(MarkupKind::Dimension, "Length");
    MarkupPrim line = prim(MarkupPrim::Polyline, {{0, -5, 0}, {10, -5, 0}});
    // The leader further down gets no colour, so the two polylines test both the explicit colour
    // and the default one.
    line.colour = red;
    dim.prims.push_back(line);
    dim.prims.push_back(prim(MarkupPrim::Triangles, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    MarkupPrim cone = prim(MarkupPrim::Cone);
    cone.coneR = 1;
    cone.coneH = 3;
    cone.anchored = true;
    cone.anchor = {10, -5, 0};
    dim.prims.push_back(cone);
    MarkupPrim label = prim(MarkupPrim::Text);
    label.text = "10 \u00b10.1";
    label.width = 12;
    label.height = 3.5;
    // Index into the fonts list, where "Sans" was added as the first entry.
    label.font = 0;
    // Element 12 is the x translation of the matrix, so it has to be scaled like a point: 5 mm
    // becomes 0.005.
    label.matrix[12] = 5;   // at x = 5 mm
    dim.prims.push_back(label);
    // A link names the body and then either a face or an edge. These two and the leader's link to
    // a second face should give two faces and one edge in the record.
    dim.links.push_back({&body, &body.brep->faces[0], nullptr});
    dim.links.push_back({&body, nullptr, &body.brep->edges[0]});
    // Leaders: their own points and links.
    dim.leaders.push_back({{prim(MarkupPrim::Polyline, {{10, -5, 0}, {10, 0, 0}})}, {{&body, &body.brep->faces[1], nullptr}}});
    // This kind maps to type -1, and its record is expected under the name "Mark-up" in place of
    // the name given here.
    bvxcad::Markup& odd = b.markup(MarkupKind::Fastener, "Named anyway");
    odd.prims.push_back(prim(MarkupPrim::Polyline, {{0, 0, 0}, {0, 0, 1}}));
    // It gets no primitives, so it must not produce a record even though an annotation refers to
    // it.
    bvxcad::Markup& empty = b.markup(MarkupKind::Text, "Nothing");

    // Items nested in sets; a reference is skipped; the same markup twice under one node once.
    bvxcad::Annotation& set = b.annotation(bvxcad::Annotation::Set);
    bvxcad::Annotation& inner = b.annotation(bvxcad::Annotation::Set);
    bvxcad::Annotation& item = b.annotation(bvxcad::Annotation::Item);
    item.markup = &dim;
    bvxcad::Annotation& again = b.annotation(bvxcad::Annotation::Item);
    again.markup = &dim;
    bvxcad::Annotation& oddItem = b.annotation(bvxcad::Annotation::Item);
    oddItem.markup = &odd;
    bvxcad::Annotation& emptyItem = b.annotation(bvxcad::Annotation::Item);
    emptyItem.markup = &empty;
    bvxcad::Annotation& reference = b.annotation(bvxcad::Annotation::Reference);
    inner.children = {&item, &reference};
    // The walk meets the length markup first inside the inner set, then again through the second
    // item. That fixes the order: the length is record 0, the fastener record 1.
    set.children = {&inner, &again, &oddItem, &emptyItem};
    part.annotations.push_back(&set);
    auto doc = open(L"/m/pmi.step", b.build());

    ASSERT_EQ(pmi->pmis.size(), 2);   // the length and the fastener; the empty markup adds nothing
    const auto& length = *pmi->pmis.getValue(0);
    EXPECT_EQ(length.type(), 3);
    EXPECT_STREQ(length.name(), L"Length");
    EXPECT_STREQ(pmi->pmis.getValue(1)->name(), L"Mark-up");
    EXPECT_EQ(pmi->pmis.getValue(1)->type(), -1);
    // The part hangs on the root, which is node 0. The link is checked both ways, from node to
    // records and from record to node.
    EXPECT_EQ(pmi->nodePmis.getValue(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(pmi->pmiNode.getValue(0), 0);

    // Two polylines (the line and the leader) in metres, the red one red.
    const std::vector<int> lines = pmi->pmiPolylines.getValue(0);
    // An ASSERT, since the lines below index into this list. The markup's own line comes first and
    // the leader's second.
    ASSERT_EQ(lines.size(), 2u);
    const bvxsg::PrimitiveInfo& first = res->polylinePrimitives.getValue(lines[0]);
    EXPECT_EQ(first.mode, bvxsg::PrimitiveInfo::MODE_LINE_STRIP);
    EXPECT_EQ(first.count, 2);
    EXPECT_FLOAT_EQ(res->polylineMaterials.getValue(res->polylineMaterial.getValue(lines[0])).color[0], 1.0f);
    EXPECT_FLOAT_EQ(res->polylineMaterials.getValue(res->polylineMaterial.getValue(lines[0])).color[1], 0.0f);
    // Without a colour: the markup yellow.
    const auto& leaderColour = res->polylineMaterials.getValue(res->polylineMaterial.getValue(lines[1])).color;
    // Green tells the default yellow from the red above: both have no blue, but red has no green
    // either.
    EXPECT_FLOAT_EQ(leaderColour[1], 1.0f);
    EXPECT_FLOAT_EQ(leaderColour[2], 0.0f);
    // Triangles and a closed cone fan facing the screen at its anchor.
    const std::vector<int> meshes = pmi->pmiMeshes.getValue(0);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(res->meshPrimitives.getValue(meshes[0]).mode, bvxsg::PrimitiveInfo::MODE_TRIANGLES);
    const bvxsg::PrimitiveInfo& fan = res->meshPrimitives.getValue(meshes[1]);
    EXPECT_EQ(fan.mode, bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN);
    // A triangle fan of n points draws n - 2 triangles, so 74 points make 72.
    EXPECT_EQ(fan.count, 74);
    EXPECT_EQ(fan.flags, bvxsg::PrimitiveInfo::FACES_SCREEN);
    // The anchor's x of 10 mm times 0.001 gives 0.01.
    EXPECT_FLOAT_EQ(fan.origin[0], 0.01f);
    // The text with its font, in metres.
    ASSERT_EQ(pmi->pmiTexts.getValue(0).size(), 1u);
    const int t = pmi->pmiTexts.getValue(0)[0];
    EXPECT_STREQ(res->texts.getValue(t).get(), L"10 \u00b10.1");
    EXPECT_FLOAT_EQ(res->texts.getValue(t).height, 0.0035f);
    EXPECT_FLOAT_EQ(res->texts.getValue(t).placement[12], 0.005f);
    const int font = res->textFont.getValue(t);
    ASSERT_GE(font, 0);
    EXPECT_STREQ(res->fonts.getValue(font).name(), L"Sans");
    // The reverse table must list the text under its font as well.
    EXPECT_EQ(res->fontTexts.getValue(font), std::vector<int>{t});
    // Faces from the markup and its leader, the edge; and a box.
    EXPECT_EQ(pmi->pmiFaces.getValue(0).size(), 2u);
    EXPECT_EQ(pmi->pmiEdges.getValue(0).size(), 1u);
    const int box = pmi->pmiBox.getValue(0);
    // The index is checked before it is used to read the box.
    ASSERT_GE(box, 0);
    EXPECT_TRUE(pmi->boxes.getValue(box).valid);
}

TEST_F(PmiTest, MarkupOfASharedPartGivesOneRecordPerNodeOverOneGeometry)
{
    ModelBuilder b(bvxcad::Modeller::Step, 1.0, true);
    bvxcad::Occurrence& root = b.root("Assembly");
    // A prototype is placed through instances. The root is node 0 and the two pins become nodes 1
    // and 2, both using this one part.
    bvxcad::Occurrence& pin = b.prototype("Pin");
    bvxcad::PartDefinition& part = b.part(pin);
    b.box(b.item(part, bvxcad::ItemKind::Brep), {0, 0, 0}, {1, 1, 1});
    bvxcad::Markup& note = b.markup(MarkupKind::Text, "Note");
    note.prims.push_back(prim(MarkupPrim::Polyline, {{0, 0, 0}, {1, 0, 0}}));
    bvxcad::Annotation& item = b.annotation(bvxcad::Annotation::Item);
    item.markup = &note;
    part.annotations.push_back(&item);
    b.instance(root, pin, "Pin 1");
    b.instance(root, pin, "Pin 2");
    open(L"/m/pins.step", b.build());
    ASSERT_EQ(pmi->pmis.size(), 2);
    EXPECT_EQ(pmi->pmiNode.getValue(0), 1);
    EXPECT_EQ(pmi->pmiNode.getValue(1), 2);
    // Equal index lists mean that both records point at the same polyline, not at two copies of
    // it.
    EXPECT_EQ(pmi->pmiPolylines.getValue(0), pmi->pmiPolylines.getValue(1));
    EXPECT_EQ(res->polylinePrimitives.size(), 12 + 1);   // the box edges once, the note once
}

TEST_F(PmiTest, ViewsGetCamerasSectionsAndTheirMarkups)
{
    ModelBuilder b(bvxcad::Modeller::Step, 1.0, true);
    bvxcad::Occurrence& root = b.root("Part");
    bvxcad::PartDefinition& part = b.part(root);
    b.box(b.item(part, bvxcad::ItemKind::Brep), {0, 0, 0}, {10, 10, 10});
    bvxcad::Markup& note = b.markup(MarkupKind::Text, "Note");
    note.prims.push_back(prim(MarkupPrim::Polyline, {{0, 0, 0}, {1, 0, 0}}));
    bvxcad::Annotation& item = b.annotation(bvxcad::Annotation::Item);
    item.markup = &note;
    part.annotations.push_back(&item);

    bvxcad::ModelView& front = b.view("Front");
    front.hasDisplay = front.hasCamera = true;
    front.eye = {10, 0, 0};
    front.target = {0, 0, 0};
    front.up = {0, 0, 1};
    // Each clip is a point and a normal. The first normal has length 2 on purpose: it must come
    // out as unit length and reversed, (0, 0, 2) becoming (0, 0, -1).
    front.clips = {{{1, 0, 0}, {0, 0, 2}}, {{0, 5, 0}, {0, 1, 0}}};
    front.annotations = {&item};
    bvxcad::ModelView& unnamed = b.view("");
    unnamed.hasDisplay = true;
    // This clip must not produce a section either, which the count of one section below confirms.
    unnamed.clips = {{{0, 0, 0}, {1, 0, 0}}};
    unnamed.annotations = {&item};
    // With neither display nor camera it still becomes a view, but with flag 0.
    bvxcad::ModelView& bare = b.view("Bare");
    bvxcad::ModelView& fallback = b.view("Default");
    fallback.isDefault = true;
    bvxcad::ModelView& flat = b.view("Flat cut");
    flat.hasDisplay = true;
    // A zero vector cannot be brought to unit length, so the view is kept while its clip is
    // dropped.
    flat.clips = {{{0, 0, 0}, {0, 0, 0}}};   // a plane without a direction
    part.views = {&front, &unnamed, &bare, &fallback};
    // This view belongs to the occurrence, not to the part, and ends up last among the node's
    // views.
    root.views = {&flat};
    open(L"/m/views.step", b.build());

    // Front, Bare and Flat cut; the unnamed view and the default view without display make none.
    ASSERT_EQ(pmi->views.size(), 3);
    const bvxsg::View& v = *pmi->views.getValue(0);
    EXPECT_STREQ(v.name(), L"Front");
    EXPECT_EQ(v.viewFlag, 1);
    EXPECT_FLOAT_EQ(v.cameraPoint1[0], 0.01f);
    EXPECT_FLOAT_EQ(v.cameraPoint2[0], 0.0f);
    EXPECT_FLOAT_EQ(v.up[2], 1.0f);   // not scaled
    EXPECT_EQ(pmi->viewNode.getValue(0), 0);
    EXPECT_EQ(pmi->nodeViews.getValue(0), (std::vector<int>{0, 1, 2}));
    // One section from the first of the two planes: normal turned and unit, point in metres.
    ASSERT_EQ(pmi->sections.size(), 1);
    const bvxsg::Section& s = *pmi->sections.getValue(0);
    EXPECT_STREQ(s.name(), L"Section_0");
    EXPECT_FLOAT_EQ(s.planeNormal[2], -1.0f);
    EXPECT_FLOAT_EQ(s.planePoint[0], 0.001f);
    EXPECT_EQ(s.sectionFlag1, 1);
    EXPECT_EQ(s.sectionFlag2, 1);
    EXPECT_EQ(pmi->viewLists2.getValue(0), std::vector<int>{0});
    // The view shows the markup's record and its section record.
    const std::vector<int> shown = pmi->viewPmis.getValue(0);
    // Sections have PMI records too, so the view lists the note's record 0 followed by the record
    // of its section.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(pmi->pmis.getValue(shown[1])->type(), bvxsg::PMI::PMI_SECTION);

    const bvxsg::View& b2 = *pmi->views.getValue(1);
    EXPECT_STREQ(b2.name(), L"Bare");
    EXPECT_EQ(b2.viewFlag, 0);
    EXPECT_FLOAT_EQ(b2.up[1], 0.0f);
    EXPECT_STREQ(pmi->views.getValue(2)->name(), L"Flat cut");
    EXPECT_EQ(pmi->sections.size(), 1);   // no section for the plane without a direction
}

TEST_F(PmiTest, AttributesOfTheModelItsNodesAndBodies)
{
    // A unit of 25.4 mm is what makes the "Unit" attribute read "Inches" below.
    ModelBuilder b(bvxcad::Modeller::Step, 25.4, true);
    bvxcad::Occurrence& root = b.root("Assembly");
    // The root's list covers a repeated name, where the first value wins, an empty text, which is
    // left out, and an attribute with two values, of which the first is written. The integer 3 is
    // formatted like a real number and ends in a space because no unit follows it.
    root.attributes = {{"Supplier", {{bvxcad::AttrValue::Text, 0, 0, "ACME"}}},
                       {"Supplier", {{bvxcad::AttrValue::Text, 0, 0, "Other"}}},
                       {"Empty", {{bvxcad::AttrValue::Text, 0, 0, ""}}},
                       {"Revision", {{bvxcad::AttrValue::Int, 3, 0, {}}, {bvxcad::AttrValue::Int, 4, 0, {}}}}};
    bvxcad::Occurrence& child = b.child(root, "Bracket");
    bvxcad::PartDefinition& part = b.part(child);
    part.attributes = {{"DENSITY", {{bvxcad::AttrValue::Real, 0, 7.85, {}}}},
                       {"Density2", {{bvxcad::AttrValue::Real, 0, 1e300, {}}}}};
    bvxcad::RepItem& body = b.item(part, bvxcad::ItemKind::Brep);
    b.box(body, {0, 0, 0}, {1, 1, 1});
    // The body's attributes are expected on node 1, together with those of the part that holds it.
    body.attributes = {{"Finish", {{bvxcad::AttrValue::Text, 0, 0, "Anodised"}}}};
    open(L"/m/attributes.step", b.build());

    const auto top = attributesOf(0);
    ASSERT_EQ(top.count(L"Supplier"), 1u);
    EXPECT_EQ(top.find(L"Supplier")->second, L"ACME");
    EXPECT_EQ(top.count(L"Empty"), 0u);
    EXPECT_EQ(top.find(L"Revision")->second, L"3.00000 ");
    // "Unit" and "Modeler" go with the first node whose attributes are written: the sons come
    // before their parent.
    EXPECT_EQ(top.count(L"Unit"), 0u);
    const auto bracket = attributesOf(1);
    ASSERT_EQ(bracket.count(L"Unit"), 1u);
    EXPECT_EQ(bracket.find(L"Unit")->second, L"Inches");
    EXPECT_EQ(bracket.find(L"Modeler")->second, L"Step");
    EXPECT_EQ(bracket.find(L"DENSITY")->second, L"7.85000 g/cm\u00b3");
    // A huge value prints whole, without units.
    const std::wstring huge = bracket.find(L"Density2")->second;
    // 1e300 has 301 digits before the decimal point, so a shortened or exponent form would fail
    // here.
    EXPECT_GT(huge.size(), 300u);
    EXPECT_EQ(huge.back(), L' ');
    EXPECT_EQ(bracket.find(L"Finish")->second, L"Anodised");
    for (int key = 0; key < attributes->attributes.size(); ++key)
        EXPECT_EQ(attributes->flags.getValue(key), bvxsg::SCAttributes::FLAG_MODEL);
}

} // namespace
