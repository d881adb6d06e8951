// The touch tool in the running program on the sample assembly (BRIMVEX_TOUCH=1), driven with
// the pointer: the Touch button brings the Touch category to the front, Color and a drag draw a
// red stroke over the model, Note and a tap open the note dialog, whose text becomes a PMI note,
// and Save Image writes a PNG through the picture writer. Saves touch_program_home.png,
// touch_program_category.png, touch_program_stroke.png, touch_program_dialog.png,
// touch_program_note.png and touch_program_saved.png. A tap that shakes a little near the view's
// corner opens the note dialog, kept inside the view, off the status bar and on the screen; every
// one of eleven taps in note mode opens the dialog.
#include "app/window/tests/gui/FrameTestSupport.h"
#include "testsupport/gui/Clicks.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SchemaIds.h"
#include "uikit/RibbonTools.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/filedlg.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

using bvxtest::openDialog;

// Strongly red pixels of an image.
int redPixels(const wxImage& im)
{
    int n = 0;
    for (int y = 0; y < im.GetHeight(); ++y)
        for (int x = 0; x < im.GetWidth(); ++x)
            if (im.GetRed(x, y) > 200 && im.GetGreen(x, y) < 60 && im.GetBlue(x, y) < 60)
                ++n;
    return n;
}

// Answers the next file dialog with OK and a path, without showing it.
class FileAnswer : public wxModalDialogHook
{
public:
    explicit FileAnswer(const std::string& path) : m_path(path) { Register(); }
    ~FileAnswer() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files)
            return wxID_NONE;
        proposed = files->GetFilename();
        files->SetPath(m_path);
        answered = true;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    bool answered = false;
    wxString proposed;

private:
    std::string m_path;
};

// The picture of a top-level window as on screen.
wxImage windowShot(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    wxBitmap bitmap(r.width, r.height);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

class TouchProgramGui : public guitest::ProgramTest
{
protected:
    void SetUp() override { setenv("BRIMVEX_TOUCH", "1", 1); }
    wxRibbonPage* activePage() { return m_frame->ribbon()->GetPage(size_t(m_frame->ribbon()->GetActivePage())); }
    // Clicks the middle of a ribbon button's picture.
    void clickButton(const bvxui::ElementRef& button)
    {
        ASSERT_TRUE(button.bar);
        const wxRect r = button.bar->GetItemRect(button.id);
        wxUIActionSimulator sim;
        sim.MouseMove(button.bar->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, 18)));
        pumpFor(200);
        sim.MouseClick();
        pumpFor(400);
    }
    // The sample opened and the Touch category brought to the front with its button.
    void openTouchCategory()
    {
        start({kSample});
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
        m_frame->SetSize(1560, 760);
        pumpFor(500);
        clickButton(bvxui::FindElement(activePage(), "Touch", "Touch"));
        ASSERT_EQ(activePage()->GetLabel(), "Touch");
    }
    wxPoint viewPoint(double fx, double fy)
    {
        wxWindow* view = m_frame->view();
        const wxSize s = view->GetClientSize();
        return view->ClientToScreen(wxPoint(int(s.x * fx), int(s.y * fy)));
    }
    wxImage shot(const std::string& name)
    {
        pumpFor(300);
        const wxImage image = m_frame->screenshot().ConvertToImage();
        image.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
        return image;
    }
};

} // namespace

TEST_F(TouchProgramGui, StrokeNoteAndImageWithThePointer)
{
    start({kSample});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    m_frame->SetSize(1560, 760);
    pumpFor(500);

    // The Touch button of the category in front.
    shot("touch_program_home.png");
    clickButton(bvxui::FindElement(activePage(), "Touch", "Touch"));
    ASSERT_EQ(activePage()->GetLabel(), "Touch") << "the Touch category did not come to the front";
    const wxImage before = shot("touch_program_category.png");

    // Color (red by default) and a drag over the model.
    clickButton(bvxui::FindElement(activePage(), "Free hand markup", "Color"));
    wxUIActionSimulator sim;
    sim.MouseMove(viewPoint(0.35, 0.45));
    pumpFor(200);
    sim.MouseDown();
    pumpFor(100);
    for (int i = 1; i <= 12; ++i) {
        sim.MouseMove(viewPoint(0.35 + 0.025 * i, 0.45 + 0.01 * i));
        pumpFor(50);
    }
    sim.MouseUp();
    const wxImage stroke = shot("touch_program_stroke.png");
    EXPECT_GT(redPixels(stroke) - redPixels(before), 150) << "no red stroke over the model";
    // The camera did not turn under the stroke: the rest of the picture is unchanged where
    // the stroke is not (sampled at a corner of the view).
    const wxPoint corner = m_frame->ScreenToClient(viewPoint(0.9, 0.9));
    EXPECT_EQ(before.GetRed(corner.x, corner.y), stroke.GetRed(corner.x, corner.y));

    // Note, a tap in the view, the dialog typed into and confirmed.
    auto pmi = std::dynamic_pointer_cast<bvxsg::SCPmi>(m_app->core().document().getSchema(bvxsg::SID_PMI));
    ASSERT_TRUE(pmi);
    const int pmis = pmi->pmis.size();
    clickButton(bvxui::FindElement(activePage(), "Text markup", "Note"));
    bool answered = false;
    wxString proposed;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dialog = openDialog("Add markup");
        if (!dialog)
            return;
        timer.Stop();
        const std::vector<wxTextCtrl*> texts = bvxtest::windowsBelow<wxTextCtrl>(dialog);
        for (wxTextCtrl* t : texts) {
            if (!t->IsMultiLine()) {
                proposed = t->GetValue();
                continue;
            }
            t->SetFocus();
            pumpFor(100);
            wxUIActionSimulator().Text("Check bore");
            pumpFor(300);
        }
        windowShot(dialog).SaveFile(std::string(BVX_TEST_BIN_DIR) + "/touch_program_dialog.png", wxBITMAP_TYPE_PNG);
        answered = true;
        dialog->EndModal(wxID_OK);
    });
    timer.Start(100);
    sim.MouseMove(viewPoint(0.5, 0.3));
    pumpFor(300);
    sim.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return answered; }, 10000)) << "no note dialog";
    pumpFor(500);
    EXPECT_TRUE(proposed.StartsWith("Note(")) << proposed;
    ASSERT_EQ(pmi->pmis.size(), pmis + 1);
    EXPECT_EQ(wxString(pmi->pmis.getValue(pmis)->name()), proposed);
    ASSERT_LT(pmis, pmi->pmiTexts.size());
    ASSERT_EQ(pmi->pmiTexts.getValue(pmis).size(), 1u);
    shot("touch_program_note.png");

    // Save Image: a name typed without extension is saved as a PNG by the picture writer. The
    // file dialog is answered as it opens (the toolkit's own chooser runs a loop of its own).
    const std::filesystem::path target = std::filesystem::path(::testing::TempDir()) / "touch_shot";
    FileAnswer answer(target.string());
    clickButton(bvxui::FindElement(activePage(), "Free hand markup", "Save Image"));
    ASSERT_TRUE(pumpUntil([&] { return answer.answered; }, 10000)) << "no file dialog";
    EXPECT_EQ(answer.proposed, "sample-assembly.png");
    const std::string png = target.string() + ".png";
    ASSERT_TRUE(pumpUntil([&] { return statusText().EndsWith(" saved"); }, 30000)) << statusText();
    EXPECT_EQ(statusText(), wxString(png) + " saved");
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_GT(saved.GetWidth(), 100);
    saved.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/touch_program_saved.png", wxBITMAP_TYPE_PNG);
}

TEST_F(TouchProgramGui, AShakyTapNearTheCornerOpensTheNoteDialogInsideTheView)
{
    ASSERT_NO_FATAL_FAILURE(openTouchCategory());
    clickButton(bvxui::FindElement(activePage(), "Text markup", "Note"));

    wxWindow* view = m_frame->view();
    const wxRect inside(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
    wxRect placed;
    bvxtest::WhenDialogShown cancel([] { return openDialog("Add markup"); },
                                    [&](wxDialog* dialog) {
                                        pumpFor(300);
                                        placed = dialog->GetScreenRect();
                                        dialog->EndModal(wxID_CANCEL);
                                    });
    // A finger's tap near the bottom right corner: down, a shake of two pixels, up.
    const wxPoint tap = viewPoint(0.96, 0.95);
    wxUIActionSimulator sim;
    sim.MouseMove(tap);
    pumpFor(300);
    sim.MouseDown();
    pumpFor(60);
    sim.MouseMove(tap + wxPoint(2, 1));
    pumpFor(60);
    sim.MouseMove(tap + wxPoint(1, -1));
    pumpFor(60);
    sim.MouseUp();
    ASSERT_TRUE(pumpUntil([&] { return cancel.done; }, 10000)) << "the tap opened no note dialog";
    EXPECT_TRUE(inside.Contains(placed)) << "dialog " << placed.x << ", " << placed.y << " " << placed.width << " x "
                                         << placed.height << " outside the view " << inside.x << ", " << inside.y
                                         << " " << inside.width << " x " << inside.height;
    EXPECT_FALSE(placed.Intersects(m_frame->statusBar()->GetScreenRect())) << "the dialog covers the status bar";
    // On a screen narrower than the window the view reaches past the screen's edge: the
    // dialog stays on the screen all the same.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(screen.Contains(placed)) << "dialog " << placed.x << ", " << placed.y << " " << placed.width << " x "
                                         << placed.height << " off the screen " << screen.width << " x "
                                         << screen.height;
}

TEST_F(TouchProgramGui, EveryTapInNoteModeOpensTheNoteDialog)
{
    ASSERT_NO_FATAL_FAILURE(openTouchCategory());

    // Eleven taps over the model and beside it, as a finger makes them: still, shaking by a
    // pixel or three, quick or slow. Note mode ends after each note, so Note is pressed before
    // every tap.
    struct Tap
    {
        double fx, fy;
        wxPoint shake;
        int holdMs;
    };
    const std::vector<Tap> taps = {
        {0.30, 0.40, {0, 0}, 60},  {0.45, 0.50, {1, 0}, 60},   {0.55, 0.35, {2, 1}, 120}, {0.20, 0.70, {0, 2}, 30},
        {0.65, 0.60, {3, 2}, 60},  {0.10, 0.15, {1, 1}, 200},  {0.75, 0.25, {0, 0}, 20},  {0.50, 0.85, {2, -2}, 60},
        {0.35, 0.55, {-3, 1}, 90}, {0.05, 0.90, {1, -1}, 60}, {0.80, 0.80, {-2, -3}, 150},
    };
    const wxRect screen = wxDisplay(0u).GetClientArea();
    wxUIActionSimulator sim;
    int opened = 0;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const Tap& t = taps[i];
        clickButton(bvxui::FindElement(activePage(), "Text markup", "Note"));
        bvxtest::WhenDialogShown cancel([] { return openDialog("Add markup"); },
                                        [](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
        wxPoint at = viewPoint(t.fx, t.fy);
        at.x = std::min(at.x, screen.GetRight() - 10);
        sim.MouseMove(at);
        pumpFor(250);
        sim.MouseDown();
        pumpFor(t.holdMs / 2);
        if (t.shake != wxPoint(0, 0)) {
            sim.MouseMove(at + t.shake);
            pumpFor(t.holdMs / 2);
        }
        sim.MouseUp();
        if (pumpUntil([&] { return cancel.done; }, 5000))
            ++opened;
        else
            ADD_FAILURE() << "tap " << i << " at " << t.fx << ", " << t.fy << " opened no note dialog";
        cancel.Stop();
        pumpFor(300);
    }
    EXPECT_EQ(opened, int(taps.size()));
}
