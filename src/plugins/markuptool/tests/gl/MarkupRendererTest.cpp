// Frames of the markup renderer on the headless context: stored notes in their colour facing
// the viewer, hidden notes picked but not drawn, a moving note left to its preview, highlights
// hidden by what lies in front of them, and a note dragged from its label found by the real pick.
#include "MarkupScene.h"

#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/UCPickCanvas.h"

#include "math/MatrixUtils.h"
#include "rendermodel/CameraHelper.h"
#include "rendertools/VecOps.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/Settings.h"
#include "rendertools/PickFilters.h"
#include "rendertools/RenderDataTools.h"
#include "rendermodel/SCRenderLists.h"

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace bvxmarkup;
using namespace markuptest;

class MarkupFrames : public MarkupScene
{
public:
    void SetUp() override
    {
        MarkupScene::SetUp();
        start();
        factory = bvxgl::createRendererFactory();
        dialog->ok(L"MMMM\nMMMM", L"N", L"20", bvxmath::Tuple<float, 4>(1, 0, 0, 1));
        tool->setMode(0);
        click(V3(0.03f, 0.05f, 0.1f));
        ASSERT_EQ(d.markup->markups.size(), 1u);
        note = d.markup->markups[0];
    }
    // Red pixels of the markups drawn over a black frame.
    int drawRed()
    {
        clear();
        factory->createCameraRenderer(d.renderer->camera)->render();
        tool->markupRenderer()->render();
        glFinish();
        return countRed();
    }
    int countRed() const
    {
        const auto p = pixels();
        int n = 0;
        for (std::size_t i = 0; i + 3 < p.size(); i += 4)
            if (p[i] > 150 && p[i + 1] < 60 && p[i + 2] < 60)
                ++n;
        return n;
    }

    std::shared_ptr<bvxgl::IRendererFactory> factory;
    MarkupPtr note;
};

TEST_F(MarkupFrames, StoredNoteFacesTheScreen)
{
    const int straight = drawRed();
    EXPECT_GT(straight, 20);
    saveFrame("note_front");
    // Turned away by 60 degrees, the note still faces the viewer: about as many pixels.
    bvxgl::CameraHelper::rotate(120, 0, d.renderer->camera);
    const int turned = drawRed();
    saveFrame("note_turned");
    EXPECT_GT(turned, straight / 2);
    // Each drawn line is the camera's billboard rotation, 1.4 heights apart on the screen.
    Matrix billboard = bvxmath::MatrixUtils::createIdentity();
    bvxgl::CameraHelper::getBillboardRotation(d.renderer->camera, billboard);
    const auto lines = facingLines(note->m_texts, billboard);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(line.placement[i], billboard[i], 1e-5f);
    const V3 a(lines[0].placement[12], lines[0].placement[13], lines[0].placement[14]);
    const V3 b(lines[1].placement[12], lines[1].placement[13], lines[1].placement[14]);
    const V3 up(billboard[4], billboard[5], billboard[6]);
    using namespace bvxglutils::vec;
    EXPECT_NEAR(dot(b - a, up), 1.4f * note->m_texts[0].height, 1e-5f);
}

TEST_F(MarkupFrames, HiddenNoteIsPickedNotDrawn)
{
    note->shown = false;
    EXPECT_EQ(drawRed(), 0);
    auto canvas = std::make_shared<bvxgl::RBOPickCanvas>(nullptr, d.doc);
    canvas->OnSize(0, 0, kW, kH);
    canvas->Invalidate();
    d.renderer->pickCanvas = canvas;
    d.renderer->cameraRenderer = factory->createCameraRenderer(d.renderer->camera);
    auto filter = std::make_shared<bvxglutils::SmartHighlightFilter>(static_cast<bvxgl::PICKFLAGS>(63));
    filter->set(d.td.rt);
    int x, y;
    window(V3(note->m_texts[0].placement[12], note->m_texts[0].placement[13], note->m_texts[0].placement[14]), x, y);
    bvxgl::PickingHelper::pick(canvas, filter, nullptr, 0, x + 3, y - 3, 10);
    ASSERT_FALSE(filter->get().objects.empty());
    const auto it = fields::markupsByName(*d.markup).find(static_cast<unsigned>(filter->get().objects.front()));
    ASSERT_NE(it, fields::markupsByName(*d.markup).end());
    EXPECT_EQ(it->second, note);
    // Choosing it highlights its outline only when it has one (a free note has none).
    tool->markupRenderer()->choose(filter->get());
    EXPECT_FALSE(fields::previewPolyline(*d.markup));
}

TEST_F(MarkupFrames, MovingNoteIsLeftToItsPreview)
{
    fields::moving(*note) = true;
    EXPECT_EQ(drawRed(), 0);
    fields::moving(*note) = false;
    d.renderer->viewMoving = true;
    EXPECT_EQ(drawRed(), 0);
    d.renderer->viewMoving = false;
    EXPECT_GT(drawRed(), 0);
}

// A selected note is drawn in the view's highlight colour, over the others, with the renderers
// it keeps; the notes that are not selected keep their own colour.
TEST_F(MarkupFrames, SelectedNoteIsDrawnInTheHighlightColour)
{
    dialog->ok(L"MMMM", L"N2", L"20", bvxmath::Tuple<float, 4>(0, 0, 1, 1));
    tool->setMode(0);
    click(V3(0.03f, -0.02f, 0.1f));
    ASSERT_EQ(d.markup->markups.size(), 2u);
    if (!d.renderer->settings)
        d.renderer->settings = std::make_shared<bvxgl::Settings>();
    d.renderer->settings->highlightColor = bvxmath::Tuple<float, 4>(1, 0, 1, 1);
    auto count = [this](int r, int g, int b) {
        const auto p = pixels();
        int n = 0;
        for (std::size_t i = 0; i + 3 < p.size(); i += 4)
            if (std::abs(p[i] - r) < 60 && std::abs(p[i + 1] - g) < 60 && std::abs(p[i + 2] - b) < 60)
                ++n;
        return n;
    };
    const int red = drawRed();
    const int blue = count(0, 0, 255);
    ASSERT_GT(red, 20);
    ASSERT_GT(blue, 20);
    EXPECT_EQ(count(255, 0, 255), 0);

    fields::markupsByName(*d.markup)[7] = note;
    fields::pickedEntities(*d.markup).insert(makePick(PICK_NAMED, 7));
    EXPECT_EQ(drawRed(), 0);
    saveFrame("note_selected");
    EXPECT_GT(count(255, 0, 255), red / 2);
    EXPECT_GT(count(0, 0, 255), blue / 2);
    // Dragged, it is still drawn so, as it is re-shaped.
    fields::moving(*note) = true;
    EXPECT_EQ(drawRed(), 0);
    EXPECT_GT(count(255, 0, 255), red / 2);
    fields::moving(*note) = false;

    // Cleared again, it is back in its own colour.
    fields::pickedEntities(*d.markup).clear();
    EXPECT_GT(drawRed(), red / 2);
    EXPECT_EQ(count(255, 0, 255), 0);
}

// Highlighted faces and edges are parts of the model: what lies in front of them hides their
// highlight as it hides them (a highlight over everything paints a far face over the near parts).
TEST_F(MarkupFrames, HighlightedEntitiesAreHiddenByWhatLiesInFront)
{
    const bvxmath::Tuple<float, 4> pick = bvxgl::MeasureSettings().pickColor;
    // The model's rows drawn as the view draws them, so that a highlight can draw them again.
    ASSERT_TRUE(d.td.scene);
    auto strip = std::make_shared<bvxgl::SCStripRenderer>();
    bvxglutils::RenderDataTools::optimize(factory, d.td.scene, strip);
    d.doc->setSchema(strip->type(), strip);
    auto highlighted = [&](bool covered) {
        clear();
        if (covered) {
            // A grey sheet just behind the near plane, in front of the whole model.
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glColor3f(0.5f, 0.5f, 0.5f);
            glBegin(GL_QUADS);
            glVertex3f(-1, -1, -0.99f);
            glVertex3f(1, -1, -0.99f);
            glVertex3f(1, 1, -0.99f);
            glVertex3f(-1, 1, -0.99f);
            glEnd();
            glDisable(GL_DEPTH_TEST);
        }
        factory->createCameraRenderer(d.renderer->camera)->render();
        tool->markupRenderer()->render();
        glFinish();
        const auto p = pixels();
        int n = 0;
        for (std::size_t i = 0; i + 3 < p.size(); i += 4)
            if (std::abs(p[i] - pick[0] * 255) < 30 && std::abs(p[i + 1] - pick[1] * 255) < 30 &&
                std::abs(p[i + 2] - pick[2] * 255) < 30)
                ++n;
        return n;
    };
    struct Case
    {
        const char* what;
        std::function<void()> set;
    };
    const std::vector<Case> cases = {
        {"hovered face", [&] { hover(PICK_FACE, frontRow); }},
        {"hovered edge", [&] { hover(PICK_EDGE, edgeRow); }},
        {"face picked for a markup", [&] { fields::pickedEntities(*d.markup).insert(makePick(PICK_FACE, frontRow)); }},
        {"face of the selected markup",
         [&] {
             fields::attachedEntities(*note).insert(makePick(PICK_FACE, frontRow));
             fields::markupsByName(*d.markup)[7] = note;
             fields::pickedEntities(*d.markup).insert(makePick(PICK_NAMED, 7));
         }},
    };
    for (const Case& c : cases) {
        hover(0, 0);
        fields::pickedEntities(*d.markup).clear();
        fields::attachedEntities(*note).clear();
        c.set();
        EXPECT_GT(highlighted(false), 20) << c.what << " is not highlighted in the open";
        EXPECT_EQ(highlighted(true), 0) << c.what << " is highlighted through what lies in front of it";
    }
}

// A press on the note's label found by the real pick, then motions with the left button held and
// a release: past a few pixels the note follows and the release drops it; the motions are taken
// (the view does not turn) from the press on. A press elsewhere, with Ctrl or Shift, or from a
// finger leaves the motions to the view.
TEST_F(MarkupFrames, ANoteIsDraggedFromItsLabelWithTheButtonHeld)
{
    auto canvas = std::make_shared<bvxgl::RBOPickCanvas>(nullptr, d.doc);
    canvas->OnSize(0, 0, kW, kH);
    d.renderer->pickCanvas = canvas;
    d.renderer->cameraRenderer = factory->createCameraRenderer(d.renderer->camera);
    const unsigned int held = bvxgl::KEYFLAG_LBUTTON;
    struct Case
    {
        const char* what;
        unsigned int pressFlags;
        int pressX, pressY;  // offsets from the label
        int dx, dy;          // where the motions end, from the press
        bool escape;
        bvxgl::FrameStatus motion, release;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"a drag", 0, 0, 0, 60, 40, false, bvxgl::CONSUMED, bvxgl::CONSUMED, true},
        {"a tremble", 0, 0, 0, 1, 1, false, bvxgl::CONSUMED, bvxgl::NOT_CONSUMED, false},
        {"a drag put back by Escape", 0, 0, 0, 60, 40, true, bvxgl::NOT_CONSUMED, bvxgl::NOT_CONSUMED, false},
        {"a drag off the label", 0, 150, 120, 60, 40, false, bvxgl::NOT_CONSUMED, bvxgl::NOT_CONSUMED, false},
        {"a drag with Ctrl", bvxgl::KEYFLAG_CONTROL, 0, 0, 60, 40, false, bvxgl::NOT_CONSUMED, bvxgl::NOT_CONSUMED,
         false},
        {"a finger's drag", bvxgl::KEYFLAG_TOUCH, 0, 0, 60, 40, false, bvxgl::NOT_CONSUMED, bvxgl::NOT_CONSUMED,
         false},
    };
    for (const Case& c : cases) {
        canvas->Invalidate();
        const auto before = note->m_texts[0].placement;
        // Just inside the label's first line, wherever an earlier case left it.
        int px, py;
        window(V3(before[12], before[13], before[14]), px, py);
        px += 3 + c.pressX;
        py += -3 + c.pressY;
        tool->mouseButtonDown(bvxgl::NOT_CONSUMED, c.pressFlags | held, bvxgl::BUTTON_LEFT, px, py);
        bvxgl::FrameStatus motion = bvxgl::NOT_CONSUMED;
        for (int step = 1; step <= 4; ++step) {
            motion = tool->mouseMotion(c.pressFlags | held, px + c.dx * step / 4, py + c.dy * step / 4);
            if (step == 2 && c.escape)
                tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0);
        }
        EXPECT_EQ(motion, c.motion) << c.what;
        EXPECT_EQ(tool->mouseButtonUp(bvxgl::NOT_CONSUMED, c.pressFlags, bvxgl::BUTTON_LEFT, px + c.dx, py + c.dy),
                  c.release)
            << c.what;
        const float shift = std::fabs(note->m_texts[0].placement[12] - before[12]) +
                            std::fabs(note->m_texts[0].placement[13] - before[13]);
        EXPECT_EQ(shift > 1e-4f, c.moved) << c.what << ": moved by " << shift;
        EXPECT_FALSE(fields::moving(*note)) << c.what;
        EXPECT_TRUE(fields::pickedEntities(*d.markup).empty()) << c.what;
        EXPECT_EQ(d.markup->markups.size(), 1u) << c.what;
    }
}
