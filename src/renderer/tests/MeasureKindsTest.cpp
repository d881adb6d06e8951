// The measure kinds on the fixture document: labels, previews and commits, with finite
// geometry; the commit rules; the far-side leader rule.
#include "MeasureFixture.h"

#include "renderer/measure/AngularMeasure.h"
#include "renderer/measure/LinearMeasure.h"
#include "renderer/measure/MeasureKinds.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCScene2D.h"
#include "platform/Registry.h"
#include "testsupport/FreshProcess.h"
#include "rendertools/VecOps.h"

#include <functional>
#include <locale>

namespace {

using namespace measurefixture;
using namespace bvxglutils::vec;
using bvxgl::MeasureRT;

const V3 kAnchor(0.02f, 0.02f, 0.1f);
const V3 kRightOfAnchor(0.06f, 0.05f, 0.1f);
const V3 kLeftOfAnchor(0.0f, 0.05f, 0.1f);

// One kind built on the fixture: measure(pointer, preview) returns the result.
struct Kind
{
    const char* name;
    std::function<std::shared_ptr<MeasureRT>(Fixture&, const V3& pointer, bool preview)> run;
};

std::shared_ptr<MeasureRT> runLinear(Fixture& f, const V3& pointer, bool preview, float value = 0.0125f)
{
    auto r = f.result(MeasureRT::MT_LINEAR, value, kAnchor);
    bvxgl::LinearMeasure m(f.factory, f.doc, f.updater, f.font, r, kAnchor, kAnchor + V3(value, 0, 0));
    int x, y;
    f.window(pointer, x, y);
    m.measure(x, y, preview);
    return r;
}

std::shared_ptr<MeasureRT> runLocation(Fixture& f, const V3& pointer, bool preview, const V3& p = kAnchor)
{
    auto r = f.result(MeasureRT::MT_LOCATION, 0.0f, p);
    r->points.push_back(p);
    bvxgl::LocationMeasure m(f.factory, f.doc, f.updater, f.font, r);
    int x, y;
    f.window(pointer, x, y);
    m.measure(x, y, preview);
    return r;
}

std::shared_ptr<MeasureRT> runFace(Fixture& f, const V3& pointer, bool preview, float area = 0.0001f)
{
    auto r = f.result(MeasureRT::MT_FACE_AREA, area, kAnchor);
    bvxgl::FaceMeasure m(f.factory, f.doc, f.updater, f.font, r, kAnchor, V3(0, 0, 1));
    int x, y;
    f.window(pointer, x, y);
    m.measure(x, y, preview);
    return r;
}

std::shared_ptr<MeasureRT> runRadial(Fixture& f, const V3& pointer, bool preview, float radius = 0.005f)
{
    auto r = f.result(MeasureRT::MT_RADIAL, radius, kAnchor);
    bvxgl::RadialMeasure m(f.factory, f.doc, f.updater, f.font, r, kAnchor, V3(0, 0, 1));
    int x, y;
    f.window(pointer, x, y);
    m.measure(x, y, preview);
    return r;
}

std::shared_ptr<MeasureRT> runTape(Fixture& f, const V3& pointer, bool preview, float total = 0.25f)
{
    auto r = f.result(MeasureRT::MT_TAPE, total, kAnchor);
    bvxgl::TapeMeasure m(f.factory, f.doc, f.updater, f.font, r, kAnchor);
    int x, y;
    f.window(pointer, x, y);
    m.measure(x, y, preview);
    return r;
}

std::shared_ptr<MeasureRT> runAngular(Fixture& f, const V3& pointer, bool preview)
{
    f.measure->anglePoints = {kAnchor + V3(0.03f, 0, 0), kAnchor, kAnchor + V3(0, 0.03f, 0)};
    auto r = std::make_shared<MeasureRT>(MeasureRT::MT_ANGULAR, static_cast<bvxgl::SaveMode>(f.measure->m_saveMode));
    bvxgl::AngularMeasure m(f.factory, f.doc, f.updater, f.font, r);
    int x, y;
    f.window(pointer, x, y);
    m.measure(x, y, preview);
    return r;
}

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"linear", [](Fixture& f, const V3& p, bool pr) { return runLinear(f, p, pr); }},
        {"location", [](Fixture& f, const V3& p, bool pr) { return runLocation(f, p, pr); }},
        {"face", [](Fixture& f, const V3& p, bool pr) { return runFace(f, p, pr); }},
        {"radial", [](Fixture& f, const V3& p, bool pr) { return runRadial(f, p, pr); }},
        {"tape", [](Fixture& f, const V3& p, bool pr) { return runTape(f, p, pr); }},
        {"angular", [](Fixture& f, const V3& p, bool pr) { return runAngular(f, p, pr); }},
    };
    return all;
}

std::wstring label(const std::shared_ptr<MeasureRT>& r)
{
    return r->m_texts.empty() ? L"<none>" : std::wstring(r->m_texts[0].get());
}

void expectFinite(const MeasureRT& r)
{
    EXPECT_TRUE(allFinite(r.m_polyline->points));
    for (const auto& v : r.m_mesh->vertices)
        EXPECT_TRUE(finite(v.position));
    for (const auto& t : r.m_texts) {
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(t.placement[i]));
        EXPECT_GT(t.height, 0.0f);
    }
}

TEST(MeasureKinds, EveryKindPreviewsAndCommitsWithFiniteGeometry)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Fixture f;
        auto preview = kind.run(f, kRightOfAnchor + V3(0.002f, 0.001f, 0), true);
        expectFinite(*preview);
        EXPECT_FALSE(preview->m_polyline->points.empty());
        EXPECT_EQ(f.measure->tmpResult, preview);
        EXPECT_TRUE(f.measure->tmpRenderers[bvxgl::TMP_TEXT]);
        EXPECT_TRUE(f.measure->resultList.empty());

        auto committed = kind.run(f, kRightOfAnchor + V3(0.002f, 0.001f, 0), false);
        expectFinite(*committed);
        ASSERT_EQ(f.measure->resultList.size(), 1u);
        EXPECT_EQ(f.measure->resultList[0], committed);
        EXPECT_FALSE(f.measure->tmpResult);
        EXPECT_FALSE(f.measure->tmpRenderers[bvxgl::TMP_MESH]);
        EXPECT_FALSE(f.measure->tmpRenderers[bvxgl::TMP_TEXT]);
        EXPECT_TRUE(f.markup->markups.empty());
    }
}

TEST(MeasureKinds, LabelsByUnitDecimalsAndSaveMode)
{
    using bvxsg::SCInfo;
    struct Case
    {
        const char* what;
        int unit;
        int decimals;
        int save;
        std::function<void(Fixture&)> setUp;
        std::function<std::shared_ptr<MeasureRT>(Fixture&)> run;
        std::wstring expected;
    };
    const V3 p = kRightOfAnchor;
    const std::vector<Case> cases = {
        {"linear mm", SCInfo::UNIT_MILLIMETER, 3, 0, nullptr,
         [&](Fixture& f) { return runLinear(f, p, true); }, L"12.500 mm"},
        {"linear 0 decimals", SCInfo::UNIT_MILLIMETER, 0, 0, nullptr,
         [&](Fixture& f) { return runLinear(f, p, true, 0.05f); }, L"50.00 mm"},
        {"linear metres", SCInfo::UNIT_METER, 3, 0, nullptr,
         [&](Fixture& f) { return runLinear(f, p, true, 0.05f); }, L"0.05000 m"},
        {"linear metres, a tenth of a millimetre", SCInfo::UNIT_METER, 3, 0, nullptr,
         [&](Fixture& f) { return runLinear(f, p, true, 0.0001f); }, L"0.0001000 m"},
        {"linear inches", SCInfo::UNIT_INCH, 3, 0, nullptr,
         [&](Fixture& f) { return runLinear(f, p, true, 0.0001f); }, L"0.003937 in"},
        {"location", SCInfo::UNIT_MILLIMETER, 3, 0, nullptr,
         [&](Fixture& f) { return runLocation(f, p, true, V3(0, 0.0125f, 0.003f)); },
         L"(0.000, 12.500, 3.000) mm"},
        {"location metres", SCInfo::UNIT_METER, 3, 0, nullptr,
         [&](Fixture& f) { return runLocation(f, p, true, V3(1, 2, 3)); }, L"(1.000, 2.000, 3.000) m"},
        {"area mm", SCInfo::UNIT_MILLIMETER, 3, 0, nullptr,
         [&](Fixture& f) { return runFace(f, p, true, 0.0001f); }, L"A ~100.000 mm\u00B2"},
        {"area metres", SCInfo::UNIT_METER, 3, 0, nullptr,
         [&](Fixture& f) { return runFace(f, p, true, 2.5f); }, L"A ~2.500 m\u00B2"},
        {"small area metres", SCInfo::UNIT_METER, 3, 0, nullptr,
         [&](Fixture& f) { return runFace(f, p, true, 9.27e-6f); }, L"A ~0.000009270 m\u00B2"},
        {"area markup", SCInfo::UNIT_MILLIMETER, 3, 1, nullptr,
         [&](Fixture& f) { return runFace(f, p, true, 2.5f); }, L"A ~2.500"},
        {"radius", SCInfo::UNIT_MILLIMETER, 3, 0, nullptr, [&](Fixture& f) { return runRadial(f, p, true); },
         L"R 5.000 mm"},
        {"diameter", SCInfo::UNIT_MILLIMETER, 3, 0, [](Fixture& f) { f.measure->m_settings->arcMode = 1; },
         [&](Fixture& f) { return runRadial(f, p, true); }, L"\u00D8 10.000 mm"},
        {"diameter markup", SCInfo::UNIT_MILLIMETER, 3, 1,
         [](Fixture& f) { f.measure->m_settings->arcMode = 1; },
         [&](Fixture& f) { return runRadial(f, p, true); }, L"\u00D8 10.000 mm"},
        {"arc display 2", SCInfo::UNIT_MILLIMETER, 3, 0,
         [](Fixture& f) { f.measure->m_settings->arcMode = 2; },
         [&](Fixture& f) { return runRadial(f, p, true); }, L""},
        {"degrees", SCInfo::UNIT_MILLIMETER, 3, 0, nullptr,
         [&](Fixture& f) { return runAngular(f, kAnchor + V3(0.01f, 0.01f, 0), true); }, L"90.00 \u00B0"},
        {"radians", SCInfo::UNIT_MILLIMETER, 3, 0, [](Fixture& f) { f.measure->m_settings->angleUnit = 1; },
         [&](Fixture& f) { return runAngular(f, kAnchor + V3(0.01f, 0.01f, 0), true); }, L"1.571 rad"},
        {"tape mm", SCInfo::UNIT_MILLIMETER, 3, 0, nullptr, [&](Fixture& f) { return runTape(f, p, true); },
         L"Total Length ~250.000 mm"},
        {"tape 0 decimals", SCInfo::UNIT_MILLIMETER, 0, 0, nullptr,
         [&](Fixture& f) { return runTape(f, p, true); }, L"Total Length ~250.0 mm"},
        {"tape markup in the model unit", SCInfo::UNIT_MILLIMETER, 3, 1, nullptr,
         [&](Fixture& f) { return runTape(f, p, true); }, L"Total Length ~0.2500"},
    };
    // Also under a global locale that writes decimal commas and groups digits.
    struct Comma : std::numpunct<wchar_t>
    {
        wchar_t do_decimal_point() const override { return L','; }
        wchar_t do_thousands_sep() const override { return L'.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    for (bool german : {false, true}) {
        const std::locale before = german ? std::locale::global(std::locale(std::locale::classic(), new Comma))
                                          : std::locale();
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (german ? " (comma locale)" : ""));
            Fixture f;
            f.measure->m_settings->lengthUnit = c.unit;
            f.measure->m_settings->decimals = static_cast<unsigned char>(c.decimals);
            f.measure->m_saveMode = c.save;
            if (c.setUp)
                c.setUp(f);
            auto r = c.run(f);
            EXPECT_EQ(label(r), c.expected);
        }
        if (german)
            std::locale::global(before);
    }
}

TEST(MeasureKinds, LeaderEndsAtTheLabelOnTheRightAndShortOfItOnTheLeft)
{
    // The kinds whose leader starts at the anchor: location, face and tape.
    const std::vector<std::function<std::shared_ptr<MeasureRT>(Fixture&, const V3&)>> leaders = {
        [](Fixture& f, const V3& p) { return runLocation(f, p, true); },
        [](Fixture& f, const V3& p) { return runFace(f, p, true); },
        [](Fixture& f, const V3& p) { return runTape(f, p, true); },
    };
    for (std::size_t i = 0; i < leaders.size(); ++i) {
        SCOPED_TRACE(i);
        Fixture right;
        auto r = leaders[i](right, kRightOfAnchor);
        ASSERT_GE(r->m_polyline->points.size(), 2u);
        EXPECT_TRUE(near(r->m_polyline->points[0], kAnchor));
        EXPECT_TRUE(near(r->m_polyline->points[1], kRightOfAnchor, 5e-4f));

        Fixture left;
        r = leaders[i](left, kLeftOfAnchor);
        const V3 end = r->m_polyline->points[1];
        const auto& placement = r->m_texts[0].placement;
        const V3 hit(placement[12], placement[13], placement[14]);
        // The leader stops on its own line, short of the label's anchor.
        const V3 along = normalized(hit - kAnchor);
        EXPECT_NEAR(length(cross(end - kAnchor, along)), 0.0f, 1e-5f);
        EXPECT_LT(distance(end, kAnchor), distance(hit, kAnchor) - 1e-4f);
        EXPECT_GT(dot(end - kAnchor, along), 0.0f);

        // Labels facing the viewer: the leader always ends at the label.
        Fixture billboard;
        billboard.measure->m_settings->m_textStyle = 1;
        r = leaders[i](billboard, kLeftOfAnchor);
        EXPECT_TRUE(near(r->m_polyline->points[1], kLeftOfAnchor, 5e-4f));
    }
}

TEST(MeasureKinds, PointerFarOutsideTheModel)
{
    const V3 far(2.0f, 0.02f, 0.1f);
    const float r = Fixture::modelRadius();
    {
        Fixture f;  // tape: label at 0.75 r from the start, towards the pointer
        auto t = runTape(f, far, true);
        const auto& p = t->m_texts[0].placement;
        EXPECT_TRUE(near(V3(p[12], p[13], p[14]), kAnchor + V3(0.75f * r, 0, 0), 1e-4f));
    }
    {
        Fixture f;  // radial: no clamp, the leader reaches the pointer
        auto t = runRadial(f, far, true);
        const auto& p = t->m_texts[0].placement;
        EXPECT_NEAR(p[12], 2.0f, 0.01f);
    }
    {
        Fixture f;  // linear: the dimension line passes 0.75 r from the middle
        auto t = runLinear(f, V3(kAnchor[0] + 0.00625f, 2.0f, 0.1f), true);
        const auto& p = t->m_texts[0].placement;
        const V3 mid = kAnchor + V3(0.00625f, 0, 0);
        EXPECT_NEAR(distance(V3(p[12], p[13], p[14]), mid), 0.75f * r, 1e-4f);
    }
}

TEST(MeasureKinds, EdgeOnAnnotationPlaneBuildsAndChangesNothing)
{
    // Built directly: each kind with a plane that contains the view direction.
    const auto edgeOn = bvxmath::PlaneUtils::create(kAnchor, V3(1, 0, 0));
    Fixture f;
    int x, y;
    f.window(kRightOfAnchor, x, y);
    auto check = [&](const std::shared_ptr<MeasureRT>& r, bvxgl::Measure& m) {
        m.measure(x, y, false);
        EXPECT_TRUE(r->m_polyline->points.empty());
        EXPECT_TRUE(r->m_texts.empty());
        EXPECT_TRUE(f.measure->resultList.empty());
    };
    auto make = [&](MeasureRT::MType type, float value) {
        auto r = std::make_shared<MeasureRT>(type, bvxgl::SAVE_MEASURE);
        r->value = value;
        r->plane = edgeOn;
        r->points.push_back(kAnchor);
        return r;
    };
    f.measure->plane = edgeOn;
    auto linear = make(MeasureRT::MT_LINEAR, 0.0125f);
    bvxgl::LinearMeasure lm(f.factory, f.doc, f.updater, f.font, linear, kAnchor, kAnchor + V3(0.0125f, 0, 0));
    check(linear, lm);
    auto location = make(MeasureRT::MT_LOCATION, 0);
    bvxgl::LocationMeasure om(f.factory, f.doc, f.updater, f.font, location);
    check(location, om);
    auto face = make(MeasureRT::MT_FACE_AREA, 1);
    bvxgl::FaceMeasure fm(f.factory, f.doc, f.updater, f.font, face, kAnchor, V3(1, 0, 0));
    check(face, fm);
    auto radial = make(MeasureRT::MT_RADIAL, 0.005f);
    bvxgl::RadialMeasure rm(f.factory, f.doc, f.updater, f.font, radial, kAnchor, V3(1, 0, 0));
    check(radial, rm);
    auto tape = make(MeasureRT::MT_TAPE, 0.25f);
    bvxgl::TapeMeasure tm(f.factory, f.doc, f.updater, f.font, tape, kAnchor);
    check(tape, tm);
}

TEST(MeasureKinds, CommitRules)
{
    struct Case
    {
        int save;
        int kind;       // of the first selected entity, 0 for none
        bool stored;    // that entity is a stored result
        bool clip;      // the result comes from a section profile
        bool inResults;
        bool markedUp;
    };
    const std::vector<Case> cases = {
        {0, 0, false, false, true, false},  {0, 4, false, false, true, false},
        {0, 1, true, false, false, false},  {0, 1, false, false, true, false},
        {1, 4, false, false, false, true},  {1, 3, false, false, false, true},
        {1, 1, true, false, false, false},  {1, 1, true, true, false, true},
        {1, 0, false, false, false, true},
    };
    const unsigned kStoredName = 0x10000005u;
    for (const Kind& kind : kinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << kind.name << " save " << c.save << " kind " << c.kind
                                              << " stored " << c.stored << " clip " << c.clip);
            Fixture f;
            f.measure->m_saveMode = c.save;
            if (c.kind != 0)
                f.measure->m_selected.insert(pick(c.kind, c.kind == 1 ? static_cast<int>(kStoredName) : 0));
            if (c.stored)
                f.measure->results[kStoredName] = std::make_shared<MeasureRT>(MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE);
            std::shared_ptr<MeasureRT> r;
            if (c.clip) {
                // A result from a section profile is flagged before the call (linear here).
                if (std::string(kind.name) != "linear")
                    continue;
                r = f.result(MeasureRT::MT_LINEAR, 0.0125f, kAnchor);
                r->clipProfile = true;
                bvxgl::LinearMeasure m(f.factory, f.doc, f.updater, f.font, r, kAnchor, kAnchor + V3(0.0125f, 0, 0));
                int x, y;
                f.window(kRightOfAnchor, x, y);
                m.measure(x, y, false);
            } else {
                r = kind.run(f, kRightOfAnchor, false);
            }
            const bool inResults =
                std::find(f.measure->resultList.begin(), f.measure->resultList.end(), r) != f.measure->resultList.end();
            const bool markedUp =
                std::find(f.markup->markups.begin(), f.markup->markups.end(), r) != f.markup->markups.end();
            EXPECT_EQ(inResults, c.inResults);
            EXPECT_EQ(markedUp, c.markedUp);
            EXPECT_EQ(f.markup->markups.size(), markedUp ? 1u : 0u);
            const std::map<std::string, const wchar_t*> events = {
                {"linear", L"linearmeasure"}, {"location", L"linearmeasure"}, {"radial", L"radialmeasure"},
                {"tape", L"tapemeasure"}, {"angular", L"angular"}};
            const auto e = events.find(kind.name);
            if (e != events.end()) {
                EXPECT_EQ(f.events(e->second), c.inResults ? 1 : 0);
            }
        }
    }
}

TEST(MeasureKinds, RemeasureMakesNoSecondResultOrMarkup)
{
    for (int save : {0, 1}) {
        Fixture f;
        f.measure->m_saveMode = save;
        auto first = runLinear(f, kRightOfAnchor, false);
        // The stored result is picked again (kind 1) and re-measured into the same result.
        const unsigned name = 0x10000001u;
        f.measure->results[name] = first;
        f.measure->m_selected.insert(pick(bvxgl::MEASURE_PICK_OVERLAY, static_cast<int>(name)));
        bvxgl::LinearMeasure again(f.factory, f.doc, f.updater, f.font, first, kAnchor, kAnchor + V3(0.0125f, 0, 0));
        int x, y;
        f.window(kRightOfAnchor, x, y);
        again.measure(x, y, false);
        EXPECT_EQ(f.measure->resultList.size(), save == 0 ? 1u : 0u);
        EXPECT_EQ(f.markup->markups.size(), save == 1 ? 1u : 0u);
    }
}

TEST(MeasureKinds, LinearGeometry)
{
    {
        Fixture f;  // a zero value builds nothing and clears the preview
        f.measure->tmpResult = std::make_shared<MeasureRT>(MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE);
        auto r = runLinear(f, kRightOfAnchor, true, 0.0f);
        EXPECT_TRUE(r->m_polyline->points.empty());
        EXPECT_FALSE(f.measure->tmpResult);
        EXPECT_TRUE(f.measure->deltaData->results.empty());
    }
    {
        Fixture f;  // shorter than twice the label size: the flat heads sit outside
        auto shortOne = runLinear(f, kRightOfAnchor, true, 0.001f);
        Fixture g;
        auto longOne = runLinear(g, kRightOfAnchor, true, 0.05f);
        ASSERT_FALSE(shortOne->m_mesh->vertices.empty()) << label(shortOne) << " " << shortOne->m_polyline->points.size() << " font " << f.font->isValid();
        ASSERT_FALSE(longOne->m_mesh->vertices.empty()) << label(longOne) << " " << longOne->m_polyline->points.size();
        // Head 1 has its tip at e1; its barbs point towards e2 normally, away when reversed.
        const auto& s = shortOne->m_mesh->vertices;
        const auto& l = longOne->m_mesh->vertices;
        EXPECT_LT(s[2].position[0], s[0].position[0]);
        EXPECT_GT(l[2].position[0], l[0].position[0]);
    }
    {
        Fixture f;  // billboard labels in save mode 0: segment and leader, no heads, markers
        f.measure->m_settings->m_textStyle = 1;
        auto r = runLinear(f, kRightOfAnchor, false);
        EXPECT_TRUE(r->m_mesh->vertices.empty());
        ASSERT_EQ(r->m_markers.size(), 3u);
        EXPECT_TRUE(near(r->m_markers[2], kAnchor + V3(0.00625f, 0, 0)));
        EXPECT_TRUE(near(r->m_polyline->points[0], kAnchor));
        EXPECT_TRUE(near(r->m_polyline->points[1], kAnchor + V3(0.0125f, 0, 0)));
    }
    {
        Fixture f;  // coincident ends with a length: a leader from the start, no NaN
        auto r = f.result(MeasureRT::MT_LINEAR, 0.3f, kAnchor);
        bvxgl::LinearMeasure m(f.factory, f.doc, f.updater, f.font, r, kAnchor, kAnchor);
        int x, y;
        f.window(kRightOfAnchor, x, y);
        m.measure(x, y, false);
        expectFinite(*r);
        ASSERT_EQ(r->m_polyline->points.size(), 2u);
        EXPECT_TRUE(near(r->m_polyline->points[0], kAnchor));
        EXPECT_EQ(label(r), L"300.000 mm");
    }
    {
        Fixture f;  // a stored delta result re-measured in preview shows nothing
        auto r = f.result(MeasureRT::MT_DX, 0.0125f, kAnchor);
        bvxgl::LinearMeasure m(f.factory, f.doc, f.updater, f.font, r, kAnchor, kAnchor + V3(0.0125f, 0, 0));
        int x, y;
        f.window(kRightOfAnchor, x, y);
        m.measure(x, y, true);
        EXPECT_FALSE(f.measure->tmpResult);
        EXPECT_EQ(label(r), L"dX : 12.500 mm");
    }
}

TEST(MeasureKinds, RadialPreviewHasNoHeadAndCommitReachesTheCircle)
{
    Fixture f;
    auto preview = runRadial(f, kAnchor + V3(0.002f, 0.0005f, 0), true);
    EXPECT_TRUE(preview->m_mesh->vertices.empty());
    EXPECT_FALSE(f.measure->tmpRenderers[bvxgl::TMP_MESH]);
    // Leader and cross; the cross reaches v / 5 either side of the centre.
    ASSERT_GE(preview->m_polyline->points.size(), 6u);
    EXPECT_NEAR(distance(preview->m_polyline->points[2], kAnchor), 0.001f, 1e-5f);

    auto committed = runRadial(f, kAnchor + V3(0.002f, 0.0005f, 0), false);
    EXPECT_FALSE(committed->m_mesh->vertices.empty());
    const auto& pts = committed->m_polyline->points;
    // The last strip runs from the circle to the leader's end inside it.
    EXPECT_NEAR(distance(pts[pts.size() - 2], kAnchor), 0.005f, 1e-5f);
    ASSERT_EQ(committed->points.size(), 2u);
    EXPECT_TRUE(near(committed->points[1], V3(0, 0, 1)));
}

TEST(MeasureKinds, LabelSizeWithoutModelExtent)
{
    // With a 2D drawing of size 5 the kinds that know drawings take 5 / 50; the others, and
    // every kind without a drawing, take 1/50 of the view height at the label: never 0.
    const std::map<std::string, bool> drawingSized = {{"linear", true}, {"location", false}, {"face", false},
                                                      {"radial", true}, {"tape", true}, {"angular", true}};
    for (bool drawing : {false, true}) {
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(::testing::Message() << kind.name << (drawing ? " with a drawing" : ""));
            Fixture f(false);
            ASSERT_FALSE(bvxglutils::MeasureUtils::getRootBounds(f.td.scene, f.td.res, f.td.info, f.td.topo,
                                                                   f.td.pmi, f.td.rt).valid);
            if (drawing) {
                auto sheet = std::make_shared<bvx2d::SCScene2D>();
                sheet->maxSheetSize = 5.0f;
                f.doc->setSchema(sheet->type(), sheet);
            }
            auto r = kind.run(f, kRightOfAnchor, true);
            ASSERT_EQ(r->m_texts.size(), 1u);
            const float h = r->m_texts[0].height;
            EXPECT_TRUE(std::isfinite(h));
            EXPECT_GT(h, 0.0f);
            if (drawing && drawingSized.at(kind.name)) {
                EXPECT_NEAR(h, 0.8f * 0.1f, 1e-6f);
            } else {
                EXPECT_LT(h, 0.05f);  // a fraction of the view, which spans about 0.2 m
            }
            expectFinite(*r);
        }
    }
}

TEST(MeasureKinds, ZoomAboveOneCountsAsOneForLabelSizes)
{
    const float base = 0.8f * Fixture::modelRadius() / 25.0f;
    struct Case { float delta; float factor; };
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.0f}, Case{0.0005f, 1.0005f}, Case{-0.5f, 0.5f}}) {
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(::testing::Message() << kind.name << " zoom " << 1.0f + c.delta);
            Fixture f;
            bvxgl::CameraHelper::zoomBy(c.delta, f.renderer->camera);
            auto r = kind.run(f, kRightOfAnchor, true);
            ASSERT_EQ(r->m_texts.size(), 1u);
            EXPECT_NEAR(r->m_texts[0].height, base * c.factor, 1e-7f);
        }
    }
}

struct Language
{
    const char* code;
    const wchar_t* lang;
    const wchar_t* prefix;
};

class TapePrefix : public ::testing::TestWithParam<Language>
{
};

TEST_P(TapePrefix, FollowsTheInterfaceLanguage)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", true);
        ASSERT_TRUE(key.writeText(L"Lang", GetParam().lang));
        Fixture f;
        f.measure->m_saveMode = 1;  // no unit name: the prefix and the number alone
        auto r = runTape(f, kRightOfAnchor, true);
        EXPECT_EQ(label(r), std::wstring(GetParam().prefix) + L"0.2500");
    });
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TapePrefix,
    ::testing::Values(Language{"en", L"en", L"Total Length ~"}, Language{"fr", L"fr", L"Longueur totale ~"},
                      Language{"de", L"de", L"Gesamtl\u00E4nge ~"}, Language{"ja", L"ja", L"\u5168\u9577\u301C"},
                      Language{"ko", L"ko", L"\uCD1D \uAE38\uC774\u301C"}, Language{"zh", L"zh", L"\u603B\u957F\u5EA6 ~"},
                      Language{"es", L"es", L"Total Length ~"}),
    [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

} // namespace
