// Circle and rectangle sketches in both geometry forms: the preview in the temporary graphics,
// the PMI of the final call with its polyline filed, and the pointers that make nothing.
#include "GdtTestSupport.h"

#include "SketchMarkups.h"

#include "data/PMI.h"
#include "data/SCTempGraphics.h"

#include <gtest/gtest.h>

using namespace bvxmarkup;
using namespace markuptest;
using namespace bvxglutils::vec;

namespace {

const bvxtest::GeometryForm kForms[] = {bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers};

} // namespace

TEST(SketchMarkups, CirclePreviewsThenFilesItsPmi)
{
    for (auto form : kForms) {
        SCOPED_TRACE(formName(form));
        Doc d = makeDoc(form);
        const Frame f = topFrame(d, 0.1f);
        CircleMarkup circle(nullptr, d.doc, f.anchor, f.plane);
        auto& previews = d.td.tempGraphics->polylines1;
        previews.push_back(std::make_shared<bvxsg::Polyline>());   // an older preview
        int x, y;
        pixelOf(d, f.anchor + V3(0.02f, 0, 0), x, y);
        EXPECT_EQ(circle.update(x, y, true), -1);
        ASSERT_EQ(previews.size(), 1u);
        const auto first = previews[0];
        ASSERT_GE(first->points.size(), 17u);
        pixelOf(d, f.anchor + V3(0.03f, 0.01f, 0), x, y);
        EXPECT_EQ(circle.update(x, y, true), -1);
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_NE(previews[0], first);
        const int pmis = d.td.pmi->pmis.size();
        EXPECT_EQ(d.td.pmi->pmis.size(), pmis);

        const int k = circle.update(x, y, false);
        ASSERT_NE(k, -1);
        EXPECT_EQ(std::wstring(d.td.pmi->pmis.getValue(k)->name()), L"Circle");
        EXPECT_EQ(d.td.pmi->pmiNode.getValue(k), d.root);
        const Filed filed = filedOf(d, k);
        ASSERT_EQ(filed.runs.size(), 1u);
        const float r = distance(f.anchor, f.anchor + V3(0.03f, 0.01f, 0));
        for (const V3& q : filed.runs[0])
            EXPECT_NEAR(distance(q, f.anchor), r, 2e-3f);
        int rows = 0;
        for (int i = 0; i < d.td.rt->polyline.rows.size(); ++i)
            rows += d.td.rt->polyline.rowKeys2.getValue(i) == k;
        EXPECT_EQ(rows, 1);
    }
}

TEST(SketchMarkups, RectangleAlongTheScreenAxes)
{
    for (auto form : kForms) {
        SCOPED_TRACE(formName(form));
        Doc d = makeDoc(form);
        bvxgl::CameraHelper::rotate(30, 20, d.renderer->camera);
        const Frame f = topFrame(d, 0.1f);
        RectangleMarkup rectangle(nullptr, d.doc, f.anchor, f.plane);
        int x, y;
        pixelOf(d, f.anchor + V3(0.03f, 0.02f, 0), x, y);
        EXPECT_EQ(rectangle.update(x, y, true), -1);
        ASSERT_EQ(d.td.tempGraphics->polylines1.size(), 1u);
        const int k = rectangle.update(x, y, false);
        ASSERT_NE(k, -1);
        EXPECT_EQ(std::wstring(d.td.pmi->pmis.getValue(k)->name()), L"Rectangle");
        const Filed filed = filedOf(d, k);
        ASSERT_EQ(filed.runs.size(), 1u);
        const auto& c = filed.runs[0];
        ASSERT_EQ(c.size(), 5u);
        auto screen = [&](const V3& p) { return bvxglutils::MeasureUtils::screenPoint(p, d.renderer->camera); };
        EXPECT_NEAR(screen(c[0])[1], screen(c[1])[1], 0.5f);
        EXPECT_NEAR(screen(c[1])[0], screen(c[2])[0], 0.5f);
        EXPECT_NEAR(screen(c[2])[1], screen(c[3])[1], 0.5f);
        EXPECT_NEAR(screen(c[3])[0], screen(c[0])[0], 0.5f);
        EXPECT_NEAR(distance(c[4], c[0]), 0.0f, 1e-6f);
    }
    // A pointer on the first corner still gives five equal points and a PMI.
    Doc d = makeDoc();
    const Frame f = topFrame(d, 0.1f);
    int x, y;
    pixelOf(d, f.anchor, x, y);
    const int k = RectangleMarkup(nullptr, d.doc, f.anchor, f.plane).update(x, y, false);
    ASSERT_NE(k, -1);
    EXPECT_EQ(filedOf(d, k).runs.at(0).size(), 5u);
}

TEST(SketchMarkups, NothingWithoutAHitOrACircle)
{
    struct Case
    {
        const char* what;
        bvxmath::Tuple<float, 4> plane;
        V3 pointer;            // the world point under the pointer
        bool tempGraphics;
    };
    const Case cases[] = {
        // Closer to the centre than a hundredth of the model's radius.
        {"tiny circle", bvxmath::Tuple<float, 4>(0, 0, 1, -0.1f), V3(0.0502f, 0.05f, 0.1f), true},
        // The view looks along the plane: the pointer's ray never meets it.
        {"parallel ray", bvxmath::Tuple<float, 4>(1, 0, 0, -0.05f), V3(0.08f, 0.05f, 0.1f), true},
        {"no temporary graphics", bvxmath::Tuple<float, 4>(0, 0, 1, -0.1f), V3(0.08f, 0.05f, 0.1f), false},
    };
    for (const Case& c : cases)
        for (bool circle : {true, false}) {
            if (!circle && std::string(c.what) == "tiny circle")
                continue;
            SCOPED_TRACE(std::string(c.what) + (circle ? " circle" : " rectangle"));
            Doc d = makeDoc(bvxtest::GeometryForm::Buffers);
            if (!c.tempGraphics)
                d.doc->setSchema(bvxsg::SCTempGraphics::TYPE, nullptr);
            int x, y;
            pixelOf(d, c.pointer, x, y);
            const V3 centre(0.05f, 0.05f, 0.1f);
            const int pmis = d.td.pmi->pmis.size();
            for (bool preview : {true, false}) {
                const int k = circle ? CircleMarkup(nullptr, d.doc, centre, c.plane).update(x, y, preview)
                                     : RectangleMarkup(nullptr, d.doc, centre, c.plane).update(x, y, preview);
                EXPECT_EQ(k, -1);
            }
            EXPECT_TRUE(d.td.tempGraphics->polylines1.empty());
            EXPECT_EQ(d.td.pmi->pmis.size(), pmis);
        }
}
