// The move triad picked on the headless context with the default pick canvas: every handle
// (three arrows, three rings, the ball) is found under a point of its own shape, and hovering
// the pointer over an arrow with the manipulator highlights that arrow.
#include "../MoveFixture.h"

#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/TriadRenderers.h"
#include "renderer/manip/UCPickCanvas.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/RFactory.h"
#include "testsupport/gl/GLTest.h"

#include <cmath>

namespace {

using namespace movetest;

constexpr int kSize = 400;

class TriadPick : public bvxtest::GLTest
{
protected:
    TriadPick() : GLTest(kSize, kSize) {}

    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        part = m.part(L"P", m.root, Vec3(-1, -1, -1), Vec3(1, 1, 1));
        m.done();
        auto camera = m.renderer->camera;
        bvxgl::CameraHelper::init(Vec3(0, 0, 0), 1.7320508f, camera);
        bvxgl::CameraHelper::setViewport(kSize, kSize, camera);
        // Seen from (1, 1, 1): every handle shows.
        bvxgl::CameraHelper::lookAt(Vec3(5, 5, 5), Vec3(0, 0, 0), Vec3(0, 0, 1), true, Vec3(0, 0, 0), camera);
        m.renderer->cameraRenderer = bvxgl::createRendererFactory()->createCameraRenderer(camera);
        canvas = std::make_shared<bvxgl::PBOPickCanvas>(nullptr, m.shared());
        canvas->OnSize(0, 0, kSize, kSize);
        canvas->Invalidate();
        m.renderer->pickCanvas = canvas;
        m.moveMode({part});
        ASSERT_TRUE(m.triads->triad);
    }
    void TearDown() override
    {
        if (canvas)
            canvas->OnDestroy();
        GLTest::TearDown();
    }
    // The window pixel of a world point, y from the top.
    void pixelOf(const Vec3& p, int& x, int& y) const
    {
        const Matrix mm = bvxgl::CameraHelper::getModelToScreen(m.renderer->camera);
        float c[4];
        for (unsigned char r = 0; r < 4; ++r)
            c[r] = mm[r] * p[0] + mm[4 + r] * p[1] + mm[8 + r] * p[2] + mm[12 + r];
        x = int(std::lround((c[0] / c[3] + 1.0f) * 0.5f * kSize));
        y = int(std::lround((1.0f - c[1] / c[3]) * 0.5f * kSize));
    }
    // The handle a small pick at the point highlights.
    int handleAt(const Vec3& p)
    {
        int x = 0, y = 0;
        pixelOf(p, x, y);
        auto filter = std::make_shared<bvxgl::TriadFilter>(m.shared());
        auto selector = std::make_shared<bvxgl::TriadSelector>(m.shared());
        canvas->Invalidate();
        bvxgl::PickingHelper::pick(canvas, filter, selector, 0, x, y, 2);
        return m.triads->triad->activeHandle;
    }

    Model m;
    std::shared_ptr<bvxgl::PBOPickCanvas> canvas;
    int part = -1;
};

TEST_F(TriadPick, EveryHandleIsFoundUnderItsOwnShape)
{
    const float s = m.triads->size;
    const Vec3 c = m.triads->triad->position;
    auto at = [&](float x, float y, float z) { return Vec3(c[0] + x * s, c[1] + y * s, c[2] + z * s); };
    const float r = 0.2f * 0.70710677f;  // a point of a ring half-way between two axes
    struct Case
    {
        int handle;
        Vec3 point;
    };
    const Case cases[] = {
        {0, at(0.27f, 0, 0)}, {1, at(0, 0.27f, 0)}, {2, at(0, 0, 0.27f)},
        {3, at(0, r, r)},     {4, at(r, 0, r)},     {5, at(r, r, 0)},
        {6, at(0, 0, 0)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(handleAt(k.point), k.handle) << "handle " << k.handle;
    // Beside the triad: no handle.
    EXPECT_EQ(handleAt(at(0.6f, -0.6f, 0)), bvxgl::Triad::NO_HANDLE);
}

TEST_F(TriadPick, HoveringAnArrowWithTheManipulatorHighlightsIt)
{
    int x = 0, y = 0;
    const float s = m.triads->size;
    const Vec3 c = m.triads->triad->position;
    pixelOf(Vec3(c[0], c[1] + 0.27f * s, c[2]), x, y);
    m.tool.manipulator()->mouseMotion(0, x, y);
    EXPECT_EQ(m.triads->triad->activeHandle, 1);
    pixelOf(Vec3(c[0] + 0.6f * s, c[1] - 0.6f * s, c[2]), x, y);
    m.tool.manipulator()->mouseMotion(0, x, y);
    EXPECT_EQ(m.triads->triad->activeHandle, bvxgl::Triad::NO_HANDLE);
}

} // namespace
