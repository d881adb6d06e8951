// The smart measure tool end to end on the headless context: the test cube and its instance
// drawn with the real renderers and the unique-colour pick canvas; two opposite faces are
// hovered and picked by mouse events (the camera turned between them, as a user orbits), a
// click into empty space commits the distance, and the dimension is drawn where the camera
// projects its ends. A screenshot of the frame is kept for a person to look at.
#include "../SmartMeasureFixture.h"
#include "../RendererDoubles.h"

#include "renderer/Canvas.h"
#include "renderer/manip/UCPickCanvas.h"

#include "rendermodel/MeasureRT.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderLists.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/RenderDataTools.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

#include <cstdlib>

using namespace smartfixture;

namespace {

class SmartMeasureCube : public bvxtest::GLTest
{
protected:
    SmartMeasureCube() : GLTest(static_cast<int>(Model::kWidth), static_cast<int>(Model::kHeight)) {}

    void SetUp() override
    {
        GLTest::SetUp();
        model = std::make_unique<Model>();
        auto factory = bvxgl::createRendererFactory();
        model->renderer->cameraRenderer = factory->createCameraRenderer(model->renderer->camera);
        model->renderer->lightsRenderer = factory->createLightsRenderer(bvxglutils::RenderDataTools::createDefault());
        strip = std::make_shared<bvxgl::SCStripRenderer>();
        bvxglutils::RenderDataTools::optimize(factory, model->td.scene, strip);
        model->doc->setSchema(strip->type(), strip);
        pickCanvas = std::make_shared<bvxgl::RBOPickCanvas>(nullptr, model->doc);
        pickCanvas->OnSize(0, 0, Model::kWidth, Model::kHeight);
        model->renderer->pickCanvas = pickCanvas;
        model->tool->setMode(27);
        model->tool->setFilter(8);  // planes: the faces are picked, not their edges
    }

    void aim(const V3& eye, const V3& target)
    {
        bvxgl::CameraHelper::lookAt(eye, target, V3(0, 0, 1), true, V3(3.5f, -1, 2), model->renderer->camera);
        pickCanvas->Invalidate();
    }

    void window(const V3& p, int& x, int& y) const
    {
        const V3 s = bvxglutils::MeasureUtils::screenPoint(p, model->renderer->camera);
        x = static_cast<int>(std::lround(s[0]));
        y = static_cast<int>(Model::kHeight) - static_cast<int>(std::lround(s[1]));
    }

    // Hovers the world point and clicks there; true when a face was highlighted.
    bool pickAt(const V3& p)
    {
        int x = 0, y = 0;
        window(p, x, y);
        model->tool->mouseMotion(0, x, y);
        const bool hovered = model->measure->highlighted.size() == 1 &&
                             static_cast<int>(model->measure->highlighted.getValue(0).first) == 4;
        model->tool->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, x, y);
        model->tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
        return hovered;
    }

    void commitInEmptySpace()
    {
        model->tool->mouseMotion(0, 8, 8);
        model->tool->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 8, 8);
        model->tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, 8, 8);
    }

    void drawFrame()
    {
        bvxgl::Canvas canvas(std::make_shared<rdoubles::RecordingContext>(rdoubles::makeLog()), model->doc);
        canvas.Invalidate();
        canvas.OnDraw();
        glFinish();
    }

    // Pixels that differ between two frames in the square of half size r around window (x, y).
    static int changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int x, int y, int r)
    {
        const int w = static_cast<int>(Model::kWidth), h = static_cast<int>(Model::kHeight);
        const int gy = h - y;
        int n = 0;
        for (int j = std::max(0, gy - r); j < std::min(h, gy + r); ++j)
            for (int i = std::max(0, x - r); i < std::min(w, x + r); ++i) {
                const std::size_t k = 4u * static_cast<std::size_t>(j * w + i);
                if (std::abs(a[k] - b[k]) + std::abs(a[k + 1] - b[k + 1]) + std::abs(a[k + 2] - b[k + 2]) > 24)
                    ++n;
            }
        return n;
    }

    std::unique_ptr<Model> model;
    std::shared_ptr<bvxgl::SCStripRenderer> strip;
    std::shared_ptr<bvxgl::RBOPickCanvas> pickCanvas;
};

TEST_F(SmartMeasureCube, ATapWithoutMotionPicksWhatIsUnderIt)
{
    // A touch lands without the pointer moving there first: no hover pick has run at that
    // place, and the click still takes the face under it, not a point of the last hover.
    aim(V3(12, -9, 10), V3(0.5f, 0.5f, 0.5f));
    int x = 0, y = 0;
    window(V3(1, 0.5f, 0.5f), x, y);
    model->tool->mouseMotion(0, 8, 8);   // the pointer last seen beside the model
    ASSERT_TRUE(model->measure->highlighted.empty());
    model->tool->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, x, y);
    model->tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
    ASSERT_EQ(model->measure->m_selected.size(), 1);
    EXPECT_EQ(static_cast<int>(model->measure->m_selected.getValue(0).first), 4) << "the face";
}

TEST_F(SmartMeasureCube, OppositeFacesMeasureOneMetreAndTwoOnTheInstance)
{
    // The cube: its x = 1 face from the +x side, its x = 0 face from the -x side.
    aim(V3(12, -9, 10), V3(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(pickAt(V3(1, 0.5f, 0.5f)));
    aim(V3(-8, 5, 6), V3(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(pickAt(V3(0, 0.5f, 0.5f)));
    ASSERT_EQ(model->measure->m_selected.size(), 2);
    commitInEmptySpace();
    ASSERT_EQ(model->measure->resultList.size(), 1u);
    EXPECT_NEAR(model->measure->resultList[0]->value, 1.0f, 1e-4f);

    // The instance (turned and scaled 2): its faces of model x = 0 and x = 1 are the world
    // planes y = 0 and y = 2.
    aim(V3(12, -9, 10), V3(4, 1, 1));
    ASSERT_TRUE(pickAt(V3(4, 0, 1)));
    aim(V3(4, 12, 6), V3(4, 1, 1));
    ASSERT_TRUE(pickAt(V3(4, 2, 1)));
    commitInEmptySpace();
    ASSERT_EQ(model->measure->resultList.size(), 2u);
    EXPECT_NEAR(model->measure->resultList[1]->value, 2.0f, 1e-4f);

    // The dimensions are drawn where the camera projects their ends.
    aim(V3(12, -9, 10), V3(3.5f, -1, 2));
    model->measure->shown = false;
    drawFrame();
    const std::vector<unsigned char> without = pixels();
    model->measure->shown = true;
    drawFrame();
    const std::vector<unsigned char> with = pixels();
    saveFrame("smart-measure-cube");
    for (const auto& r : model->measure->resultList) {
        ASSERT_GE(r->points.size(), 2u);
        int x = 0, y = 0;
        window(r->points[0], x, y);
        EXPECT_GT(changed(without, with, x, y, 4), 0) << "start of " << r->value;
        window(r->points[1], x, y);
        EXPECT_GT(changed(without, with, x, y, 4), 0) << "end of " << r->value;
    }
}

} // namespace
