// The markup tool in the running program on the sample assembly: the "Note" button pressed
// with the pointer, a click on the model, the note dialog typed into and confirmed, and the
// note shown in the view and stored as PMI; a click on the note's label then selects it (the pick
// in the real window), and a drag with the button held from the label moves the note while the
// view stays. A button's tooltip opened over the view leaves no trace there after a click in the
// view or on the button. Saves markup_program_note.png, markup_program_note_selected.png,
// markup_program_note_dragged.png, markup_program_note_dropped.png and
// markup_program_after_tooltip.png.
#include "XScreen.h"
#include "app/window/tests/gui/FrameTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "testsupport/gui/Clicks.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendertools/PmiColumns.h"
#include "uikit/RibbonTools.h"

#include <cmath>
#include <cstdlib>

#include <wx/dialog.h>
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

class MarkupProgramGui : public guitest::ProgramTest
{
protected:
    void openSample() { startWide(kSample); }
    // The sample opened, Note pressed with the pointer, a click in the middle of the view and
    // the note dialog answered with text: the note's label begins at at (screen point).
    void placeNote(const char* text, wxPoint& at)
    {
        ASSERT_NO_FATAL_FAILURE(openSample());
        wxRibbonButtonBar* bar = markupBar();
        ASSERT_TRUE(bar) << "no Markup panel on the active page";
        // Home holds: Text With Leader, Note, Dimension, Add View, Add Section.
        ASSERT_GE(bar->GetButtonCount(), 2u);
        const int note = bar->GetItemId(bar->GetItem(1));
        wxUIActionSimulator sim;
        const wxRect r = bar->GetItemRect(note);
        sim.MouseMove(bar->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2)));
        pumpFor(200);
        sim.MouseClick();
        pumpFor(300);

        // The dialog opens from the click in the view: answer it when it shows.
        bool answered = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = openDialog("Add Markup");
            if (!dialog)
                return;
            timer.Stop();
            const std::vector<wxTextCtrl*> texts = bvxtest::windowsBelow<wxTextCtrl>(dialog);
            for (wxTextCtrl* t : texts)
                if (t->IsMultiLine()) {
                    t->SetFocus();
                    pumpFor(100);
                    wxUIActionSimulator().Text(text);
                    pumpFor(200);
                }
            answered = true;
            dialog->EndModal(wxID_OK);
        });
        timer.Start(100);
        wxWindow* view = m_frame->view();
        at = view->ClientToScreen(wxPoint(view->GetClientSize().x / 2, view->GetClientSize().y / 2));
        sim.MouseMove(at);
        pumpFor(300);
        sim.MouseClick();
        ASSERT_TRUE(pumpUntil([&] { return answered; }, 10000)) << "no note dialog";
        pumpFor(500);
    }
    // The Markup panel's buttons on the active (Home) page.
    wxRibbonButtonBar* markupBar()
    {
        wxRibbonPage* page = m_frame->ribbon()->GetPage(m_frame->ribbon()->GetActivePage());
        for (wxWindow* child : page->GetChildren())
            if (auto* panel = dynamic_cast<wxRibbonPanel*>(child))
                if (panel->GetLabel() == "Markup")
                    return bvxui::PanelButtons(panel);
        return nullptr;
    }
};

} // namespace

TEST_F(MarkupProgramGui, NotePlacedWithThePointerAndTyped)
{
    wxPoint at;
    ASSERT_NO_FATAL_FAILURE(placeNote("Check bore", at));
    wxUIActionSimulator sim;
    wxTimer timer;

    auto doc = &m_app->core().document();
    auto markup = bvx::schema<bvxgl::SCMarkup>(doc);
    ASSERT_TRUE(markup);
    ASSERT_EQ(markup->markups.size(), 1u);
    ASSERT_FALSE(markup->markups[0]->m_texts.empty());
    EXPECT_EQ(std::wstring(markup->markups[0]->m_texts[0].get()), L"Check bore");
    auto pmi = bvx::schema<bvxsg::SCPmi>(doc);
    ASSERT_TRUE(pmi);
    ASSERT_EQ(markup->markupsByPmi.size(), 1u);
    EXPECT_EQ(std::wstring(pmi->pmis.getValue(markup->markupsByPmi.begin()->first)->name()), L"Note (0)");
    pumpFor(300);
    const wxImage image = m_frame->screenshot().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    image.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/markup_program_note.png", wxBITMAP_TYPE_PNG);

    // Filing the note ended note mode: a click on the label (its text begins at the point
    // clicked before) selects the stored note. A dialog opened instead is cancelled.
    wxString unexpected;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w))
                if (d->IsShown() && d->IsModal()) {
                    unexpected = d->GetTitle();
                    d->EndModal(wxID_CANCEL);
                }
    });
    timer.Start(200);
    EXPECT_TRUE(markup->firstSelection.empty());
    sim.MouseMove(at + wxPoint(15, 0));
    pumpFor(300);
    sim.MouseClick();
    pumpFor(500);
    timer.Stop();
    EXPECT_TRUE(unexpected.empty()) << "dialog " << unexpected;
    EXPECT_FALSE(markup->firstSelection.empty()) << "the note was not selected";
    const wxImage selected = m_frame->screenshot().ConvertToImage();
    ASSERT_TRUE(selected.IsOk());
    selected.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/markup_program_note_selected.png", wxBITMAP_TYPE_PNG);

    // The selected note is drawn in the view's highlight colour: its label's pixels turn to it.
    auto renderer = bvx::schema<bvxgl::SCRenderer>(doc);
    ASSERT_TRUE(renderer && renderer->settings);
    const auto& h = renderer->settings->highlightColor;
    auto highlighted = [&h](const wxImage& im) {
        int n = 0;
        for (int y = 0; y < im.GetHeight(); ++y)
            for (int x = 0; x < im.GetWidth(); ++x)
                if (std::abs(im.GetRed(x, y) - h[0] * 255) < 40 && std::abs(im.GetGreen(x, y) - h[1] * 255) < 40 &&
                    std::abs(im.GetBlue(x, y) - h[2] * 255) < 40)
                    ++n;
        return n;
    };
    EXPECT_GT(highlighted(selected) - highlighted(image), 20) << "the selected note looks as before";
}

namespace {

// Where a model point shows in the view's client area, through the camera's matrices (OpenGL,
// column major).
wxPoint onScreen(const bvxgl::Camera& camera, const wxSize& view, const bvxmath::Tuple<float, 3>& p)
{
    const auto& mv = camera.modelView();
    const auto& pr = camera.projection();
    float e[4], c[4];
    for (int r = 0; r < 4; ++r)
        e[r] = mv[r] * p[0] + mv[4 + r] * p[1] + mv[8 + r] * p[2] + mv[12 + r];
    for (int r = 0; r < 4; ++r)
        c[r] = pr[r] * e[0] + pr[4 + r] * e[1] + pr[8 + r] * e[2] + pr[12 + r] * e[3];
    return wxPoint(int(std::lround((c[0] / c[3] + 1.0) * 0.5 * view.x)),
                   int(std::lround((1.0 - c[1] / c[3]) * 0.5 * view.y)));
}

} // namespace

TEST_F(MarkupProgramGui, ANoteIsDraggedWithTheButtonHeldAndTheViewStays)
{
    wxPoint at;
    ASSERT_NO_FATAL_FAILURE(placeNote("Drag me", at));
    auto doc = &m_app->core().document();
    const auto markup = bvx::schema<bvxgl::SCMarkup>(doc);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(doc);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(doc);
    ASSERT_TRUE(markup && renderer && renderer->camera && pmi);
    ASSERT_EQ(markup->markups.size(), 1u);
    const auto note = markup->markups[0];
    ASSERT_FALSE(note->m_texts.empty());
    const int pmis = pmi->pmis.size();
    wxWindow* view = m_frame->view();
    auto labelAt = [&] {
        const auto& m = note->m_texts[0].placement;
        return onScreen(*renderer->camera, view->GetClientSize(), {m[12], m[13], m[14]});
    };
    const wxPoint before = labelAt();
    const auto modelView = renderer->camera->modelView();
    pumpFor(700);  // past the double-click time of the click that placed the note

    // Press on the label, move with the button held in small steps, release.
    const wxPoint press = at + wxPoint(15, 0);
    const wxPoint release = press + wxPoint(8 * 12, 8 * 6);
    wxUIActionSimulator sim;
    sim.MouseMove(press);
    pumpFor(300);
    sim.MouseDown();
    pumpFor(150);
    for (int step = 1; step <= 8; ++step) {
        sim.MouseMove(press + wxPoint(12 * step, 6 * step));
        pumpFor(80);
    }
    shot("markup_program_note_dragged");
    sim.MouseUp();
    pumpFor(500);
    shot("markup_program_note_dropped");

    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(renderer->camera->modelView()[i], modelView[i]) << "the view turned, element " << i;
    const wxPoint after = labelAt();
    const wxPoint moved = after - before, pointer = release - press;
    EXPECT_LT(std::abs(moved.x - pointer.x) + std::abs(moved.y - pointer.y), 30)
        << "the label went by " << moved.x << ", " << moved.y << " where the pointer went by " << pointer.x << ", "
        << pointer.y;
    EXPECT_FALSE(note->preview) << "the note is still being moved";
    EXPECT_TRUE(markup->firstSelection.empty()) << "the release did not drop the note";
    // Re-shaped, not filed again.
    EXPECT_EQ(markup->markups.size(), 1u);
    EXPECT_EQ(pmi->pmis.size(), pmis);
    ASSERT_FALSE(note->m_texts.empty());
    EXPECT_EQ(std::wstring(note->m_texts[0].get()), L"Drag me");
}


TEST_F(MarkupProgramGui, AButtonsTooltipOverTheViewLeavesNoTraceAfterAClick)
{
    ASSERT_NO_FATAL_FAILURE(openSample());
    wxRibbonButtonBar* bar = markupBar();
    ASSERT_TRUE(bar) << "no Markup panel on the active page";
    // Text With Leader: a large button in the bottom row of the ribbon, whose tooltip opens
    // over the top of the view.
    const wxRect item = bar->GetItemRect(bar->GetItemId(bar->GetItem(0)));
    const wxRect button(bar->ClientToScreen(item.GetPosition()), item.GetSize());
    wxWindow* view = m_frame->view();
    const wxRect viewRect(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
    const wxRect strip = wxRect(button.x - 100, viewRect.y, button.width + 200, 80).Intersect(viewRect);
    const wxPoint empty = view->ClientToScreen(wxPoint(viewRect.width - 40, viewRect.height - 40));
    auto differing = [](const wxImage& a, const wxImage& b) {
        int n = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                        std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > 30)
                    ++n;
        return n;
    };
    struct Road
    {
        const char* what;
        bool onButton;
    };
    // A click on the button last: it starts a note with a leader.
    for (const Road& road : {Road{"a click in the view", false}, Road{"a click on the button", true}}) {
        wxUIActionSimulator sim;
        sim.MouseMove(empty);
        pumpFor(600);
        const wxImage before = xScreen(strip);
        ASSERT_TRUE(before.IsOk()) << "the screen cannot be read";
        const wxPoint over(button.x + button.width / 2, button.GetBottom() - 3);
        sim.MouseMove(over);
        pumpFor(100);
        sim.MouseMove(over + wxPoint(1, 0));
        ASSERT_TRUE(pumpUntil([&] { return differing(before, xScreen(strip)) > 200; }, 5000))
            << road.what << ": no tooltip opened over the view";
        if (!road.onButton) {
            sim.MouseMove(empty);
            pumpFor(200);
        }
        sim.MouseClick();
        const bool clean = pumpUntil([&] { return differing(before, xScreen(strip)) < 20; }, 3000);
        const wxImage after = xScreen(strip);
        after.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/markup_program_after_tooltip.png", wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(clean) << road.what << ": " << differing(before, after)
                           << " pixels of the view still differ where the tooltip was";
    }
}
