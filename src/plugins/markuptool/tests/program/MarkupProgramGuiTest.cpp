// The markup tool in the running program on the sample assembly: the "Note" button pressed
// with the pointer, a click on the model, the note dialog typed into and confirmed, and the
// note shown in the view and stored as PMI; a click on the note's label then selects it (the pick in the real window). Saves markup_program_note.png and
// markup_program_note_selected.png.
#include "FrameTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "testsupport/gui/Clicks.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendertools/PmiColumns.h"
#include "uikit/RibbonTools.h"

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
    start({kSample});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    // Wide enough for every panel of Home at full size (a collapsed panel opens as a pop-up).
    m_frame->SetSize(1560, 760);
    pumpFor(500);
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
                wxUIActionSimulator().Text("Check bore");
                pumpFor(200);
            }
        answered = true;
        dialog->EndModal(wxID_OK);
    });
    timer.Start(100);
    wxWindow* view = m_frame->view();
    const wxPoint at = view->ClientToScreen(wxPoint(view->GetClientSize().x / 2, view->GetClientSize().y / 2));
    sim.MouseMove(at);
    pumpFor(300);
    sim.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return answered; }, 10000)) << "no note dialog";
    pumpFor(500);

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
