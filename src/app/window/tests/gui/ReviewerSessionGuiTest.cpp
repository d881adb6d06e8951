// A reviewer's session in the real program, in one process, on the bundled sample, driven with
// pointer and key events through the toolkit's input simulator (presses and releases sent
// apart, as a person makes them): open, turn the model, choose a part in the components tree,
// edit an attribute's value and delete an attribute with the keyboard, then close the document
// and answer the real save question. Each step's effect is checked in the document or in the
// view's pixels; screenshots app_gui_session_<step>.png. Runs on 1600x1000 and 1366x768.
#include "app/core/BvxsDoc.h"
#include "app/window/BvxsView.h"
#include "app/window/CommandIds.h"
#include "app/window/ComponentPane.h"
#include "app/window/MainFrame.h"
#include "app/window/SceneTree.h"
#include "app/window/SceneTreeLogic.h"
#include "data/SCAttributes.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "framework/SchemaOf.h"

#include "FrameTestSupport.h"
#include "testsupport/gui/Clicks.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

// How many pixels differ between two pictures of the same size.
long differing(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return -1;
    long n = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (long i = 0, end = long(a.GetWidth()) * a.GetHeight(); i < end; ++i, p += 3, q += 3)
        n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    return n;
}

class ReviewerSessionGuiTest : public guitest::ProgramTest
{
protected:
    BvxsDoc& doc() { return m_app->core().document(); }
    void moveTo(wxWindow* window, const wxPoint& client)
    {
        m_input.MouseMove(window->ClientToScreen(client));
        pumpFor(80);
    }
    // A click: the press and the release as two events, with the toolkit run between them.
    void click(wxWindow* window, const wxPoint& client)
    {
        moveTo(window, client);
        m_input.MouseDown();
        pumpFor(80);
        m_input.MouseUp();
        pumpFor(200);
    }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        m_input.KeyDown(code, modifiers);
        pumpFor(40);
        m_input.KeyUp(code, modifiers);
        pumpFor(80);
    }
    void type(const std::string& text)
    {
        for (char c : text)
            key(static_cast<unsigned char>(c));
    }
    std::vector<wxPGProperty*> rows(wxPropertyGrid* grid)
    {
        std::vector<wxPGProperty*> out;
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
            out.push_back(*it);
        return out;
    }
    // The centre of a row's name (column 0) or value (column 1), in the grid's client pixels.
    wxPoint cell(wxPropertyGrid* grid, wxPGProperty* row, int column)
    {
        const wxRect r = grid->GetPropertyRect(row, row);
        const int split = grid->GetSplitterPosition();
        const int x = column == 0 ? split / 2 : split + (grid->GetClientSize().x - split) / 2;
        const wxPoint scrolled = grid->CalcScrolledPosition(wxPoint(x, r.y + r.height / 2));
        return scrolled;
    }

    wxUIActionSimulator m_input;
};

TEST_F(ReviewerSessionGuiTest, OpenTurnEditAndDeleteAnAttributeThenCloseWithTheSaveQuestion)
{
    startOn(kSample);
    ASSERT_TRUE(m_frame);
    ASSERT_EQ(*doc().GetLoadState(), 2) << statusText();
    // The real save question of the window, answered below with the keyboard.
    m_frame->dialogs().askSaveChanges = bvxview::FrameDialogs::standard().askSaveChanges;
    m_frame->Raise();
    bvxview::BvxsView* view = m_frame->view();
    const wxImage opened = shot("app_gui_session_opened").IsOk() ? view->grab() : wxImage();
    ASSERT_TRUE(opened.IsOk());

    // Turn: a drag with the left button across the view.
    const wxSize size = view->GetClientSize();
    moveTo(view, wxPoint(size.x / 2, size.y / 2));
    m_input.MouseDown();
    pumpFor(80);
    for (int step = 1; step <= 8; ++step)
        moveTo(view, wxPoint(size.x / 2 + step * 15, size.y / 2 + step * 6));
    m_input.MouseUp();
    pumpFor(300);
    shot("app_gui_session_turned");
    const wxImage turned = view->grab();
    EXPECT_GT(differing(opened, turned), long(size.x) * size.y / 50) << "the model did not turn";

    // A part with attributes, chosen in the components tree with a click.
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc());
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(doc());
    ASSERT_TRUE(attributes && rt);
    bvxview::OutlookBar* bar = m_frame->outlookBar();
    auto showTab = [&](const wxString& label) -> wxWindow* {
        wxAuiTabCtrl* tabs = nullptr;
        int index = 0;
        for (std::size_t i = 0; i < bar->GetPageCount(); ++i)
            if (bar->GetPageText(i) == label && bar->FindTab(bar->GetPage(i), &tabs, &index)) {
                click(tabs, tabs->GetPage(static_cast<std::size_t>(index)).rect.GetPosition() + wxPoint(10, 8));
                pumpFor(200);
                return bar->GetCurrentPage() == bar->GetPage(i) ? bar->GetTabWindow(static_cast<int>(i)) : nullptr;
            }
        return nullptr;
    };
    ASSERT_TRUE(showTab("Components")) << "the components tab did not come forward";
    bvxview::SceneTree& tree = m_frame->components()->tree();
    int node = -1;
    wxTreeItemId item;
    // The first part in the tree's order (as made so far) that has two attributes.
    for (int n : tree.shownOrder()) {
        if (n > 0 && n < attributes->owners.size() && attributes->owners.getValue(n).size() >= 2) {
            node = n;
            item = tree.itemOf(n);
            break;
        }
    }
    ASSERT_TRUE(item.IsOk()) << "no part with two attributes in the tree";
    tree.EnsureVisible(item);
    pumpFor(100);
    wxRect itemRect;
    ASSERT_TRUE(tree.GetBoundingRect(item, itemRect, true));
    click(&tree, itemRect.GetPosition() + wxPoint(itemRect.width / 2, itemRect.height / 2));
    ASSERT_TRUE(pumpUntil([&] { return !rt->selection.nodes.empty(); }, 5000)) << "the click chose no part";
    EXPECT_EQ(rt->selection.nodes.getValue(0), node);

    wxWindow* pane = showTab("Attributes");
    ASSERT_TRUE(pane) << "the attributes tab did not come forward";
    const std::vector<wxPropertyGrid*> grids = bvxtest::windowsBelow<wxPropertyGrid>(pane);
    ASSERT_EQ(grids.size(), 1u);
    wxPropertyGrid* grid = grids.front();
    ASSERT_TRUE(pumpUntil([&] { return rows(grid).size() >= 3; }, 5000)) << "the part's attributes are not shown";
    shot("app_gui_session_attributes");

    // Edit the first attribute's value: a click on the value, the new text, Enter.
    std::vector<wxPGProperty*> shown = rows(grid);
    const wxString name = shown[0]->GetLabel();
    click(grid, cell(grid, shown[0], 1));
    ASSERT_TRUE(pumpUntil([&] { return grid->GetEditorControl() != nullptr; }, 3000)) << "no editor opened";
    key('A', wxMOD_CONTROL);
    type("reviewed");
    key(WXK_RETURN);
    pumpFor(200);
    const int firstKey = attributes->owners.getValue(node)[0];
    EXPECT_EQ(std::wstring(attributes->attributes.getValue(firstKey)->get().get()), L"reviewed");
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(shown[0]->HasFlag(wxPG_PROP_MODIFIED)) << "the changed value is not marked";
    shot("app_gui_session_edited");

    // Hover selects: a value typed but not confirmed is kept when the pointer moves on to
    // another row, which becomes the selected one.
    shown = rows(grid);
    click(grid, cell(grid, shown[0], 1));
    ASSERT_TRUE(pumpUntil([&] { return grid->GetEditorControl() != nullptr; }, 3000));
    key('A', wxMOD_CONTROL);
    type("kept");
    moveTo(grid, cell(grid, shown[2], 0) + wxPoint(0, -3));
    moveTo(grid, cell(grid, shown[2], 0));
    pumpFor(200);
    EXPECT_EQ(grid->GetSelection(), shown[2]) << "the row under the pointer is not selected";
    EXPECT_EQ(std::wstring(attributes->attributes.getValue(firstKey)->get().get()), L"kept")
        << "the edit was lost when the selection left the row";

    // The row's button says what it does and asks first: No keeps the attribute.
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_TRUE(button) << "the selected row has no button";
    EXPECT_EQ(button->GetToolTipText(), "Delete Attribute");
    int asked = 0;
    wxTimer no;
    no.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) {
                ++asked;
                if (auto* question = dynamic_cast<wxMessageDialogBase*>(dialog)) {
                    EXPECT_NE(question->GetMessage().Find(shown[2]->GetLabel()), wxNOT_FOUND);
                }
                key(WXK_ESCAPE);
                return;
            }
        no.StartOnce(100);
    });
    no.StartOnce(200);
    click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    ASSERT_TRUE(pumpUntil([&] { return asked > 0; }, 10000)) << "no question before deleting";
    pumpFor(300);
    no.Stop();
    EXPECT_EQ(rows(grid).size(), shown.size()) << "No deleted the attribute";

    // Delete the second attribute: its name chosen with a click, then the Delete key.
    shown = rows(grid);
    ASSERT_GE(shown.size(), 3u);
    const wxString deleted = shown[1]->GetLabel();
    click(grid, cell(grid, shown[1], 0));
    key(WXK_DELETE);
    pumpFor(200);
    std::vector<wxString> labels;
    for (wxPGProperty* row : rows(grid))
        labels.push_back(row->GetLabel());
    EXPECT_EQ(std::find(labels.begin(), labels.end(), deleted), labels.end()) << "the row is still there";
    EXPECT_NE(std::find(labels.begin(), labels.end(), name), labels.end());
    const int secondKey = attributes->owners.getValue(node)[1];
    EXPECT_EQ(attributes->flags.getValue(secondKey), bvxsg::SCAttributes::FLAG_SKIPPED);
    shot("app_gui_session_deleted");

    // Close: the question comes; Cancel (Escape) keeps the work, "Don't Save" lets it go.
    int questions = 0;
    bool answered = false;
    wxTimer timer;
    int answerKey = WXK_ESCAPE;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsShown() && dialog->IsModal()) {
                ++questions;
                pumpFor(300);
                if (answerKey == 'N')
                    key('N', wxMOD_ALT);
                else
                    key(answerKey);
                answered = true;
                return;
            }
        timer.StartOnce(100);
    });
    const auto closeWithAnswer = [&](int answer) {
        answerKey = answer;
        answered = false;
        timer.StartOnce(300);
        wxCommandEvent close(wxEVT_MENU, bvxview::kCmdClose);
        m_frame->GetEventHandler()->ProcessEvent(close);
        timer.Stop();
    };
    const wxString deadline = "no save question within its time";
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // A question nobody answered: the test fails instead of waiting for ever.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) {
                ADD_FAILURE() << deadline;
                dialog->EndModal(wxID_CANCEL);
            }
    });
    guard.Start(15000);
    closeWithAnswer(WXK_ESCAPE);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_GT(rows(grid).size(), 0u) << "Cancel closed the document";
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc());
    ASSERT_TRUE(topo);
    EXPECT_GT(topo->nodes.size(), 0);

    closeWithAnswer('N');
    guard.Stop();
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(doc().IsModified());
    const auto after = bvx::schema<bvxsg::SCSceneTopo>(doc());
    EXPECT_TRUE(!after || after->nodes.size() == 0) << "the document is still open";
    shot("app_gui_session_closed");
}

} // namespace
