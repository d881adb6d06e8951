// The GD&T annotation entities with their dialogs answered by the test, in both geometry forms:
// what each files (texts, cells, circles, symbol), the PMI's links and rows, and what makes
// nothing.
#include "GdtTestSupport.h"

#include "data/PMIRecords.h"
#include "data/SCSceneTopo.h"
#include "rendertools/PmiColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace bvxmarkup;
using namespace markuptest;
using namespace bvxglutils::vec;

namespace {

const bvxtest::GeometryForm kForms[] = {bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers};

struct Scene
{
    explicit Scene(bvxtest::GeometryForm form, float size = 0.1f) : d(makeDoc(form, 400, 300, size)), s(size)
    {
        f = topFrame(d, s);
        note = std::make_shared<ScriptedDialog>();
        gdt = std::make_shared<ScriptedGdtDialogs>();
    }
    std::shared_ptr<IMarkup> make(int kind, const V3& anchor) const
    {
        std::shared_ptr<IMarkup> e;
        createMarkupEntity(e, nullptr, d.doc, anchor, f.plane, &kind, 0, EntityDialogs{note, gdt});
        return e;
    }
    int withLeader(int kind, const V3& p, const Pick& pick = makePick(PICK_FACE, 0)) const
    {
        auto leader = std::dynamic_pointer_cast<IMarkupLeader>(make(kind, f.anchor));
        EXPECT_TRUE(leader);
        return leader ? leader->createWithLeader(0, 0, DialogPoint{10, 20}, DialogLimits{0, 0, 800, 600}, p, f.at(p), pick)
                      : -1;
    }
    float u() const { return modelRadius(d.doc) / 25.0f; }

    Doc d;
    float s;
    Frame f;
    std::shared_ptr<ScriptedDialog> note;
    std::shared_ptr<ScriptedGdtDialogs> gdt;
};

V3 origin(const bvxsg::Text& t) { return V3(t.placement[12], t.placement[13], t.placement[14]); }

} // namespace

TEST(GdtEntities, BalloonTextsAndCircle)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* size;
        float leader;                      // leader length in model radii
        std::vector<std::wstring> texts;   // as filed
        float radius;                      // circle radius in u
    };
    const Case cases[] = {
        {L"7", L"10", 0.5f, {L"7"}, 1.5f},            // D = max(u, 2u) = 2u
        {L"1\n\n2", L"10", 0.5f, {L"2", L"1"}, 2.25f},  // two lines: D = 3u
        {L"7", L"20", 0.5f, {L"7"}, 3.0f},            // size 20 doubles h
        {L"7", L"10", 0.001f, {L"7"}, 1.5f},          // a leader shorter than R / 100 keeps its circle
    };
    for (auto form : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName(form)) + " " + std::to_string(&c - cases));
            Scene t(form);
            const float R = modelRadius(t.d.doc);
            const V3 p = t.f.anchor + normalized(t.f.x * 3.0f + t.f.y) * (c.leader * R);
            t.note->ok(c.text, L"B1", c.size);
            const int k = t.withLeader(ENTITY_BALLOON, p);
            ASSERT_NE(k, -1);
            ASSERT_EQ(t.note->requests.size(), 1u);
            EXPECT_EQ(t.note->requests[0].name, L"Balloon (0)");
            EXPECT_TRUE(t.note->requests[0].onScreen);
            EXPECT_EQ(t.note->requests[0].point.x, 10);

            const Filed filed = filedOf(t.d, k);
            ASSERT_EQ(filed.texts.size(), c.texts.size());
            const float h = std::stof(c.size) / 10.0f * t.u();
            for (std::size_t i = 0; i < c.texts.size(); ++i) {
                EXPECT_EQ(std::wstring(filed.texts[i].get()), c.texts[i]);
                EXPECT_NEAR(filed.texts[i].height, h, 1e-6f);
            }
            // Leader, circle, arrow head; the circle passes through the leader's end.
            ASSERT_EQ(filed.runs.size(), 3u);
            EXPECT_EQ(filed.runs[0].size(), 3u);
            const auto& circle = filed.runs[1];
            EXPECT_GE(circle.size(), 17u);
            EXPECT_LE(circle.size(), 1025u);
            const V3 centre = p + t.f.x * (c.radius * t.u());
            for (const V3& q : circle)
                EXPECT_NEAR(distance(q, centre), c.radius * t.u(), 1e-5f);
            EXPECT_NEAR(distance(filed.runs[2].front(), t.f.anchor), 0.0f, 1e-6f);
        }
}

TEST(GdtEntities, BalloonLeftOfItsAnchorAndLongLeaders)
{
    Scene t(bvxtest::GeometryForm::Records);
    const float R = modelRadius(t.d.doc);
    // Left of the anchor the circle lies left of the leader's end.
    t.note->ok(L"7", L"B", L"10");
    const V3 left = t.f.anchor - t.f.x * (0.5f * R);
    const Filed a = filedOf(t.d, t.withLeader(ENTITY_BALLOON, left));
    ASSERT_EQ(a.runs.size(), 3u);
    for (const V3& q : a.runs[1])
        EXPECT_LE(dot(q - left, t.f.x), 1e-6f);
    // A leader of 700 radii would wrap a 16-bit count; it keeps 1024 segments.
    t.note->ok(L"7", L"B", L"10");
    const Filed b = filedOf(t.d, t.withLeader(ENTITY_BALLOON, t.f.anchor + t.f.x * (700 * R)));
    ASSERT_EQ(b.runs.size(), 3u);
    EXPECT_EQ(b.runs[1].size(), 1025u);
}

TEST(GdtEntities, DatumFeatureSymbolOnAFace)
{
    // u = 2: a cube whose bounding sphere has radius 50.
    const float side = 100.0f / std::sqrt(3.0f);
    for (auto form : kForms) {
        SCOPED_TRACE(formName(form));
        Scene t(form, side);
        ASSERT_NEAR(t.u(), 2.0f, 1e-4f);
        t.gdt->feature(L"A", L"Datum_Tag_A");
        auto e = t.make(ENTITY_DATUM_FEATURE, t.f.anchor);
        const int k = e->create(DialogPoint{}, DialogLimits{}, makePick(PICK_FACE, 0));
        ASSERT_NE(k, -1);
        EXPECT_EQ(std::wstring(t.d.td.pmi->pmis.getValue(k)->name()), L"Datum_Tag_A");
        const Filed filed = filedOf(t.d, k);
        ASSERT_EQ(filed.runs.size(), 2u);
        ASSERT_EQ(filed.runs[1].size(), 7u);   // P3 P4 P5 P6 P7 P8 P4
        const auto& r = filed.runs[1];
        const V3 Z(0, 0, 1);
        EXPECT_NEAR(dot(r[1] - t.f.anchor, Z), 3.4641f, 1e-3f);   // lower edge above the face
        EXPECT_NEAR(distance(r[2], r[5]), 4.0f, 1e-4f);            // box width
        EXPECT_NEAR(distance(r[2], r[3]), 3.4641f, 1e-3f);         // box height
        EXPECT_NEAR(distance(filed.runs[0][0], filed.runs[0][1]), 2.0f, 1e-4f);   // triangle base 2s
        ASSERT_EQ(filed.texts.size(), 1u);
        const auto& m = filed.texts[0].placement;
        const V3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
        EXPECT_NEAR(dot(c0, cross(c1, c2)), 1.0f, 1e-4f);   // a proper frame, not X, Z, Z
        EXPECT_NEAR(filed.texts[0].height, 2.0f, 1e-5f);
        EXPECT_NEAR(filed.texts[0].width, 2.0f, 1e-5f);
    }
}

TEST(GdtEntities, DatumFeatureOnlyOnATopologyFace)
{
    // Not a face, no pick, a row beyond the table, or a mesh-only model: no dialog, nothing.
    struct Case
    {
        Pick pick;
        bool meshOnly;
    };
    const Case cases[] = {{makePick(PICK_EDGE, 0), false}, {makePick(PICK_FACE, -1), false},
                          {makePick(PICK_FACE, 999), false}, {makePick(PICK_FACE, 0), true}};
    for (auto form : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName(form)) + " " + std::to_string(&c - cases));
            Scene t(form);
            if (c.meshOnly) {
                bvxtest::DocumentBuilder b(form);
                const int root = b.addNode(L"Root");
                b.setBox(root, V3(0, 0, 0), V3(1, 1, 1));
                b.addTriangleStrip(root, {V3(0, 0, 1), V3(1, 0, 1), V3(0, 1, 1), V3(1, 1, 1)}, -1,
                                   b.addMaterial(1, 1, 1));
                t.d.td = b.build();
                t.d.doc = std::make_shared<bvx::DocumentImpl>();
                for (const auto& entry : t.d.td.schemas)
                    t.d.doc->setSchema(entry.first, entry.second);
                t.d.doc->setSchema(t.d.renderer->type(), t.d.renderer);
                if (t.d.td.scene)
                    bvxsgutils::DataTools::populateRuntime(t.d.td.scene, t.d.td.topo, t.d.td.pmi, t.d.td.rt, root, -1);
                else
                    bvxsgutils::DataTools::populateRuntime(t.d.td.res, t.d.td.topo, t.d.td.pmi, t.d.td.rt, root, -1);
                ASSERT_GT(t.d.td.rt->mesh.rows.size(), 0);
            }
            t.gdt->feature(L"A", L"Datum_Tag_A");
            const int pmis = t.d.td.pmi->pmis.size();
            EXPECT_EQ(t.make(ENTITY_DATUM_FEATURE, t.f.anchor)->create(DialogPoint{}, DialogLimits{}, c.pick), -1);
            EXPECT_EQ(t.gdt->opened, 0);
            EXPECT_EQ(t.d.td.pmi->pmis.size(), pmis);
        }
}

TEST(GdtEntities, DatumTargetTexts)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::wstring> texts;
    };
    const Case cases[] = {
        {L"0.0\nA", {L"0.0", L"A"}},
        {L"\u23000.5\nB", {L"\u23000.5", L"B"}},
        {L"\nC", {L"C"}},   // tolerance cleared, no symbol: the letter alone
    };
    for (auto form : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName(form)) + " " + std::to_string(&c - cases));
            Scene t(form);
            t.gdt->target(c.text, c.texts.back());
            const V3 p = t.f.anchor + t.f.x * (0.4f * t.s);
            const int k = t.withLeader(ENTITY_DATUM_TARGET, p);
            ASSERT_NE(k, -1);
            EXPECT_EQ(std::wstring(t.d.td.pmi->pmis.getValue(k)->name()), L"Datum_Tag_" + c.texts.back());
            const Filed filed = filedOf(t.d, k);
            ASSERT_EQ(filed.texts.size(), c.texts.size());
            for (std::size_t i = 0; i < c.texts.size(); ++i) {
                EXPECT_EQ(std::wstring(filed.texts[i].get()), c.texts[i]);
                EXPECT_NEAR(filed.texts[i].height, t.u(), 1e-6f);
            }
            // Leader, circle, the horizontal diameter from the far end back to p, arrow head.
            ASSERT_EQ(filed.runs.size(), 4u);
            const auto& diameter = filed.runs[2];
            ASSERT_EQ(diameter.size(), 2u);
            EXPECT_NEAR(distance(diameter[1], p), 0.0f, 1e-6f);
            const V3 centre = (diameter[0] + diameter[1]) / 2.0f;
            for (const V3& q : filed.runs[1])
                EXPECT_NEAR(distance(q, centre), distance(diameter[0], diameter[1]) / 2.0f, 1e-5f);
        }
}

TEST(GdtEntities, FeatureControlFrameCells)
{
    const std::wstring frame = L"\u2316\n\u23000.1\n\nA\n\n\n";
    for (auto form : kForms)
        for (bool right : {true, false})
            for (const wchar_t* size : {L"10", L"20"}) {
                SCOPED_TRACE(std::string(formName(form)) + (right ? " right " : " left ") +
                             std::to_string(std::stoi(size)));
                Scene t(form);
                t.gdt->frame(frame, size);
                const V3 p = t.f.anchor + t.f.x * ((right ? 0.4f : -0.4f) * t.s) + t.f.y * (0.2f * t.s);
                const int k = t.withLeader(ENTITY_FEATURE_CF, p);
                ASSERT_NE(k, -1);
                EXPECT_EQ(t.gdt->gtolNames.at(0), L"FeatureCF (0)");
                const float h = t.u() * std::stof(size) / 10.0f;
                const Filed filed = filedOf(t.d, k);
                // Left of the anchor the cells run from the leader's end to the left, A nearest.
                const std::vector<std::wstring> texts =
                    right ? std::vector<std::wstring>{L"\u2316", L"\u23000.1", L"A"}
                          : std::vector<std::wstring>{L"A", L"\u23000.1", L"\u2316"};
                const float widths[] = {1, 4, 1};   // in h, either way
                ASSERT_EQ(filed.texts.size(), 3u);
                // Leader climbing the first side, arrow head, three cells.
                ASSERT_EQ(filed.runs.size(), 5u);
                ASSERT_EQ(filed.runs[0].size(), 4u);
                EXPECT_NEAR(distance(filed.runs[0][3], p + t.f.y * (1.5f * h)), 0.0f, 1e-6f);
                V3 P = p;
                for (std::size_t i = 0; i < 3; ++i) {
                    EXPECT_EQ(std::wstring(filed.texts[i].get()), texts[i]);
                    EXPECT_NEAR(filed.texts[i].width, widths[i] * h, 1e-6f);
                    const auto& cell = filed.runs[2 + i];
                    ASSERT_EQ(cell.size(), 4u);
                    EXPECT_NEAR(distance(cell[0], P), 0.0f, 1e-6f);
                    EXPECT_NEAR(dot(cell[1] - cell[0], t.f.x), (right ? 1 : -1) * widths[i] * h, 1e-6f);
                    EXPECT_NEAR(distance(cell[2], cell[1]), 1.5f * h, 1e-6f);
                    // The text starts at its cell's left edge.
                    const float left = std::min(dot(cell[0], t.f.x), dot(cell[1], t.f.x));
                    EXPECT_NEAR(dot(origin(filed.texts[i]), t.f.x), left, 1e-6f);
                    P = cell[1];
                }
            }
}

TEST(GdtEntities, PmiLinksHierarchyAndRows)
{
    struct Case
    {
        Pick pick;
        bool face, edge;
    };
    for (auto form : kForms) {
        Scene probe(form);
        const int faceRow = 0, edgeRow = 0;
        ASSERT_GT(probe.d.td.rt->mesh.rows.size(), faceRow);
        ASSERT_GT(probe.d.td.rt->polyline.rows.size(), edgeRow);
        const Case cases[] = {{makePick(PICK_FACE, faceRow), true, false},
                              {makePick(PICK_EDGE, edgeRow), false, true},
                              {makePick(PICK_FACE, 12345), false, false},
                              {makePick(PICK_POINT, 0), false, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName(form)) + " " + std::to_string(&c - cases));
            Scene t(form);
            const int textRows = t.d.td.rt->text.rows.size();
            t.gdt->frame(L"\u2225\n0.2\n\n\n\n\n");
            const int k = t.withLeader(ENTITY_FEATURE_CF, t.f.anchor + t.f.x * 0.02f, c.pick);
            ASSERT_NE(k, -1);
            const auto& pmi = *t.d.td.pmi;
            EXPECT_EQ(pmi.pmis.getValue(k)->type(), static_cast<bvxsg::PMI::PMIType>(ENTITY_FEATURE_CF));
            EXPECT_EQ(bvxglutils::pmicolumns::markupKeys(const_cast<bvxsg::SCPmi&>(pmi)).size(), 1);
            EXPECT_EQ(pmi.pmiNode.getValue(k), t.d.root);
            EXPECT_EQ(childrenOf(pmi.nodePmis, t.d.root).back(), k);
            EXPECT_EQ(childrenOf(pmi.pmiFaces, k).size(), c.face ? 1u : 0u);
            EXPECT_EQ(childrenOf(pmi.pmiEdges, k).size(), c.edge ? 1u : 0u);
            if (c.face) {
                EXPECT_EQ(childrenOf(pmi.pmiFaces, k)[0], t.d.front);
            }
            if (c.edge) {
                EXPECT_EQ(childrenOf(pmi.pmiEdges, k)[0], t.d.edge);
            }
            // The commit gave the texts and the polyline rows of the PMI.
            EXPECT_EQ(t.d.td.rt->text.rows.size(), textRows + 2);
            int lineRows = 0;
            for (int i = 0; i < t.d.td.rt->polyline.rows.size(); ++i)
                lineRows += t.d.td.rt->polyline.rowKeys2.getValue(i) == k;
            EXPECT_EQ(lineRows, form == bvxtest::GeometryForm::Records ? 1 : 4);
            for (int text : childrenOf(pmi.pmiTexts, k))
                EXPECT_NE(std::find(childrenOf(t.d.td.topo->nodeTexts, t.d.root).begin(),
                                    childrenOf(t.d.td.topo->nodeTexts, t.d.root).end(), text),
                          childrenOf(t.d.td.topo->nodeTexts, t.d.root).end());
        }
    }
}

TEST(GdtEntities, NothingMadeWithoutAnAnswer)
{
    // Each case leaves the document unchanged.
    struct Case
    {
        int kind;
        std::function<void(Scene&)> answer;
    };
    const Case cases[] = {
        {ENTITY_BALLOON, [](Scene& t) { t.note->cancel(); }},
        {ENTITY_BALLOON, [](Scene& t) { t.note->ok(L"", L"B"); }},
        {ENTITY_BALLOON, [](Scene& t) { t.note->ok(L"x", L""); }},
        {ENTITY_DATUM_TARGET, [](Scene&) {}},
        {ENTITY_DATUM_TARGET, [](Scene& t) { t.gdt->target(L"0.0\n", L""); }},
        {ENTITY_FEATURE_CF, [](Scene&) {}},
        // OK with nothing chosen: the dialog composed no text.
        {ENTITY_FEATURE_CF, [](Scene& t) { t.gdt->frame(L""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        Scene t(bvxtest::GeometryForm::Records);
        c.answer(t);
        const int pmis = t.d.td.pmi->pmis.size();
        const int texts = t.d.td.scene->texts.size();
        EXPECT_EQ(t.withLeader(c.kind, t.f.anchor + t.f.x * 0.02f), -1);
        EXPECT_EQ(t.d.td.pmi->pmis.size(), pmis);
        EXPECT_EQ(t.d.td.scene->texts.size(), texts);
    }
    // Only the datum feature is made by create; other kinds make no entity.
    Scene t(bvxtest::GeometryForm::Records);
    for (int kind : {ENTITY_BALLOON, ENTITY_DATUM_TARGET, ENTITY_FEATURE_CF})
        EXPECT_EQ(t.make(kind, t.f.anchor)->create(DialogPoint{}, DialogLimits{}, makePick(PICK_FACE, 0)), -1);
    for (int kind : {-1, 0, 1, 3, 6, 7, 9})
        EXPECT_FALSE(t.make(kind, t.f.anchor)) << kind;
    std::shared_ptr<IMarkup> none;
    createMarkupEntity(none, nullptr, t.d.doc, t.f.anchor, t.f.plane, nullptr, 0, EntityDialogs{});
    EXPECT_FALSE(none);
}
