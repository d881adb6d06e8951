// Frames of the stroke renderer on the headless context: strokes drawn over the model whatever
// their depth, in their own brushes; a stroke of one point, and the stroke in progress in note
// mode, draw nothing.
#include "../TouchTestDoc.h"

#include "TouchRenderers.h"

#include "rendermodel/IRenderer.h"
#include "rendermodel/RFactory.h"
#include "testsupport/gl/GLTest.h"

#include <GL/gl.h>

using namespace touchtest;
using namespace bvxtouch;

namespace {

class TouchFrames : public bvxtest::GLTest
{
public:
    TouchFrames() : GLTest(400, 300) {}

    void SetUp() override
    {
        GLTest::SetUp();
        d = makeDoc();
        factory = bvxgl::createRendererFactory();
        renderer = std::make_shared<TouchMarkupPostRenderer>(d.doc);
    }

    // A grey model face filling the view just in front of the box, drawn with depth, then the
    // touch markup; the pixels of colour.
    int draw(std::array<std::uint8_t, 3> colour)
    {
        clear();
        factory->createCameraRenderer(d.renderer->camera)->render();
        glEnable(GL_DEPTH_TEST);
        glColor3f(0.5f, 0.5f, 0.5f);
        const float s = d.size;
        glBegin(GL_QUADS);
        glVertex3f(-s, -s, s);
        glVertex3f(2 * s, -s, s);
        glVertex3f(2 * s, 2 * s, s);
        glVertex3f(-s, 2 * s, s);
        glEnd();
        renderer->render();
        glFinish();
        int n = 0;
        const auto p = pixels();
        for (std::size_t i = 0; i + 3 < p.size(); i += 4)
            if (std::abs(p[i] - colour[0]) < 40 && std::abs(p[i + 1] - colour[1]) < 40 && std::abs(p[i + 2] - colour[2]) < 40)
                ++n;
        return n;
    }

    TouchStroke stroke(const std::vector<V3>& points, bvxmath::Tuple<float, 4> colour, float width)
    {
        auto line = std::make_shared<bvxsg::Polyline>();
        line->points = points;
        line->starts = {0, int(points.size())};
        TouchStroke s;
        s.polylines.push_back(line);
        s.color = colour;
        s.lineWidth = width;
        return s;
    }

    Doc d;
    std::shared_ptr<bvxgl::IRendererFactory> factory;
    std::shared_ptr<TouchMarkupPostRenderer> renderer;
};

const std::array<std::uint8_t, 3> kRed{255, 0, 0};
const std::array<std::uint8_t, 3> kBlue{0, 0, 255};

} // namespace

TEST_F(TouchFrames, StrokeBehindTheModelIsDrawnOnTopInItsBrush)
{
    // Behind the face (the camera looks down -z, the face is at z = size), inside the view's depth range.
    const float z = 0.2f * d.size;
    d.markup->strokes.push_back(stroke({V3(0, 0.05f, z), V3(0.1f, 0.05f, z)}, bvxmath::Tuple<float, 4>(0, 0, 1, 1), 7.0f));
    const int wide = draw(kBlue);
    saveFrame("touch_stroke_behind");
    EXPECT_GT(wide, 200) << "the stroke is hidden by the model";
    d.markup->strokes[0].lineWidth = 3.0f;
    const int narrow = draw(kBlue);
    EXPECT_GT(narrow, 50);
    EXPECT_LT(narrow, wide) << "the stroke's own width";
}

TEST_F(TouchFrames, StrokesWithoutTwoPointsDrawNothing)
{
    d.markup->strokes.push_back(stroke({V3(0.05f, 0.05f, 0.1f)}, bvxmath::Tuple<float, 4>(1, 0, 0, 1), 7.0f));
    d.markup->strokes.push_back(stroke({}, bvxmath::Tuple<float, 4>(1, 0, 0, 1), 7.0f));
    EXPECT_EQ(draw(kRed), 0);
}

TEST_F(TouchFrames, PendingStrokeIsDrawnInBrushModeOnly)
{
    d.markup->pendingPoints = {V3(0, 0.05f, 0.1f), V3(0.1f, 0.05f, 0.1f)};
    d.markup->color = bvxmath::Tuple<float, 4>(1, 0, 0, 1);
    d.markup->mode = MODE_BRUSH;
    EXPECT_GT(draw(kRed), 100);
    saveFrame("touch_pending_brush");
    d.markup->mode = MODE_NOTE;
    EXPECT_EQ(draw(kRed), 0);
}
