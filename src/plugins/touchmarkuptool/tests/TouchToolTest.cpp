// The touch markup table, Save Image's road and status texts, the load gate, and the plug-in's
// commands and hints without a ribbon.
#include "NoteDialog.h"
#include "TouchImageSaver.h"
#include "TouchMarkupTool.h"
#include "TouchRenderers.h"
#include "TouchTestDoc.h"

#include "framework/HintCodes.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "framework/exp/ExportFailure.h"
#include "renderer/manip/CameraManipulator.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <cstdlib>

using namespace touchtest;
using namespace bvxtouch;

TEST(SCTouchMarkup, ResetAndClearStrokes)
{
    auto fill = [](SCTouchMarkup& m) {
        m.active = true;
        m.mode = MODE_BRUSH;
        m.color = bvxmath::Tuple<float, 4>(0, 0, 1, 1);
        m.lineWidth = 7.0f;
        m.pendingPoints.push_back(V3(1, 2, 3));
        m.strokes.push_back(TouchStroke());
    };
    SCTouchMarkup reset;
    fill(reset);
    reset.reset();
    EXPECT_FALSE(reset.active);
    SCTouchMarkup cleared;
    fill(cleared);
    cleared.clearStrokes();
    EXPECT_TRUE(cleared.active);
    for (SCTouchMarkup* m : {&reset, &cleared}) {
        EXPECT_TRUE(m->pendingPoints.empty());
        EXPECT_TRUE(m->strokes.empty());
        EXPECT_EQ(m->mode, MODE_BRUSH);
        EXPECT_FLOAT_EQ(m->color[2], 1.0f);
        EXPECT_FLOAT_EQ(m->lineWidth, 7.0f);
    }
    EXPECT_EQ(SCTouchMarkup().type(), 17682);
}

TEST(TouchImageSaver, StatusTexts)
{
    const struct
    {
        int status;
        const wchar_t* text;
    } cases[] = {{0, L"/tmp/a.png saved"},
                 {-1, L"Failed to save /tmp/a.png"},
                 {2, L"No changes to save in file /tmp/a.png"},
                 {1, L"User Interrupted saving /tmp/a.png"},
                 {7, L"/tmp/a.png"}};
    bvxexp::clearExportFailure();
    for (const auto& c : cases) {
        bvxtest::FakeApplication app;
        onImageSaved(c.status, L"/tmp/a.png", &app);
        EXPECT_EQ(app.statusText(), c.text) << "status " << c.status;
    }
    // A failed save says why, as its exporter recorded it.
    bvxexp::setExportWriteFailure(EROFS);
    bvxtest::FakeApplication app;
    onImageSaved(-1, L"/tmp/a.png", &app);
    bvxexp::clearExportFailure();
    EXPECT_EQ(app.statusText(), L"Failed to save /tmp/a.png: the folder is read-only");
}

TEST(TouchImageSaver, TheChosenNameDecidesWhatIsExported)
{
    const struct
    {
        const wchar_t* chosen;
        const wchar_t* exported;  // null: nothing handed on
    } cases[] = {{L"/tmp/shot.png", L"/tmp/shot.png"},
                 {L"/tmp/shot", L"/tmp/shot.png"},
                 {L"/tmp/SHOT.PNG", L"/tmp/SHOT.PNG"},
                 {L"/tmp/shot.jpg", nullptr}};
    for (const auto& c : cases) {
        Doc d = makeDoc();
        std::wstring proposed;
        TouchImageSaver saver(d.doc, [&](const std::wstring& p, std::wstring& chosen) {
            proposed = p;
            chosen = c.chosen;
            return true;
        });
        EXPECT_EQ(saver.save(), c.exported != nullptr) << testing::PrintToString(std::wstring(c.chosen));
        EXPECT_EQ(proposed, L"cube.png");
        if (c.exported) {
            ASSERT_EQ(d.app->exports.size(), 1u);
            EXPECT_EQ(d.app->exports[0], c.exported);
            EXPECT_EQ(d.app->statusText(), std::wstring(c.exported) + L" saved");
        } else {
            EXPECT_TRUE(d.app->exports.empty());
            EXPECT_EQ(d.app->statusText(), L"Only PNG images are saved: /tmp/shot.jpg");
        }
    }
}

TEST(TouchImageSaver, NothingWithoutAModelFileOrWhenCancelled)
{
    Doc d = makeDoc();
    int asked = 0;
    TouchImageSaver cancelled(d.doc, [&](const std::wstring&, std::wstring&) {
        ++asked;
        return false;
    });
    EXPECT_FALSE(cancelled.save());
    d.td.info->setFile(L"");
    EXPECT_FALSE(cancelled.save());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d.app->exports.empty());
}

TEST(TouchLoadGate, OverrideDecides)
{
    setenv("BRIMVEX_TOUCH", "1", 1);
    EXPECT_TRUE(touchPluginAllowed());
    setenv("BRIMVEX_TOUCH", "0", 1);
    EXPECT_FALSE(touchPluginAllowed());
    // Without the override: the display's answer (no toolkit display in this process: none).
    unsetenv("BRIMVEX_TOUCH");
    EXPECT_FALSE(touchPluginAllowed());
}

namespace {

struct ToolFixture
{
    Doc d = makeDoc();
    TouchMarkupTool tool;
    std::shared_ptr<bvx::IApplication> app;
    ToolFixture()
    {
        d.doc->setSchema(SID_TOUCH_MARKUP, nullptr);
        tool.setNoteDialog(d.dialog);
        tool.setMeasurer(d.measurer);
        app = d.app;
    }
    void hint(short code)
    {
        bvxui::Hint h(code, std::shared_ptr<bvx::IDocument>(d.doc));
        tool.OnUpdate(&h);
    }
    std::shared_ptr<SCTouchMarkup> markup() const
    {
        return std::dynamic_pointer_cast<SCTouchMarkup>(d.doc->getSchema(SID_TOUCH_MARKUP));
    }
    bool checked(unsigned int id)
    {
        bvxui::CmdUI state;
        tool.OnUpdateCommand(nullptr, id, &state);
        EXPECT_TRUE(state.enabled);
        return state.checked;
    }
};

} // namespace

TEST(TouchMarkupTool, AttachingHintsAndHint5)
{
    for (short attach : {short(bvx::HINT_NEW_DOCUMENT), short(bvx::HINT_DOCUMENT_DISPLAYED), short(bvx::HINT_DISPLAY_FIT),
                         short(bvx::HINT_25)}) {
        ToolFixture f;
        f.hint(attach);
        ASSERT_TRUE(f.markup()) << attach;
        EXPECT_FALSE(f.markup()->active);
        EXPECT_EQ(f.markup()->mode, MODE_IDLE);
        ASSERT_TRUE(f.tool.manipulator());
        EXPECT_TRUE(f.d.renderer->manipulators.contains(f.tool.manipulator()));
        EXPECT_EQ(f.tool.manipulator()->order(), 792);
        ASSERT_TRUE(f.tool.postRenderer());
        // A second attaching hint adds nothing twice.
        f.hint(attach);
        EXPECT_EQ(f.d.renderer->manipulators.size(), 1u);
        EXPECT_EQ(f.d.renderer->postRenderers.size(), 1u);

        f.markup()->active = true;
        f.markup()->strokes.push_back(TouchStroke());
        f.hint(bvx::HINT_BEFORE_OPEN);
        EXPECT_FALSE(f.tool.manipulator());
        EXPECT_FALSE(f.tool.postRenderer());
        EXPECT_TRUE(f.d.renderer->manipulators.empty());
        EXPECT_TRUE(f.d.renderer->postRenderers.empty());
        EXPECT_FALSE(f.markup()->active);
        EXPECT_TRUE(f.markup()->strokes.empty());
    }
}

TEST(TouchMarkupTool, CommandsWithoutRibbon)
{
    ToolFixture f;
    f.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    auto& m = *f.markup();
    // Touch twice: on, then off.
    f.tool.OnCommand(nullptr, CMD_TOUCH, f.app);
    EXPECT_TRUE(m.active);
    EXPECT_TRUE(f.checked(CMD_TOUCH));
    f.tool.OnCommand(nullptr, CMD_TOUCH, f.app);
    EXPECT_FALSE(m.active);
    // Color without the Touch category in front: touch mode on, colour and tool unchanged.
    f.tool.OnCommand(nullptr, CMD_COLOR, f.app);
    EXPECT_TRUE(m.active);
    EXPECT_EQ(m.mode, MODE_IDLE);
    EXPECT_FALSE(f.checked(CMD_COLOR));
    // Sizes.
    const std::pair<unsigned int, float> sizes[] = {{CMD_SIZE_2, 3.0f}, {CMD_SIZE_4, 5.0f}, {CMD_SIZE_6, 7.0f}};
    for (const auto& s : sizes) {
        f.tool.OnCommand(nullptr, s.first, f.app);
        EXPECT_FLOAT_EQ(m.lineWidth, s.second);
    }
    // Note keeps the pending points and is checked until the note is placed.
    m.mode = MODE_BRUSH;
    m.pendingPoints.push_back(V3());
    f.tool.OnCommand(nullptr, CMD_NOTE, f.app);
    EXPECT_EQ(m.mode, MODE_NOTE);
    EXPECT_EQ(m.pendingPoints.size(), 1u);
    EXPECT_TRUE(f.checked(CMD_NOTE));
    // Clear keeps touch mode and the tool.
    m.strokes.push_back(TouchStroke());
    f.tool.OnCommand(nullptr, CMD_CLEAR, f.app);
    EXPECT_TRUE(m.strokes.empty());
    EXPECT_TRUE(m.active);
    EXPECT_EQ(m.mode, MODE_NOTE);
    // Cancel Brush.
    f.tool.OnCommand(nullptr, CMD_CANCEL_BRUSH, f.app);
    EXPECT_FALSE(m.active);
    EXPECT_EQ(m.mode, MODE_NONE);
    EXPECT_FALSE(f.checked(CMD_NOTE));
    // Exit Touch without a ribbon (no Home category): nothing changes.
    m.active = true;
    f.tool.OnCommand(nullptr, CMD_EXIT_TOUCH, f.app);
    EXPECT_TRUE(m.active);
    // Home, Zoom fit and the views without a gesture or camera manipulator: nothing happens.
    for (unsigned int id : {CMD_HOME, CMD_ZOOM_FIT, CMD_FRONT, CMD_ISOMETRIC})
        f.tool.OnCommand(nullptr, id, f.app);
    // No document: nothing at all.
    f.d.app->document = nullptr;
    f.tool.OnCommand(nullptr, CMD_TOUCH, f.app);
    EXPECT_TRUE(m.active);
}

TEST(TouchMarkupDialog, OpensAtTheTapKeptInsideTheView)
{
    const wxRect view(100, 50, 800, 600);  // x 100..899, y 50..649
    const wxSize dialog(300, 200);
    const struct
    {
        wxPoint tap;
        wxPoint corner;
    } cases[] = {{{200, 100}, {200, 100}},   // room on both sides
                 {{880, 100}, {600, 100}},   // near the right edge: right edges line up
                 {{200, 640}, {200, 450}},   // near the bottom edge
                 {{890, 645}, {600, 450}},   // the corner
                 {{50, 20}, {100, 50}}};     // outside the view: its top-left corner
    for (const auto& c : cases)
        EXPECT_EQ(dialogCorner(c.tap, view, dialog), c.corner) << c.tap.x << ", " << c.tap.y;
}
