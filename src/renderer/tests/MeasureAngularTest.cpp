// The angular measure: inner or reflex angle by the pointer's side, the arc, the clamp to the
// model, and degenerate legs that must never give NaN geometry.
#include "MeasureFixture.h"

#include "renderer/measure/AngularMeasure.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "rendertools/VecOps.h"

namespace {

using namespace measurefixture;
using namespace bvxglutils::vec;
using bvxgl::MeasureRT;

const V3 kVertex(0.02f, 0.02f, 0.1f);

struct Case
{
    const char* what;
    V3 leg1, leg2;  // leg ends relative to the vertex
    V3 pointer;     // relative to the vertex, in the view plane z = 0.1
    bool built;
    float value;    // degrees, when built
    int arcPoints;  // 0: not checked
    bool innerOnly = false; // as between two lines or faces
};

TEST(MeasureAngular, AnglesArcsAndDegenerateLegs)
{
    const std::vector<Case> cases = {
        {"inner right angle", V3(0.03f, 0, 0), V3(0, 0.03f, 0), V3(0.01f, 0.01f, 0), true, 90.0f, 21},
        {"reflex right angle", V3(0.03f, 0, 0), V3(0, 0.03f, 0), V3(-0.01f, -0.01f, 0), true, 270.0f, 51},
        {"inner 45 degrees", V3(0.03f, 0, 0), V3(0.02f, 0.02f, 0), V3(0.02f, 0.005f, 0), true, 45.0f, 21},
        {"faces, label beyond the legs", V3(0.03f, 0, 0), V3(0, 0.03f, 0), V3(-0.01f, -0.01f, 0), true, 90.0f,
         21, true},
        {"faces, label beside one leg", V3(0.03f, 0, 0), V3(0, 0.03f, 0), V3(0.02f, -0.01f, 0), true, 90.0f,
         21, true},
        {"opposite legs", V3(0.03f, 0, 0), V3(-0.03f, 0, 0), V3(0.0f, 0.01f, 0), true, 180.0f, 0},
        {"opposite legs, other side", V3(0.03f, 0, 0), V3(-0.03f, 0, 0), V3(0.0f, -0.01f, 0), true, 180.0f,
         0},
        {"collinear, same way", V3(0.03f, 0, 0), V3(0.05f, 0, 0), V3(0.01f, 0.01f, 0), false, 0, 0},
        {"coincident leg end", V3(0, 0, 0), V3(0, 0.03f, 0), V3(0.01f, 0.01f, 0), false, 0, 0},
        {"both ends on the vertex", V3(0, 0, 0), V3(0, 0, 0), V3(0.01f, 0.01f, 0), false, 0, 0},
        {"legs seen edge-on", V3(0.03f, 0, 0), V3(0, 0, -0.03f), V3(0.01f, 0.01f, 0), false, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool preview : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.what << (preview ? " preview" : " commit"));
            Fixture f;
            f.measure->value = -7.0f;
            f.measure->anglePoints = {kVertex + c.leg1, kVertex, kVertex + c.leg2};
            auto r = std::make_shared<MeasureRT>(MeasureRT::MT_ANGULAR, bvxgl::SAVE_MEASURE);
            bvxgl::AngularMeasure m(f.factory, f.doc, f.updater, f.font, r);
            m.setInnerOnly(c.innerOnly);
            int x, y;
            f.window(kVertex + c.pointer, x, y);
            m.measure(x, y, preview);
            if (!c.built) {
                EXPECT_TRUE(r->m_polyline->points.empty());
                EXPECT_TRUE(r->m_texts.empty());
                EXPECT_EQ(f.measure->value, -7.0f);
                EXPECT_TRUE(f.measure->resultList.empty());
                continue;
            }
            EXPECT_NEAR(f.measure->value, c.value, 0.05f);
            EXPECT_TRUE(allFinite(r->m_polyline->points));
            for (const auto& v : r->m_mesh->vertices)
                EXPECT_TRUE(finite(v.position));
            EXPECT_FALSE(r->m_mesh->vertices.empty());
            ASSERT_EQ(r->m_texts.size(), 1u);
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(std::isfinite(r->m_texts[0].placement[i]));
            // Strips: two legs, then the arc.
            const auto& starts = r->m_polyline->starts;
            ASSERT_GE(starts.size(), 2u);
            const int arc = starts.back() - starts[starts.size() - 2];
            if (c.arcPoints != 0) {
                EXPECT_EQ(arc, c.arcPoints);
                // The arc sweeps from the start leg to the end leg at the pointer's distance.
                const V3 first = r->m_polyline->points[starts[starts.size() - 2]];
                const V3 last = r->m_polyline->points[starts.back() - 1];
                const float a = distance(first, kVertex);
                const bool inner = c.arcPoints == 21;
                const V3 u1 = normalized(c.leg1), u2 = normalized(c.leg2);
                EXPECT_TRUE(near(first, kVertex + (inner ? u1 : u2) * a, 2e-4f));
                EXPECT_TRUE(near(last, kVertex + (inner ? u2 : u1) * a, 2e-4f));
            }
            if (!preview) {
                ASSERT_EQ(r->points.size(), 3u);
                EXPECT_TRUE(near(r->points[0], kVertex + c.leg1));
                EXPECT_TRUE(near(r->points[1], kVertex + c.leg2));
                EXPECT_TRUE(near(r->points[2], kVertex));
                EXPECT_NEAR(r->value, c.value, 0.05f);
                EXPECT_EQ(f.measure->resultList.size(), 1u);
                EXPECT_EQ(f.events(L"angular"), 1);
            } else {
                EXPECT_TRUE(r->points.empty());
                EXPECT_EQ(f.measure->tmpResult, r);
                EXPECT_TRUE(f.measure->tmpRenderers[bvxgl::TMP_MESH]);
            }
        }
    }
}

TEST(MeasureAngular, PointerBeyondTheModelPutsArcAndLabelAtThreeQuartersOfItsRadius)
{
    Fixture f;
    f.measure->anglePoints = {kVertex + V3(0.03f, 0, 0), kVertex, kVertex + V3(0, 0.03f, 0)};
    auto r = std::make_shared<MeasureRT>(MeasureRT::MT_ANGULAR, bvxgl::SAVE_MEASURE);
    bvxgl::AngularMeasure m(f.factory, f.doc, f.updater, f.font, r);
    int x, y;
    f.window(kVertex + V3(0.5f, 0.5f, 0), x, y);
    m.measure(x, y, true);
    const float a = 0.75f * Fixture::modelRadius();
    const auto& starts = r->m_polyline->starts;
    const V3 first = r->m_polyline->points[starts[starts.size() - 2]];
    EXPECT_NEAR(distance(first, kVertex), a, 1e-4f);
    const auto& p = r->m_texts[0].placement;
    const V3 labelPoint(p[12], p[13], p[14]);
    EXPECT_NEAR(distance(labelPoint, kVertex), a, 1e-4f);
    EXPECT_NEAR(labelPoint[0] - kVertex[0], labelPoint[1] - kVertex[1], 2e-3f);
}

TEST(MeasureAngular, StoredAngleRemeasuredIsNotAppendedAgainAndNotMarkedUp)
{
    for (int save : {0, 1}) {
        Fixture f;
        f.measure->m_saveMode = save;
        const unsigned name = 0x10000003u;
        auto stored = std::make_shared<MeasureRT>(MeasureRT::MT_ANGULAR, static_cast<bvxgl::SaveMode>(save));
        f.measure->results[name] = stored;
        f.measure->m_selected.insert(pick(1, static_cast<int>(name)));
        f.measure->anglePoints = {kVertex + V3(0.03f, 0, 0), kVertex, kVertex + V3(0, 0.03f, 0)};
        bvxgl::AngularMeasure m(f.factory, f.doc, f.updater, f.font, stored);
        int x, y;
        f.window(kVertex + V3(0.01f, 0.01f, 0), x, y);
        m.measure(x, y, false);
        EXPECT_TRUE(f.measure->resultList.empty());
        EXPECT_TRUE(f.markup->markups.empty());
        EXPECT_EQ(f.events(L"angular"), 0);
    }
}

} // namespace
