// The compare tool in the program: a box is open, the Compare button is pressed with the mouse,
// the files dialog refuses two equal names and takes a pocketed box, the back end compares the
// two STEP files on the loader thread and the result replaces the box with its three groups.
// Screenshots go to build/tests/.
#include "app/window/tests/gui/FrameTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "app/core/BvxsDoc.h"
#include "app/core/GUIResourceManager.h"
#include "app/window/CommandIds.h"
#include "app/window/MainFrame.h"
#include "app/window/StatusBar.h"
#include "cadkit/engine/Engine.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "platform/TextCodec.h"
#include "testsupport/gui/Clicks.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/filepicker.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;

// The folder is the same for all tests here, and each test writes its files anew.
fs::path scratch() { return fs::path(::testing::TempDir()) / "compare"; }

// A 10 mm box as STEP, or the same box with a pocket in its top face.
std::string stepBox(const std::string& name, bool pocket)
{
    TopoDS_Shape shape = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    // The cutting box covers 3 to 7 in x and y and 7 to 11 in z, so the pocket is 4 by 4 mm and 3
    // mm deep. It stands 1 mm above the top face at 10, which keeps the cut from having to resolve
    // two coinciding faces.
    if (pocket)
        shape = BRepAlgoAPI_Cut(shape, BRepPrimAPI_MakeBox(gp_Pnt(3, 3, 7), gp_Pnt(7, 7, 11)).Shape()).Shape();
    fs::create_directories(scratch());
    const fs::path file = scratch() / name;
    bvxcad::engine::startEngines();
    STEPControl_Writer writer;
    // EXPECT and not ASSERT, as the fatal form returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(writer.Transfer(shape, STEPControl_AsIs), IFSelect_RetDone);
    EXPECT_EQ(writer.Write(file.string().c_str()), IFSelect_RetDone);
    return file.string();
}

// Serves both as the finder for the dialog driver and, by returning null, as the test that the
// dialog is gone. IsShown matters because a closed dialog can stay in the list of top-level
// windows until it is destroyed.
wxDialog* filesDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w))
            if (dialog->GetTitle() == "Compare Files" && dialog->IsShown())
                return dialog;
    return nullptr;
}

void saveShot(wxWindow* window, const std::string& name)
{
    // Refresh only marks the window as dirty and Update paints it; the pumping lets later paint
    // events finish before the picture is taken.
    window->Refresh();
    window->Update();
    guitest::pumpFor(200);
    wxImage image;
    if (auto* frame = dynamic_cast<bvxview::CMainFrame*>(window))
        image = frame->screenshot().ConvertToImage();
    else {
        const wxSize size = window->GetClientSize();
        wxBitmap shot(size);
        {
            // The inner block ends the memory DC, which releases the bitmap. It must not be
            // selected into a DC any more when it is converted below.
            wxClientDC screen(window);
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        image = shot.ConvertToImage();
    }
    // A failure here leaves only this function; the calling test goes on.
    ASSERT_TRUE(image.IsOk());
    image.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/comparetool_" + name + ".png", wxBITMAP_TYPE_PNG);
}

// The program of the build tree with its installed tools.
class CompareProgramGui : public guitest::FrameTest
{
protected:
    BvxsApp& app() { return *m_app; }
    wxString statusText() const { return m_frame->statusBar()->GetStatusText(0); }
    // The tests wait until the state is no longer 1 and then require 2, so a load that ended in
    // another way is reported at once and not by a later step.
    bool loading() { return *app().document().GetLoadState() == 1; }
    // Home's Tools panel brought forward, whose first button is Compare; null when missing.
    wxRibbonButtonBar* toolsRow()
    {
        // The page is brought forward because the button is clicked with the mouse and must be
        // visible for that. Callers have to check for null before they ask for a button.
        auto* home = dynamic_cast<bvxui::BrimvexCategory*>(m_frame->ribbon()->GetPage(size_t(1)));
        wxRibbonButtonBar* row = home ? bvxui::PanelButtons(home->FindPanel("Tools")) : nullptr;
        if (!row || row->GetButtonCount() == 0)
            return nullptr;
        m_frame->ribbon()->SetActivePage(size_t(1));
        guitest::pump();
        return row;
    }
};

TEST_F(CompareProgramGui, ABoxAgainstAPocketedBoxShowsTheThreeGroups)
{
    const std::string plain = stepBox("plain.step", false), pocket = stepBox("pocket.step", true);
    // The loader thread has scanned the importers.
    ASSERT_TRUE(guitest::pumpUntil(app(), [this] { return app().GetFilterRecord() != nullptr; }));
    ASSERT_TRUE(app().openDocument(bvxsys::fromUtf8(plain).c_str()));
    ASSERT_TRUE(guitest::pumpUntil(app(), [this] { return !loading(); }, 60000)) << statusText();
    ASSERT_EQ(*app().document().GetLoadState(), 2) << statusText();
    saveShot(m_frame, "open");

    // The Compare button is the first of Home's Tools panel.
    auto* home = dynamic_cast<bvxui::BrimvexCategory*>(m_frame->ribbon()->GetPage(size_t(1)));
    ASSERT_TRUE(home);
    wxRibbonButtonBar* row = bvxui::PanelButtons(home->FindPanel("Tools"));
    ASSERT_TRUE(row && row->GetButtonCount() > 0);
    // The command id is read from the button, since the tool's own number is only local to it;
    // ownsCommand then confirms that the resource manager handed this id out.
    const int id = row->GetItemId(row->GetItem(0));
    ASSERT_TRUE(m_frame->resourceManager()->ownsCommand(unsigned(id)));
    m_frame->ribbon()->SetActivePage(size_t(1));
    guitest::pump();

    wxString refusal, proposed;
    // Set up before the click, so that it is already watching when the dialog appears. An ASSERT
    // inside ends only this function, so the values needed later are stored outside and checked
    // after it is done.
    bvxtest::WhenDialogShown driver(filesDialog, [&](wxDialog* dialog) {
        const auto pickers = bvxtest::windowsBelow<wxFilePickerCtrl>(dialog);
        ASSERT_EQ(pickers.size(), 2u);
        proposed = pickers[0]->GetTextCtrl()->GetValue();   // the open box
        // Both fields are labelled, also the one whose cue a name replaced.
        std::set<wxString> labels;
        for (wxStaticText* t : bvxtest::windowsBelow<wxStaticText>(dialog))
            labels.insert(t->GetLabel());
        EXPECT_EQ(labels.count("Reference file:"), 1u);
        EXPECT_EQ(labels.count("Compare file:"), 1u);
        auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        ASSERT_TRUE(ok);
        // The same name twice is refused.
        pickers[1]->GetTextCtrl()->SetValue(proposed);
        bvxtest::clickAt(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
        guitest::pumpFor(200);
        for (wxStaticText* t : bvxtest::windowsBelow<wxStaticText>(dialog))
            if (!t->GetLabel().empty() && labels.count(t->GetLabel()) == 0)
                refusal = t->GetLabel();
        saveShot(dialog, "dialog_refused");
        // The dialog must have stayed open after the refusal; the same controls are used again
        // with a different file.
        pickers[1]->GetTextCtrl()->SetValue(wxString::FromUTF8(pocket));
        guitest::pumpFor(100);
        saveShot(dialog, "dialog_filled");
        bvxtest::clickAt(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    });
    // Ten pixels in from the corner of the button's rectangle, so the click lands inside it.
    bvxtest::clickAt(row, row->GetItemRect(id).GetPosition() + wxPoint(10, 10));
    ASSERT_TRUE(guitest::pumpUntil([&] { return driver.done; }, 10000));
    EXPECT_EQ(proposed, wxString::FromUTF8(plain));
    EXPECT_EQ(refusal, "Please provide different reference and compare file name");

    // The outcome is kept and asserted only after the screenshot, so a timeout leaves a picture
    // too.
    const bool compared =
        guitest::pumpUntil(app(), [this] { return statusText().StartsWith("Comparison is done"); }, 20000);
    saveShot(m_frame, "result");
    ASSERT_TRUE(compared) << statusText();
    // The unit depends on how long the comparison took: milliseconds below one second, seconds
    // from there on.
    EXPECT_TRUE(statusText().EndsWith(" milliseconds") || statusText().EndsWith(" seconds")) << statusText();

    auto topo = bvx::schema<bvxsg::SCSceneTopo>(app().document());
    ASSERT_TRUE(topo);
    std::set<std::wstring> names;
    // The groups are the children of node 0. They go into a set, so their order in the tree does
    // not matter.
    for (const int child : topo->nodeTree.getValue(0))
        names.insert(topo->nodes.getValue(child).name());
    EXPECT_EQ(names, (std::set<std::wstring>{L"Unchanged Material", L"Removed Material", L"Added Material"}));
    auto info = bvx::schema<bvxsg::SCInfo>(app().document());
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->file(), L"Compare Models.tmp");
    EXPECT_EQ(m_frame->GetTitle(), "Compare Models - Brimvex");
}

// Escape, pressed and released as keys, and the window's close button leave the Compare Files
// dialog without comparing, though two different files are filled in.
TEST_F(CompareProgramGui, EscapeAndTheCloseButtonCancel)
{
    const std::string plain = stepBox("plain.step", false), pocket = stepBox("pocket.step", true);
    ASSERT_TRUE(guitest::pumpUntil(app(), [this] { return app().GetFilterRecord() != nullptr; }));
    ASSERT_TRUE(app().openDocument(bvxsys::fromUtf8(plain).c_str()));
    ASSERT_TRUE(guitest::pumpUntil(app(), [this] { return !loading(); }, 60000)) << statusText();
    ASSERT_EQ(*app().document().GetLoadState(), 2) << statusText();
    wxRibbonButtonBar* row = toolsRow();
    ASSERT_TRUE(row);
    const int id = row->GetItemId(row->GetItem(0));

    // Both ways run one after the other in the same program, so the second round also shows that
    // the first left the box and the tool usable.
    for (const bool escape : {true, false}) {
        bool closed = false;
        bvxtest::WhenDialogShown driver(filesDialog, [&](wxDialog* dialog) {
            const auto pickers = bvxtest::windowsBelow<wxFilePickerCtrl>(dialog);
            ASSERT_EQ(pickers.size(), 2u);
            pickers[1]->GetTextCtrl()->SetValue(wxString::FromUTF8(pocket));
            // With the focus in a text field the key first reaches a child control, as it would
            // for a user who has just typed a name.
            pickers[1]->GetTextCtrl()->SetFocus();
            guitest::pumpFor(200);
            if (escape) {
                wxUIActionSimulator keys;
                // Press and release are sent apart with events handled in between, because the
                // dialog may close on the press and the release then arrives without it.
                keys.KeyDown(WXK_ESCAPE);
                guitest::pumpFor(50);
                keys.KeyUp(WXK_ESCAPE);
            } else {
                // What the window manager's close button sends.
                dialog->Close();
            }
            // Only recorded here and checked after the driver is done, with the name of the way
            // that failed.
            closed = guitest::pumpUntil([&] { return filesDialog() == nullptr; }, 5000);
        });
        bvxtest::clickAt(row, row->GetItemRect(id).GetPosition() + wxPoint(10, 10));
        ASSERT_TRUE(guitest::pumpUntil([&] { return driver.done; }, 10000));
        EXPECT_TRUE(closed) << (escape ? "Escape" : "close button") << " left the dialog open";
        // Gives a comparison started by mistake time to show itself. The prefix "Compar" catches
        // both "Comparison is done" and "Compare failed".
        guitest::pumpFor(1500);
        EXPECT_FALSE(statusText().StartsWith("Compar")) << statusText();
        auto info = bvx::schema<bvxsg::SCInfo>(app().document());
        ASSERT_TRUE(info);
        EXPECT_EQ(bvxsys::toUtf8(info->file()), plain) << (escape ? "Escape" : "close button") << " compared";
    }
}

// An edited box, Compare against a file that cannot be read, the save question answered
// "Don't Save": the comparison fails, and the box stays as it was, its edits still marked, so
// that Close asks again.
TEST_F(CompareProgramGui, AFailedCompareAfterDontSaveKeepsTheEdits)
{
    const std::string plain = stepBox("plain.step", false);
    // The folder exists only because stepBox was called just before, so this order has to stay.
    const fs::path broken = scratch() / "broken.step";
    {
        // The block closes the stream, so the text is on disk before the back end reads the file.
        // It breaks off inside the header, in the middle of a string.
        std::ofstream out(broken);
        out << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('cut off'";
    }
    ASSERT_TRUE(guitest::pumpUntil(app(), [this] { return app().GetFilterRecord() != nullptr; }));
    ASSERT_TRUE(app().openDocument(bvxsys::fromUtf8(plain).c_str()));
    ASSERT_TRUE(guitest::pumpUntil(
        app(), [this] { return !loading(); }, 60000))
        << statusText();
    ASSERT_EQ(*app().document().GetLoadState(), 2) << statusText();
    // An edit, as the panes make one.
    app().document().markModified();
    int questions = 0;
    // Takes the place of the message box: it counts the questions and answers without a window
    // that the test would have to operate.
    m_frame->dialogs().askSaveChanges = [&questions](wxWindow*, const std::wstring&) {
        ++questions;
        return bvxview::SaveAnswer::DontSave;
    };
    wxRibbonButtonBar* row = toolsRow();
    ASSERT_TRUE(row);
    const int id = row->GetItemId(row->GetItem(0));
    bvxtest::WhenDialogShown driver(filesDialog, [&](wxDialog* dialog) {
        const auto pickers = bvxtest::windowsBelow<wxFilePickerCtrl>(dialog);
        ASSERT_EQ(pickers.size(), 2u);
        pickers[1]->GetTextCtrl()->SetValue(wxString::FromUTF8(broken.string()));
        guitest::pumpFor(100);
        auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        ASSERT_TRUE(ok);
        bvxtest::clickAt(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    });
    bvxtest::clickAt(row, row->GetItemRect(id).GetPosition() + wxPoint(10, 10));
    ASSERT_TRUE(guitest::pumpUntil([&] { return driver.done; }, 10000));
    // The failure text names the file that could not be read, so the file name in the status bar
    // marks the end of the comparison.
    ASSERT_TRUE(guitest::pumpUntil(
        app(), [this] { return statusText().Contains("broken.step"); }, 30000))
        << statusText();
    saveShot(m_frame, "failed");
    // One question only: the second is put when a result is about to replace the model, and a
    // failed comparison has none.
    EXPECT_EQ(questions, 1);
    auto info = bvx::schema<bvxsg::SCInfo>(app().document());
    ASSERT_TRUE(info);
    EXPECT_EQ(bvxsys::toUtf8(info->file()), plain);
    EXPECT_TRUE(app().document().IsModified()) << "the failed comparison cleared the edits' mark";
    // Close asks again.
    wxCommandEvent close(wxEVT_MENU, bvxview::kCmdClose);
    m_frame->GetEventHandler()->ProcessEvent(close);
    guitest::pumpFor(300);
    EXPECT_EQ(questions, 2) << "Close let the edits go unasked";
}

} // namespace
