// The overlay renderers' row drawing (selection, paper edges) places rows as the view does:
// a screen-facing row at its anchor, facing the screen, and a constant-size row scaled by the
// zoom.
#include "renderer/manip/RowDraw.h"

#include "data/PrimitiveInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

#include <array>

namespace {

// Keeps the model-view matrix it is drawn under.
class MatrixProbe : public bvxgl::IRenderer
{
public:
    void render() const override
    {
        glGetFloatv(GL_MODELVIEW_MATRIX, seen.data());
        ++draws;
    }
    mutable std::array<float, 16> seen{};
    mutable int draws = 0;
};

class RowDrawTest : public bvxtest::GLTest
{
};

TEST_F(RowDrawTest, ScreenFacingConstantSizeRowsAreDrawnAtTheirAnchorScaledByTheZoom)
{
    bvxsg::SCSceneRT rt;
    bvxsg::RuntimeRow row;
    row.first = bvxmath::Tuple<float, 16>(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    row.second = 0;
    rt.polyline.rows.insert(row);
    rt.polyline.rowKeys1.insert(0);
    rt.polyline.rowFlags.insert(static_cast<unsigned char>(bvxsg::ROW_DRAWN | bvxsg::ROW_FACES_SCREEN | 0x08));
    rt.polyline.drawOrder.insert(0);

    auto res = std::make_shared<bvxsg::SCSceneRes>();
    bvxsg::PrimitiveInfo anchor;
    anchor.origin = {3, 4, 5};
    res->polylinePrimitives.insert(anchor);

    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    renderer->camera = std::make_shared<bvxgl::Camera>();
    bvxgl::CameraHelper::zoomBy(1.0f, renderer->camera);
    const float zoom = renderer->camera->zoomFactor();
    ASSERT_NE(zoom, 1.0f);

    auto probe = std::make_shared<MatrixProbe>();
    bvxgl::RendererList list;
    list.push_back(probe);
    bvxgl::manip::RowRenderers renderers;
    renderers.list = &list;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const auto origins = bvxgl::manip::rowOrigins(res, bvxgl::manip::RowKindGL::Polyline);
    bvxgl::manip::drawDrawnRows(rt.polyline, renderers, renderer, origins.get());
    ASSERT_EQ(probe->draws, 1);
    // Translation to the anchor; the default camera's billboard is the identity, so the
    // linear part is the zoom alone.
    EXPECT_FLOAT_EQ(probe->seen[12], 3.0f);
    EXPECT_FLOAT_EQ(probe->seen[13], 4.0f);
    EXPECT_FLOAT_EQ(probe->seen[14], 5.0f);
    EXPECT_NEAR(probe->seen[0], zoom, 1e-5f);
    EXPECT_NEAR(probe->seen[5], zoom, 1e-5f);
    // The pass leaves the matrix as it found it.
    std::array<float, 16> after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_FLOAT_EQ(after[12], 0.0f);
    EXPECT_FLOAT_EQ(after[0], 1.0f);
}

} // namespace
