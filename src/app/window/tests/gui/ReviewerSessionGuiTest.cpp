// A reviewer's session in the real program, in one process and one window, on the bundled
// sample, driven with pointer and key events through the toolkit's input simulator (presses
// and releases sent apart, as a person makes them), one tool after the other: turn the model,
// cut it with the XY section and drag the section triad's arrow, cut it on a picked face,
// measure an edge, place a note and a dimension, add a model view in the isometric view, pick
// parts in the view and see their rows chosen in the tree, pan with Ctrl and the middle
// button, explode and go home, make the saved view current, move a part and go home, switch an
// annotation off and on in its pane, edit and delete attributes with the keyboard, open Compare
// Files and cancel it, save a copy as JT and open the written file again, and close with the
// save question. Each step's effect is checked in the document or in the view's pixels;
// screenshots app_gui_session_<step>.png. Runs on 1600x1000 and 1366x768.
#include "app/core/BvxsDoc.h"
#include "app/core/DocManager.h"
#include "app/core/FilterStrings.h"
#include "app/core/RecentFileList.h"
#include "app/window/BvxsView.h"
#include "app/window/CommandIds.h"
#include "app/window/ComponentPane.h"
#include "app/window/MainFrame.h"
#include "app/window/PictureOptionsDialog.h"
#include "app/window/SceneTree.h"
#include "app/window/SceneTreeLogic.h"
#include "data/PMIRecords.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "data/Value.h"
#include "framework/SchemaOf.h"
#include "platform/TextCodec.h"
#include "renderer/manip/ViewState.h"
#include "renderer/measure/MeasurePickKinds.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"

#include "FrameTestSupport.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/Hand.h"
#include "testsupport/gui/Pixels.h"
#include "testsupport/gui/Pointing.h"
#include "testsupport/gui/Ribbon.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filepicker.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using guitest::pumpFor;
using guitest::pumpUntil;
using V3 = bvxmath::Tuple<float, 3>;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";
constexpr size_t kHome = 1;  // the Home category of the ribbon

std::vector<bvxsg::Transform> transformsOf(const std::shared_ptr<bvxsg::SCSceneRes>& res)
{
    return res ? std::vector<bvxsg::Transform>(res->transforms.begin(), res->transforms.end())
               : std::vector<bvxsg::Transform>();
}

bool sameTransforms(const std::vector<bvxsg::Transform>& a, const std::vector<bvxsg::Transform>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t t = 0; t < a.size(); ++t)
        for (unsigned char i = 0; i < 16; ++i)
            if (std::fabs(a[t].matrix[i] - b[t].matrix[i]) > 1e-5f || a[t].isSet != b[t].isSet)
                return false;
    return true;
}

float rotationDistance(const bvxgl::Camera::Matrix& a, const bvxgl::Camera::Matrix& b)
{
    float d = 0;
    for (int i = 0; i < 16; ++i)
        d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// The shown modal dialog, or null.
wxDialog* modalDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsShown() && dialog->IsModal())
            return dialog;
    return nullptr;
}

class ReviewerSessionGuiTest : public guitest::ProgramTest
{
protected:
    BvxsDoc& doc() { return m_app->core().document(); }
    // The sample opened in a window as large as the screen lets it be, up to 1560 x 760 (wide
    // enough for every panel of Home at full size; a smaller screen folds some up).
    void openSample()
    {
        startOn(kSample);
        ASSERT_TRUE(m_frame);
        ASSERT_EQ(*doc().GetLoadState(), 2) << statusText();
        const int display = wxDisplay::GetFromWindow(m_frame);
        const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
        m_frame->SetSize(work.x, work.y, std::min(1560, work.width), std::min(760, work.height));
        pumpFor(500);
        m_frame->Raise();
        pumpFor(200);
    }
    wxImage step(const std::string& name) { return shot("app_gui_session_" + name); }
    bvxview::BvxsView* view() { return m_frame->view(); }
    // The view's picture once it has drawn anew.
    wxImage viewPicture()
    {
        pumpFor(200);
        view()->Refresh();
        pumpFor(300);
        return view()->grab();
    }
    std::string press(const wxString& panel, int element, const std::function<bool()>& done)
    {
        return bvxtest::pressElementUntil(m_hand, m_frame->ribbon(), kHome, panel, element, done);
    }
    // The corner of the view that shows the axes.
    wxRect axesCorner() { return wxRect(0, view()->GetClientSize().y - 110, 110, 110); }
    std::shared_ptr<bvxgl::SCRenderer> renderer() { return bvx::schema<bvxgl::SCRenderer>(doc()); }
    wxPoint pixelOf(const V3& p) { return bvxtest::pixelOf(renderer()->camera, p); }
    // Brings the outlook bar's tab of that label forward with a click on its tab: the tab's
    // window, or null.
    wxWindow* showTab(const wxString& label) { return guitest::showTab(m_hand, *m_frame, label); }
    // Presses the drop-down element of the panel on category page and chooses item n of its
    // menu with the keys, until done() holds. The menu runs its own loop inside the press: a
    // timer chooses the item once the menu has had time to open, and closes a menu that stays
    // open with Escape; a choice that did not come through is made again. An error text, empty
    // when done() held.
    std::string pickFromMenu(size_t page, const wxString& panel, int element, int n, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool inPress = true;
            int actions = 0;
            const auto began = std::chrono::steady_clock::now();
            wxTimer keys;
            keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (!inPress || std::chrono::steady_clock::now() - began < std::chrono::milliseconds(900 + 1200 * actions))
                    return;
                if (actions++ == 0) {
                    for (int i = 0; i <= n; ++i)
                        m_hand.keyInLoop(WXK_DOWN);
                    m_hand.keyInLoop(WXK_RETURN);
                } else {
                    m_hand.keyInLoop(WXK_ESCAPE);
                }
            });
            keys.Start(100);
            const std::string pressed = bvxtest::pressElement(m_hand, m_frame->ribbon(), page, panel, element);
            inPress = false;
            if (!pressed.empty())
                return pressed;
            const bool held = pumpUntil(done, 3000);
            keys.Stop();
            if (held)
                return {};
        }
        return "choosing item " + std::to_string(n) + " of " + panel.ToStdString() + " had no effect";
    }
    // The document as a reader sees it: each node's path of names below the root with its
    // attributes (name and value, those deleted left out), in the tree's order.
    std::vector<std::wstring> contents()
    {
        std::vector<std::wstring> out;
        const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc());
        const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc());
        if (!topo || topo->nodes.size() == 0)
            return out;
        // The root is named after the file it was read from; its parts by their own names.
        std::vector<std::pair<int, std::wstring>> pending{{0, L""}};
        while (!pending.empty()) {
            const auto [node, parent] = pending.back();
            pending.pop_back();
            const std::wstring path = node == 0 ? L"" : parent + L"/" + topo->nodes.getValue(node).name();
            std::vector<std::wstring> values;
            if (attributes && node < attributes->owners.size())
                for (int key : attributes->owners.getValue(node))
                    if (key >= 0 && key < attributes->attributes.size() && attributes->attributes.getValue(key) &&
                        !(key < attributes->flags.size() && (attributes->flags.getValue(key) & bvxsg::SCAttributes::FLAG_SKIPPED)))
                        values.push_back(std::wstring(attributes->attributes.getValue(key)->key()) + L"=" +
                                         attributes->attributes.getValue(key)->get().get());
            std::sort(values.begin(), values.end());
            std::wstring line = path;
            for (const std::wstring& v : values)
                line += L" " + v;
            out.push_back(line);
            if (node < topo->nodeTree.size()) {
                const auto& children = topo->nodeTree.getValue(node);
                for (auto c = children.rbegin(); c != children.rend(); ++c)
                    pending.push_back({*c, path});
            }
        }
        return out;
    }
    // Note pressed, a click on the view's point, the note dialog's text typed and OK clicked:
    // whether the note was filed.
    bool placeNote(const wxPoint& at, const std::string& text)
    {
        const auto markup = bvx::schema<bvxgl::SCMarkup>(doc());
        const size_t before = markup->markups.size();
        EXPECT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), kHome, "Markup", 1), "");  // Note
        bool typed = false;
        bvxtest::WhenDialogShown driver([] { return bvxtest::openDialog("Add Markup"); }, [&](wxDialog* dialog) {
            for (wxTextCtrl* t : bvxtest::windowsBelow<wxTextCtrl>(dialog))
                if (t->IsMultiLine()) {
                    const wxSize field = t->GetSize();
                    m_hand.click(t, wxPoint(field.x / 2, field.y / 2));
                    m_hand.type(text);
                    typed = true;
                }
            if (auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK)))
                m_hand.click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
        });
        m_hand.hover(view(), at);
        m_hand.click();
        EXPECT_TRUE(pumpUntil([&] { return driver.done; }, 10000)) << "no note dialog";
        EXPECT_TRUE(typed) << "no text field in the note dialog";
        if (!pumpUntil([&] { return markup->markups.size() > before; }, 3000))
            return false;
        return !markup->markups.back()->m_texts.empty() &&
               std::wstring(markup->markups.back()->m_texts[0].get()) == std::wstring(text.begin(), text.end());
    }

    // A client point of the view on a drawn edge line that the measuring tool's hover finds as
    // one edge (the lines are the darkest pixels of the shaded model); (-1, -1) when none.
    wxPoint edgePoint(const std::shared_ptr<bvxgl::SCMeasure>& measuring, const wxImage& picture)
    {
        const wxSize size = picture.GetSize();
        std::vector<wxPoint> dark;
        for (int y = size.y / 4; y < size.y * 3 / 4; y += 7)
            for (int x = size.x / 3; x < size.x * 3 / 4; x += 3)
                if (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 60) {
                    dark.push_back(wxPoint(x, y));
                    x += 30;
                }
        for (size_t i = 0; i < dark.size() && i < 40; ++i) {
            m_hand.hover(view(), dark[i]);
            if (measuring->highlighted.size() == 1 && int(measuring->highlighted.getValue(0).first) == bvxgl::MEASURE_PICK_EDGE)
                return dark[i];
        }
        return wxPoint(-1, -1);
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
        return grid->CalcScrolledPosition(wxPoint(x, r.y + r.height / 2));
    }

    // A part with two attributes or more chosen by a click in the components tree, then in
    // the attributes pane: the first value edited (a click, Ctrl+A, the text, Enter), another
    // typed and kept when the pointer moves to another row, the row button's question answered
    // No, and the second attribute deleted with the Delete key. The chosen node, or -1.
    int editAndDeleteAttributes()
    {
        if (!physicalValuesIn()) {
            ADD_FAILURE() << "the physical values were never computed";
            return -1;
        }
        const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc());
        const auto rt = bvx::schema<bvxsg::SCSceneRT>(doc());
        if (!attributes || !rt) {
            ADD_FAILURE() << "no attributes table";
            return -1;
        }
        if (!showTab("Components")) {
            ADD_FAILURE() << "the components tab did not come forward";
            return -1;
        }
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
        if (!item.IsOk()) {
            ADD_FAILURE() << "no part with two attributes in the tree";
            return -1;
        }
        tree.EnsureVisible(item);
        pumpFor(100);
        wxRect itemRect;
        EXPECT_TRUE(tree.GetBoundingRect(item, itemRect, true));
        m_hand.click(&tree, itemRect.GetPosition() + wxPoint(itemRect.width / 2, itemRect.height / 2));
        if (!pumpUntil([&] { return !rt->selection.nodes.empty(); }, 5000)) {
            ADD_FAILURE() << "the click chose no part";
            return -1;
        }
        EXPECT_EQ(rt->selection.nodes.getValue(0), node);

        wxWindow* pane = showTab("Attributes");
        if (!pane) {
            ADD_FAILURE() << "the attributes tab did not come forward";
            return -1;
        }
        const std::vector<wxPropertyGrid*> grids = bvxtest::windowsBelow<wxPropertyGrid>(pane);
        EXPECT_EQ(grids.size(), 1u);
        if (grids.empty())
            return -1;
        wxPropertyGrid* grid = grids.front();
        if (!pumpUntil([&] { return rows(grid).size() >= 3; }, 5000)) {
            ADD_FAILURE() << "the part's attributes are not shown";
            return -1;
        }
        step("attributes");

        // Edit the first attribute's value: a click on the value, the new text, Enter.
        std::vector<wxPGProperty*> shown = rows(grid);
        const wxString name = shown[0]->GetLabel();
        m_hand.click(grid, cell(grid, shown[0], 1));
        if (!pumpUntil([&] { return grid->GetEditorControl() != nullptr; }, 3000)) {
            ADD_FAILURE() << "no editor opened";
            return -1;
        }
        m_hand.key('A', wxMOD_CONTROL);
        m_hand.type("reviewed");
        m_hand.key(WXK_RETURN);
        pumpFor(200);
        const int firstKey = attributes->owners.getValue(node)[0];
        EXPECT_EQ(std::wstring(attributes->attributes.getValue(firstKey)->get().get()), L"reviewed");
        EXPECT_TRUE(doc().IsModified());
        EXPECT_TRUE(shown[0]->HasFlag(wxPG_PROP_MODIFIED)) << "the changed value is not marked";
        step("edited");

        // Hover selects: a value typed but not confirmed is kept when the pointer moves on to
        // another row, which becomes the selected one.
        shown = rows(grid);
        m_hand.click(grid, cell(grid, shown[0], 1));
        EXPECT_TRUE(pumpUntil([&] { return grid->GetEditorControl() != nullptr; }, 3000));
        m_hand.key('A', wxMOD_CONTROL);
        m_hand.type("kept");
        m_hand.moveTo(grid, cell(grid, shown[2], 0) + wxPoint(0, -3));
        m_hand.moveTo(grid, cell(grid, shown[2], 0));
        pumpFor(200);
        EXPECT_EQ(grid->GetSelection(), shown[2]) << "the row under the pointer is not selected";
        EXPECT_EQ(std::wstring(attributes->attributes.getValue(firstKey)->get().get()), L"kept")
            << "the edit was lost when the selection left the row";

        // The row's button says what it does and asks first: No keeps the attribute.
        wxWindow* button = grid->GetEditorControlSecondary();
        if (!button) {
            ADD_FAILURE() << "the selected row has no button";
            return -1;
        }
        EXPECT_EQ(button->GetToolTipText(), "Delete Attribute");
        int asked = 0;
        wxTimer no;
        no.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (wxDialog* dialog = modalDialog()) {
                ++asked;
                if (auto* question = dynamic_cast<wxMessageDialogBase*>(dialog)) {
                    EXPECT_NE(question->GetMessage().Find(shown[2]->GetLabel()), wxNOT_FOUND);
                }
                m_hand.key(WXK_ESCAPE);
                return;
            }
            no.StartOnce(100);
        });
        no.StartOnce(200);
        m_hand.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
        EXPECT_TRUE(pumpUntil([&] { return asked > 0; }, 10000)) << "no question before deleting";
        pumpFor(300);
        no.Stop();
        EXPECT_EQ(rows(grid).size(), shown.size()) << "No deleted the attribute";

        // Delete the second attribute: its name chosen with a click, then the Delete key, which
        // asks as the button does: Escape keeps it, Yes deletes it.
        shown = rows(grid);
        if (shown.size() < 3u) {
            ADD_FAILURE() << "rows went";
            return -1;
        }
        const wxString deleted = shown[1]->GetLabel();
        m_hand.click(grid, cell(grid, shown[1], 0));
        for (const int answer : {int(WXK_ESCAPE), int('Y')}) {
            int questions = 0;
            wxTimer reply;
            reply.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (modalDialog()) {
                    ++questions;
                    pumpFor(200);
                    m_hand.key(answer, answer == 'Y' ? wxMOD_ALT : wxMOD_NONE);
                    return;
                }
                reply.StartOnce(100);
            });
            reply.StartOnce(200);
            m_hand.key(WXK_DELETE);
            EXPECT_TRUE(pumpUntil([&] { return questions > 0; }, 10000)) << "the Delete key did not ask";
            pumpFor(300);
            reply.Stop();
            if (answer == WXK_ESCAPE) {
                EXPECT_EQ(rows(grid).size(), shown.size()) << "Escape deleted the attribute";
            }
        }
        pumpFor(200);
        std::vector<wxString> labels;
        for (wxPGProperty* row : rows(grid))
            labels.push_back(row->GetLabel());
        EXPECT_EQ(std::find(labels.begin(), labels.end(), deleted), labels.end()) << "the row is still there";
        EXPECT_NE(std::find(labels.begin(), labels.end(), name), labels.end());
        const int secondKey = attributes->owners.getValue(node)[1];
        EXPECT_EQ(attributes->flags.getValue(secondKey), bvxsg::SCAttributes::FLAG_SKIPPED);
        step("deleted");
        return node;
    }

    // Runs the command with the save question of the window up (the real dialog), answered
    // with answerKey (Escape: Cancel; 'N': Alt+N, Don't Save; 'S': Alt+S, Save); how many
    // questions came.
    int withSaveQuestion(const std::function<void()>& command, int answerKey)
    {
        int questions = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (modalDialog()) {
                ++questions;
                pumpFor(300);
                if (answerKey == 'N' || answerKey == 'S')
                    m_hand.key(answerKey, wxMOD_ALT);
                else
                    m_hand.key(answerKey);
                return;
            }
            timer.StartOnce(100);
        });
        // A question nobody answered: the test fails instead of waiting for ever.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (wxDialog* dialog = modalDialog()) {
                ADD_FAILURE() << "a question was not answered in time: " << dialog->GetTitle();
                dialog->EndModal(wxID_CANCEL);
            }
        });
        guard.Start(15000);
        timer.StartOnce(300);
        command();
        timer.Stop();
        guard.Stop();
        return questions;
    }
    // The save dialogs answered with `path` and a type (-1: the one the dialog preselected);
    // what each dialog was asked goes to `requests`.
    void answerSaves(std::vector<bvxview::FileRequest>& requests, const fs::path& path, int type)
    {
        m_frame->dialogs().chooseFile = [&requests, path, type](wxWindow*,
                                                                const bvxview::FileRequest& request) {
            requests.push_back(request);
            bvxview::FileAnswer answer;
            answer.ok = true;
            answer.paths = {bvxsys::fromUtf8(path.string())};
            answer.filterIndex = type < 0 ? request.filterIndex : type;
            return answer;
        };
    }
    // File > Open with the file dialog answering `path`; whether the load ended (its state is
    // checked by the caller).
    bool openThroughDialog(const std::string& path)
    {
        m_frame->dialogs().chooseFile = [path](wxWindow*, const bvxview::FileRequest&) {
            bvxview::FileAnswer answer;
            answer.ok = true;
            answer.paths = {bvxsys::fromUtf8(path)};
            return answer;
        };
        EXPECT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), 0, "File", 0), "");
        return pumpUntil([&] { return !loading(); }, 60000);
    }
    // The view's pixels of the model's coloured parts (the grey plate, its shadow and the
    // background left out), on a grid of the given spacing, the ones nearest their middle
    // first.
    std::vector<wxPoint> partPixels(const wxImage& picture, int spacing)
    {
        std::vector<wxPoint> out;
        double sx = 0, sy = 0;
        for (int y = spacing / 2; y < picture.GetHeight(); y += spacing)
            for (int x = spacing / 2; x < picture.GetWidth(); x += spacing) {
                const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y), b = picture.GetBlue(x, y);
                if (std::max({r, g, b}) - std::min({r, g, b}) > 70 && !(b > r && b > g) &&
                    !axesCorner().Contains(x, y)) {
                    out.push_back(wxPoint(x, y));
                    sx += x;
                    sy += y;
                }
            }
        const double cx = out.empty() ? 0 : sx / double(out.size()),
                     cy = out.empty() ? 0 : sy / double(out.size());
        const auto far = [&](const wxPoint& p) { return std::hypot(p.x - cx, p.y - cy); };
        std::sort(out.begin(), out.end(),
                  [&](const wxPoint& a, const wxPoint& b) { return far(a) < far(b); });
        return out;
    }
    // The category page whose Section panel is the full one (with Face and Planes); the page
    // count when there is none.
    size_t fullSectionPage()
    {
        wxRibbonBar* ribbon = m_frame->ribbon();
        for (size_t page = 0; page < ribbon->GetPageCount(); ++page)
            if (auto* category = dynamic_cast<bvxui::BrimvexCategory*>(ribbon->GetPage(int(page))))
                for (int i = 0; i < category->GetPanelCount(); ++i)
                    if (category->GetPanel(i)->GetLabel() == "Section")
                        if (wxRibbonButtonBar* bar = bvxui::ElementBar(category, i);
                            bar && bar->GetButtonCount() >= 10)
                            return page;
        return ribbon->GetPageCount();
    }

    // Section > Face, then clicks: one beside the model says in the status bar that no
    // planar face was picked; then each click on a part either cuts the model on that face's
    // plane or says why not, and one of the faces near the parts' middle is planar and gives
    // the cut.
    void sectionOnAFace()
    {
        const auto clipping = bvx::schema<bvxgl::SCClipping>(doc());
        const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc());
        const auto triads = bvx::schema<bvxgl::SCTriad>(doc());
        ASSERT_TRUE(clipping && topo && triads);
        const size_t page = fullSectionPage();
        ASSERT_LT(page, m_frame->ribbon()->GetPageCount()) << "no Section panel with Face";
        const wxImage before = viewPicture();
        const std::vector<wxPoint> points = partPixels(before, 23);
        ASSERT_GT(points.size(), 10u) << "the model is not in sight";
        // Planes of its own (not standard ones) that cut the model.
        const auto customPlanes = [&] {
            int n = 0;
            for (size_t i = 0; i < clipping->planes.size() && i < clipping->planeTypes.size(); ++i)
                n += clipping->planeTypes[i] == bvxgl::SCClipping::SECTION;
            return clipping->clippingOn ? n : 0;
        };
        const int customBefore = customPlanes();
        const auto cuts = [&] { return customPlanes() > customBefore; };
        // A click beside the model picks no face: the status says so, and picking goes on.
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), page, "Section", 4), ""); // Face
        m_hand.hover(view(), wxPoint(view()->GetClientSize().x - 30, 30));
        m_hand.click();
        EXPECT_TRUE(pumpUntil([&] { return statusText().Contains("planar face"); }, 3000)) << statusText();
        EXPECT_FALSE(cuts());
        step("face_picking");
        int clicks = 0, told = 0;
        for (size_t i = 0; i < points.size() && i < 12 && !cuts(); ++i) {
            m_frame->statusBar()->SetStatusText(wxEmptyString, 0);
            const wxString asked = statusText();
            m_hand.hover(view(), points[i]);
            m_hand.click();
            ++clicks;
            if (pumpUntil([&] { return cuts() || statusText() != asked; }, 3000) && !cuts()) {
                ++told;
                EXPECT_FALSE(statusText().empty());
            }
        }
        m_frame->ribbon()->SetActivePage(kHome);
        ASSERT_TRUE(cuts()) << clicks << " clicks on faces gave no section; " << told << " said why";
        EXPECT_EQ(clicks, told + 1) << "a click gave neither a cut nor a reason";
        ASSERT_GE(clipping->activePlane, 0);
        ASSERT_LT(size_t(clipping->activePlane), clipping->planeTypes.size());
        EXPECT_EQ(clipping->planeTypes[size_t(clipping->activePlane)], bvxgl::SCClipping::SECTION)
            << "the cut is not a plane of its own";
        EXPECT_TRUE(triads->triad && triads->triad->validator && triads->triad->validator->isValid())
            << "no section triad";
        EXPECT_GT(bvxtest::differingPixels(before, viewPicture()), 500) << "the view shows no cut";
        step("section_face");
        // The cut taken away again.
        ASSERT_EQ(press("Section", 0, [&] { return !clipping->clippingOn; }), "");
    }

    // A part clicked in the view selects its row in the components tree, opened down to it
    // and in sight; a click on the background leaves no row selected.
    void treeFollowsTheView()
    {
        const auto rt = bvx::schema<bvxsg::SCSceneRT>(doc());
        ASSERT_TRUE(rt);
        ASSERT_TRUE(showTab("Components")) << "the components tab did not come forward";
        bvxview::SceneTree& tree = m_frame->components()->tree();
        // The tree as it opens: every branch below the root folded.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree.GetFirstChild(tree.GetRootItem(), cookie); c.IsOk();
             c = tree.GetNextChild(tree.GetRootItem(), cookie))
            tree.Collapse(c);
        pumpFor(200);
        const std::vector<wxPoint> points = partPixels(viewPicture(), 31);
        ASSERT_FALSE(points.empty());
        const wxSize size = view()->GetClientSize();
        const wxPoint background(size.x - 30, 30);
        int deep = 0; // parts below a folded branch that the clicks reached
        for (size_t i = 0; i < points.size() && i < 6; ++i) {
            const wxPoint at = points[i * points.size() / 6];
            m_hand.hover(view(), at);
            m_hand.click();
            ASSERT_TRUE(pumpUntil([&] { return !rt->selection.nodes.empty(); }, 3000))
                << "the click at " << at.x << "," << at.y << " chose no part";
            const int node = rt->selection.nodes.getValue(0);
            const wxTreeItemId item = tree.itemOf(node);
            ASSERT_TRUE(item.IsOk()) << "no tree row for the picked node " << node;
            EXPECT_TRUE(tree.IsSelected(item)) << tree.GetItemText(item);
            EXPECT_TRUE(tree.IsVisible(item)) << "the row is not in sight: " << tree.GetItemText(item);
            wxArrayTreeItemIds selected;
            EXPECT_EQ(tree.GetSelections(selected), 1u) << "one part picked, one row selected";
            deep += tree.GetItemParent(item) != tree.GetRootItem();
            if (i == 0)
                step("tree_follows");
            // A click on the background: no part, no row (and the next pick starts afresh).
            m_hand.hover(view(), background);
            m_hand.click();
            ASSERT_TRUE(pumpUntil([&] { return rt->selection.nodes.empty(); }, 3000))
                << "the background click kept a part";
            pumpFor(100);
            EXPECT_EQ(tree.GetSelections(selected), 0u)
                << "a row is selected after a click on the background";
            // Past the double-click time, so that the next click is one of its own.
            m_hand.moveTo(view(), background + wxPoint(-3, 3), 700);
        }
        EXPECT_GT(deep, 0) << "no pick reached a part below a folded branch";
    }

    // Ctrl+middle drag: the model follows the pointer, the point at the model's middle as far
    // as the pointer went.
    void panKeepsTheGrabbedPoint()
    {
        const auto rend = renderer();
        ASSERT_TRUE(rend && rend->camera);
        const wxSize size = view()->GetClientSize();
        const wxImage before = viewPicture();
        const bvxtest::Coverage was = bvxtest::coverage(before, bvxtest::backgroundOf(before), axesCorner());
        const V3 target = rend->camera->target();
        const wxPoint grabbed = pixelOf(target);
        const wxPoint travel(size.x / 10, size.y / 12);
        m_hand.drag(view(), grabbed, grabbed + travel, 12, wxMOUSE_BTN_MIDDLE, WXK_CONTROL);
        const wxImage after = viewPicture();
        step("panned");
        const wxPoint now = pixelOf(target);
        EXPECT_NEAR(now.x - grabbed.x, travel.x, 2) << "the grabbed point left the pointer";
        EXPECT_NEAR(now.y - grabbed.y, travel.y, 2) << "the grabbed point left the pointer";
        // The picture moved as far: the middle of the model's pixels shifted by the travel
        // (give or take the depth of the model's other points).
        const bvxtest::Coverage moved = bvxtest::coverage(after, bvxtest::backgroundOf(after), axesCorner());
        EXPECT_NEAR(moved.cx - was.cx, travel.x, std::max(4, travel.x / 10));
        EXPECT_NEAR(moved.cy - was.cy, travel.y, std::max(4, travel.y / 10));
    }

    void menuCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    bvxtest::Hand m_hand;
    wxPoint m_edge;           // a point of the view on an edge of the model
    std::wstring m_measured;  // the edge's measured length as labelled
};

TEST_F(ReviewerSessionGuiTest, OpenTurnEditAndDeleteAnAttributeThenCloseWithTheSaveQuestion)
{
    startOn(kSample);
    ASSERT_TRUE(m_frame);
    ASSERT_EQ(*doc().GetLoadState(), 2) << statusText();
    // The real save question of the window, answered below with the keyboard.
    m_frame->dialogs().askSaveChanges = bvxview::FrameDialogs::standard().askSaveChanges;
    m_frame->Raise();
    const wxImage opened = step("opened").IsOk() ? view()->grab() : wxImage();
    ASSERT_TRUE(opened.IsOk());

    // Turn: a drag with the left button across the view.
    const wxSize size = view()->GetClientSize();
    m_hand.drag(view(), wxPoint(size.x / 2, size.y / 2), wxPoint(size.x / 2 + 120, size.y / 2 + 48), 8);
    step("turned");
    EXPECT_GT(bvxtest::differingPixels(opened, view()->grab()), long(size.x) * size.y / 50) << "the model did not turn";

    ASSERT_GE(editAndDeleteAttributes(), 0);

    // Close: the question comes; Cancel (Escape) keeps the work, "Don't Save" lets it go.
    const auto close = [&] { menuCommand(bvxview::kCmdClose); };
    EXPECT_EQ(withSaveQuestion(close, WXK_ESCAPE), 1);
    EXPECT_TRUE(doc().IsModified());
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc());
    ASSERT_TRUE(topo);
    EXPECT_GT(topo->nodes.size(), 0) << "Cancel closed the document";

    EXPECT_EQ(withSaveQuestion(close, 'N'), 1);
    EXPECT_FALSE(doc().IsModified());
    const auto after = bvx::schema<bvxsg::SCSceneTopo>(doc());
    EXPECT_TRUE(!after || after->nodes.size() == 0) << "the document is still open";
    step("closed");
}

// The whole session, one tool after the other in the same window.
TEST_F(ReviewerSessionGuiTest, EveryReviewToolInOneWindowOneAfterTheOther)
{
    ASSERT_NO_FATAL_FAILURE(openSample());
    m_frame->dialogs().askSaveChanges = bvxview::FrameDialogs::standard().askSaveChanges;
    const auto rend = renderer();
    ASSERT_TRUE(rend && rend->camera && rend->settings);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(doc());
    const auto measuring = bvx::schema<bvxgl::SCMeasure>(doc());
    const auto markup = bvx::schema<bvxgl::SCMarkup>(doc());
    const auto pmi = bvx::schema<bvxsg::SCPmi>(doc());
    const auto views = bvx::schema<bvxsg::SCView>(doc());
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(doc());
    const auto res = bvx::schema<bvxsg::SCSceneRes>(doc());
    const auto triads = bvx::schema<bvxgl::SCTriad>(doc());
    ASSERT_TRUE(clipping && measuring && markup && pmi && views && rt && res && triads);
    const std::vector<bvxsg::Transform> loaded = transformsOf(res);
    const wxImage opened = viewPicture();
    step("open");
    const wxSize size = view()->GetClientSize();

    {
        SCOPED_TRACE("turn the view");
        const auto before = rend->camera->modelRotation();
        m_hand.drag(view(), wxPoint(size.x / 2, size.y / 2), wxPoint(size.x / 2 + 120, size.y / 2 + 48), 8);
        step("turned");
        EXPECT_GT(rotationDistance(before, rend->camera->modelRotation()), 0.05f) << "the model did not turn";
        EXPECT_GT(bvxtest::differingPixels(opened, viewPicture()), long(size.x) * size.y / 50);
    }
    {
        SCOPED_TRACE("section XY and the triad's drag");
        ASSERT_EQ(press("Section", 1, [&] { return clipping->planes.size() == 1u; }), "");
        ASSERT_EQ(clipping->activePlane, 0);
        ASSERT_TRUE(triads->triad && triads->triad->validator && triads->triad->validator->isValid())
            << "no section triad";
        // Along the plane's normal from the triad's centre until the hover finds a handle.
        const V3 at = triads->triad->position;
        const V3 n(clipping->planes[0][0], clipping->planes[0][1], clipping->planes[0][2]);
        wxPoint grip;
        float along = 0.0f;
        for (int i = 1; i <= 40 && triads->triad->activeHandle == bvxgl::Triad::NO_HANDLE; ++i) {
            along = (i % 2 ? 1.0f : -1.0f) * triads->size * 0.05f * float((i + 1) / 2);
            grip = pixelOf(V3(at[0] + n[0] * along, at[1] + n[1] * along, at[2] + n[2] * along));
            m_hand.moveTo(view(), grip);
        }
        ASSERT_NE(triads->triad->activeHandle, bvxgl::Triad::NO_HANDLE) << "the pointer found no handle";
        const unsigned char grabbed = triads->triad->activeHandle;
        const wxImage cut = viewPicture();
        step("section");
        const float d0 = clipping->planes[0][3];
        const wxString status0 = statusText();
        const float reach = (along >= 0.0f ? 1.0f : -1.0f) * triads->size * 0.5f;
        const float to = along + reach;
        m_hand.drag(view(), grip, pixelOf(V3(at[0] + n[0] * to, at[1] + n[1] * to, at[2] + n[2] * to)), 10);
        step("section_dragged");
        ASSERT_EQ(clipping->planes.size(), 1u);
        EXPECT_GT(std::fabs(clipping->planes[0][3] - d0), 0.05f * triads->size) << "the plane did not move";
        EXPECT_NE(statusText(), status0) << "the status text kept its old value";
        // An arrow moves the plane, by a signed length; a ring turns it, by degrees.
        if (grabbed <= 2) {
            EXPECT_TRUE(statusText().Contains("moved by +") || statusText().Contains("moved by -"))
                << statusText();
        } else {
            EXPECT_TRUE(statusText().Contains("turned by") && statusText().EndsWith(L"\u00b0"))
                << statusText();
        }
        EXPECT_GT(bvxtest::differingPixels(cut, viewPicture()), 500) << "the cut did not move";
        // The cut taken away again.
        ASSERT_EQ(press("Section", 0, [&] { return clipping->planes.empty() || !clipping->clippingOn; }), "");
    }
    {
        SCOPED_TRACE("section on a picked face");
        ASSERT_NO_FATAL_FAILURE(sectionOnAFace());
    }
    {
        SCOPED_TRACE("measure an edge");
        const size_t before = measuring->resultList.size();
        ASSERT_EQ(press("Measure", 0, [] { return true; }), "");
        pumpFor(300);
        const wxPoint edge = edgePoint(measuring, viewPicture());
        ASSERT_GE(edge.x, 0) << "no edge under the pointer anywhere on the model";
        m_hand.click();
        // A click beside the model commits the measurement.
        m_hand.hover(view(), wxPoint(size.x - 40, 40));
        m_hand.click();
        ASSERT_TRUE(pumpUntil([&] { return measuring->resultList.size() > before; }, 3000)) << "no measurement";
        const auto result = measuring->resultList.back();
        EXPECT_GT(result->value, 0.0f);
        ASSERT_FALSE(result->m_texts.empty());
        const std::wstring label = result->m_texts[0].get();
        EXPECT_NE(label.find(L"mm"), std::wstring::npos) << std::string(label.begin(), label.end());
        step("measured");
        m_edge = edge;
        m_measured = label;
    }
    {
        SCOPED_TRACE("a note and a dimension");
        const size_t before = markup->markups.size();
        ASSERT_TRUE(placeNote(wxPoint(size.x / 2, size.y / 2), "check bore")) << "no note";
        step("note");

        ASSERT_EQ(press("Markup", 2, [&] { return measuring->m_saveMode == bvxgl::SAVE_MARKUP; }), "");
        m_hand.hover(view(), m_edge);
        m_hand.click();
        m_hand.hover(view(), wxPoint(size.x / 5, size.y / 2));
        m_hand.click();
        ASSERT_TRUE(pumpUntil([&] { return markup->markups.size() > before + 1; }, 3000)) << "no dimension";
        EXPECT_EQ(measuring->m_saveMode, bvxgl::SAVE_MEASURE) << "filing the dimension ends the switch";
        ASSERT_FALSE(markup->markups.back()->m_texts.empty());
        EXPECT_EQ(std::wstring(markup->markups.back()->m_texts[0].get()), m_measured) << "the same edge, the same length";
        EXPECT_EQ(markup->markupsByPmi.size(), 2u) << "the note and the dimension are filed as PMI";
        step("dimension");
    }
    bvxgl::Camera::Matrix isometric;
    int savedView = -1;
    {
        SCOPED_TRACE("Add View in the isometric view");
        // The View category's Isometric button.
        const auto& target = views->viewMatrices.getValue(bvxsg::SCView::OR_ISOMETRIC);
        ASSERT_GT(rotationDistance(rend->camera->modelRotation(), target), 0.05f) << "the turn left the isometric view";
        const auto there = [&] { return rotationDistance(rend->camera->modelRotation(), target) < 1e-3f; };
        const std::string pressed = bvxtest::pressElementUntil(m_hand, m_frame->ribbon(), 2, "View", 2, there);
        m_frame->ribbon()->SetActivePage(kHome);
        ASSERT_EQ(pressed, "") << "Isometric did not turn the view";
        pumpFor(300);
        isometric = rend->camera->modelRotation();
        const int before = pmi->views.size();
        ASSERT_EQ(press("Markup", 3, [&] { return pmi->views.size() > before; }), "");  // Add View
        savedView = pmi->views.size() - 1;
        step("view_added");
    }
    {
        SCOPED_TRACE("the tree follows the view");
        ASSERT_NO_FATAL_FAILURE(treeFollowsTheView());
    }
    {
        SCOPED_TRACE("pan with Ctrl and the middle button");
        ASSERT_NO_FATAL_FAILURE(panKeepsTheGrabbedPoint());
    }
    const auto landed = [&] {
        return pumpUntil([&] {
            const auto state = std::dynamic_pointer_cast<bvxgl::ViewState>(rend->viewState);
            // Ended, or nothing to move: a camera that already shows the target does not animate.
            return state && (state->stepsLeft() < 0 || state->animateState() == bvxgl::ViewState::ANIMATE_NONE) &&
                   !state->isPlaying();
        }, 10000);
    };
    struct Sphere
    {
        V3 centre;
        float radius = 0;
    };
    const auto sphere = [&] {
        Sphere sp;
        bvxgl::CameraHelper::getSphere(rend->camera, sp.centre, sp.radius);
        return sp;
    };
    {
        SCOPED_TRACE("Explode, then Home");
        // A plain Home first: the picture and the camera to compare with.
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), kHome, "View", 0), "");
        ASSERT_TRUE(landed()) << "the home animation did not end";
        const Sphere plain = sphere();
        const wxImage home = viewPicture();
        step("home");
        ASSERT_EQ(press("Tools", 1, [&] { return !sameTransforms(transformsOf(res), loaded); }), "")
            << "Explode moved no part";
        step("exploded");
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), kHome, "View", 0), "");
        ASSERT_TRUE(landed()) << "the home animation did not end";
        EXPECT_TRUE(sameTransforms(transformsOf(res), loaded)) << "the parts are not back";
        const Sphere back = sphere();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back.centre[k], plain.centre[k], 1e-3f * plain.radius) << "the camera aims elsewhere, axis " << k;
        EXPECT_NEAR(back.radius, plain.radius, 1e-3f * plain.radius);
        const wxImage after = viewPicture();
        step("home_after_explode");
        EXPECT_LT(bvxtest::differingPixels(home, after), long(size.x) * size.y / 200)
            << "Home after Explode shows another picture than a plain Home";
        // The model whole and in the middle: its pixels keep clear of the view's borders.
        const bvxtest::Coverage model = bvxtest::coverage(after, bvxtest::backgroundOf(after), axesCorner());
        EXPECT_GT(model.box.x, 0);
        EXPECT_GT(model.box.y, 0);
        EXPECT_LT(model.box.GetRight(), size.x - 1);
        EXPECT_LT(model.box.GetBottom(), size.y - 1) << "the model is cut off at the bottom";
        EXPECT_NEAR(model.box.x + model.box.width / 2.0, size.x / 2.0, size.x / 8.0);
        EXPECT_NEAR(model.box.y + model.box.height / 2.0, size.y / 2.0, size.y / 8.0);
        // The shadow is drawn: the picture changes when it is switched off.
        rend->settings->shadow = false;
        const wxImage unshaded = viewPicture();
        rend->settings->shadow = true;
        EXPECT_GT(bvxtest::differingPixels(after, unshaded), long(size.x) * size.y / 200) << "no shadow after Home";
    }
    {
        SCOPED_TRACE("the saved view made current");
        // The view turned away first, so that the saved one has to be brought back.
        m_hand.drag(view(), wxPoint(size.x / 2, size.y / 2), wxPoint(size.x / 2 - 100, size.y / 2 - 60), 8);
        ASSERT_GT(rotationDistance(rend->camera->modelRotation(), isometric), 0.05f);
        wxWindow* pane = showTab("Model Views");
        ASSERT_TRUE(pane) << "the Model Views tab did not come forward";
        std::vector<wxTreeCtrl*> trees = bvxtest::windowsBelow<wxTreeCtrl>(pane);
        auto* tree = dynamic_cast<wxTreeCtrl*>(pane);
        if (!tree && !trees.empty())
            tree = trees.front();
        ASSERT_TRUE(tree);
        const wxString name(pmi->views.getValue(savedView)->name());
        // Home left the saved view: its box is clear, and one click makes it current.
        const wxTreeItemId item = bvxtest::findTreeItem(tree, tree->GetRootItem(), name);
        ASSERT_TRUE(item.IsOk()) << "no row for " << name;
        EXPECT_EQ(views->viewValue2, -1) << "the saved view still counts as current after Home";
        tree->EnsureVisible(item);
        pumpFor(100);
        const wxPoint box = bvxtest::stateImagePoint(tree, item);
        ASSERT_GE(box.x, 0) << "no check box on the view's row";
        m_hand.click(tree, box);
        EXPECT_TRUE(pumpUntil([&] { return views->viewValue2 != -1; }, 3000))
            << "the first click did not make the view current";
        ASSERT_NE(views->viewValue2, -1) << "the saved view is not current";
        ASSERT_TRUE(landed());
        pumpFor(300);
        step("saved_view");
        EXPECT_LT(rotationDistance(rend->camera->modelRotation(), isometric), 1e-3f) << "not the saved view's rotation";
        const auto& top = views->viewMatrices.getValue(bvxsg::SCView::OR_TOP);
        EXPECT_GT(rotationDistance(rend->camera->modelRotation(), top), 0.05f) << "the view shows the model from the top";
        int shown = 0;
        for (const auto& byPmi : markup->markupsByPmi)
            shown += byPmi.first < int(rt->visibility.pmiVisible.size()) && rt->visibility.pmiVisible[size_t(byPmi.first)];
        EXPECT_EQ(shown, 2) << "the view's annotations are hidden";
    }
    {
        SCOPED_TRACE("an annotation's box in the PMI pane");
        wxWindow* pane = showTab("Annotations");
        ASSERT_TRUE(pane) << "the Annotations tab did not come forward";
        const std::vector<wxTreeCtrl*> trees = bvxtest::windowsBelow<wxTreeCtrl>(pane);
        ASSERT_FALSE(trees.empty());
        wxTreeCtrl* tree = trees.front();
        tree->ExpandAll();
        pumpFor(200);
        const wxTreeItemId note = bvxtest::findTreeItem(tree, tree->GetRootItem(), "Note (");
        ASSERT_TRUE(note.IsOk()) << "the note is not listed";
        tree->EnsureVisible(note);
        pumpFor(100);
        const wxPoint box = bvxtest::stateImagePoint(tree, note);
        ASSERT_GE(box.x, 0) << "no box on the note's row";
        // The saved view shows the note: its box hides it, then shows it again.
        for (const bool shown : {false, true}) {
            const std::vector<bool> before = rt->visibility.pmiVisible;
            const wxImage was = viewPicture();
            m_hand.click(tree, box);
            pumpFor(300);
            int changed = 0;
            for (size_t k = 0; k < before.size() && k < rt->visibility.pmiVisible.size(); ++k)
                if (before[k] != rt->visibility.pmiVisible[k]) {
                    ++changed;
                    EXPECT_EQ(rt->visibility.pmiVisible[k], shown) << k;
                }
            EXPECT_EQ(changed, 1) << (shown ? "showing" : "hiding") << " the note";
            EXPECT_GT(bvxtest::differingPixels(was, viewPicture()), 20) << "the view did not change";
            step(shown ? "pmi_shown" : "pmi_hidden");
            // Past the double-click time, so that the next click is one of its own.
            m_hand.moveTo(tree, box + wxPoint(120, 60), 900);
        }
    }
    {
        SCOPED_TRACE("move a part, then Home");
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), kHome, "Tools", 3), "");  // Move
        // The bracket, clicked in the middle of its orange pixels.
        const wxImage picture = viewPicture();
        double sx = 0, sy = 0;
        long count = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (picture.GetRed(x, y) > 170 && picture.GetGreen(x, y) > 70 && picture.GetGreen(x, y) < 150 &&
                    picture.GetBlue(x, y) < 60) {
                    sx += x;
                    sy += y;
                    ++count;
                }
        ASSERT_GT(count, 500) << "the bracket is not in sight";
        m_hand.hover(view(), wxPoint(int(sx / double(count)), int(sy / double(count))));
        m_hand.click();
        ASSERT_TRUE(pumpUntil([&] { return !rt->selection.nodes.empty(); }, 3000)) << "the click chose no part";
        ASSERT_TRUE(triads->triad && (triads->triad->displayFlags & bvxgl::Triad::SHOWN)) << "no triad on the part";
        step("move_selected");
        // Along the x arrow from the triad's centre until the hover finds it.
        const V3 at = triads->triad->position;
        wxPoint grip;
        for (int i = 1; i <= 20 && triads->triad->activeHandle != 0; ++i) {
            grip = pixelOf(V3(at[0] + triads->size * 0.05f * float(i), at[1], at[2]));
            m_hand.moveTo(view(), grip);
        }
        ASSERT_EQ(triads->triad->activeHandle, 0) << "the pointer found no x arrow";
        m_hand.drag(view(), grip, pixelOf(V3(at[0] + triads->size, at[1], at[2])), 10);
        step("moved");
        EXPECT_GT(triads->triad->position[0] - at[0], 0.1f * triads->size) << "the triad did not follow the drag";
        EXPECT_FALSE(sameTransforms(transformsOf(res), loaded)) << "the part did not move";
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), kHome, "View", 0), "");
        ASSERT_TRUE(landed());
        pumpFor(300);
        EXPECT_TRUE(sameTransforms(transformsOf(res), loaded)) << "the part is not back";
        step("moved_home");
    }
    {
        SCOPED_TRACE("attributes edited and deleted with the keyboard");
        ASSERT_GE(editAndDeleteAttributes(), 0);
    }
    {
        SCOPED_TRACE("Compare Files, cancelled");
        const auto info = bvx::schema<bvxsg::SCInfo>(doc());
        ASSERT_TRUE(info);
        const std::wstring file = info->file();
        bool closed = false;
        bvxtest::WhenDialogShown driver([] { return bvxtest::openDialog("Compare Files"); }, [&](wxDialog*) {
            pumpFor(300);
            m_hand.key(WXK_ESCAPE);
            closed = pumpUntil([] { return bvxtest::openDialog("Compare Files") == nullptr; }, 5000);
        });
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), kHome, "Tools", 0), "");  // Compare
        ASSERT_TRUE(pumpUntil([&] { return driver.done; }, 10000)) << "no Compare Files dialog";
        EXPECT_TRUE(closed) << "Escape left the dialog open";
        pumpFor(1000);
        EXPECT_FALSE(statusText().StartsWith("Compar")) << statusText();
        EXPECT_EQ(std::wstring(bvx::schema<bvxsg::SCInfo>(doc())->file()), file) << "Escape compared";
        EXPECT_TRUE(doc().IsModified()) << "the work is gone";
        step("compare_cancelled");
    }
    {
        SCOPED_TRACE(
            "Compare with unsaved changes: the save question comes first, and Cancel keeps the work");
        ASSERT_TRUE(doc().IsModified());
        const std::wstring file = bvx::schema<bvxsg::SCInfo>(doc())->file();
        const fs::path other = fs::path(::testing::TempDir()) / "session-other.step";
        std::error_code ec;
        fs::copy_file(kSample, other, fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
        wxString typed;
        bvxtest::WhenDialogShown files(
            [] { return bvxtest::openDialog("Compare Files"); },
            [&](wxDialog* dialog) {
                pumpFor(300);
                // The reference is the model shown; the other file is typed into the empty field.
                for (wxFilePickerCtrl* picker : bvxtest::windowsBelow<wxFilePickerCtrl>(dialog))
                    if (wxTextCtrl* field = picker->GetTextCtrl(); field && field->GetValue().empty()) {
                        m_hand.click(field, wxPoint(field->GetSize().x / 2, field->GetSize().y / 2));
                        m_hand.type(other.string());
                        typed = field->GetValue();
                        break;
                    }
                if (auto* compare = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK)))
                    m_hand.click(compare, wxPoint(compare->GetSize().x / 2, compare->GetSize().y / 2));
            });
        // The save question (not the files dialog), answered Cancel with Escape.
        int questions = 0;
        bvxtest::WhenDialogShown question(
            [] {
                wxDialog* d = modalDialog();
                return d && dynamic_cast<wxMessageDialogBase*>(d) ? d : nullptr;
            },
            [&](wxDialog*) {
                ++questions;
                pumpFor(300);
                m_hand.key(WXK_ESCAPE);
            });
        EXPECT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), kHome, "Tools", 0), ""); // Compare
        EXPECT_TRUE(pumpUntil([&] { return files.done; }, 10000)) << "no Compare Files dialog";
        EXPECT_TRUE(pumpUntil([&] { return question.done && modalDialog() == nullptr; }, 10000))
            << "Compare replaced the edited document unasked";
        if (wxDialog* left = modalDialog()) {
            ADD_FAILURE() << "left open: " << left->GetTitle();
            left->EndModal(wxID_CANCEL);
        }
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(typed, wxString(other.string()));
        pumpFor(1000);
        EXPECT_FALSE(statusText().StartsWith("Computing")) << statusText();
        EXPECT_TRUE(doc().IsModified()) << "the work is gone";
        EXPECT_EQ(std::wstring(bvx::schema<bvxsg::SCInfo>(doc())->file()), file);
        EXPECT_GT(contents().size(), 5u);
        step("compare_asked");
    }
    const fs::path copy = fs::path(::testing::TempDir()) / "session-copy.jt";
    std::error_code gone;
    fs::remove(copy, gone);
    std::vector<std::wstring> saved;
    std::vector<bvxview::FileRequest> requests;  // what the file dialogs were asked
    {
        SCOPED_TRACE("Save Copy As JT");
        saved = contents();
        ASSERT_GT(saved.size(), 5u);
        const int jt = guitest::filterOf(DocManager::toToolkitFilter(m_app->core().GetFilterRecord()->exportFilter), L"jt");
        ASSERT_GE(jt, 0) << "no JT exporter";
        // The file dialog answered: the written file's name and the JT type chosen.
        answerSaves(requests, copy, jt);
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), 0, "File", 1), "");  // Save Copy As
        ASSERT_EQ(requests.size(), 1u) << "no save dialog";
        EXPECT_EQ(requests[0].kind, bvxview::FileRequest::Save);
        ASSERT_TRUE(pumpUntil([&] { return fs::exists(copy) && !loading() && statusText().Contains("saved"); }, 30000))
            << statusText();
        EXPECT_GT(fs::file_size(copy), 1000u);
        // The work went into the copy: the document counts as saved, its own file unchanged.
        EXPECT_FALSE(doc().IsModified());
        EXPECT_EQ(std::wstring(bvx::schema<bvxsg::SCInfo>(doc())->file()), bvxsys::fromUtf8(kSample));
        step("saved_jt");
    }
    {
        SCOPED_TRACE("the written JT opened again");
        // Open, and the file dialog gives the copy; nothing unsaved, so no question.
        const auto open = [&] { EXPECT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), 0, "File", 0), ""); };
        EXPECT_EQ(withSaveQuestion(open, 'N'), 0);
        ASSERT_TRUE(pumpUntil([&] { return !loading(); }, 60000));
        pumpFor(500);
        EXPECT_EQ(*doc().GetLoadState(), 2) << statusText();
        EXPECT_FALSE(statusText().Contains("Failed")) << statusText();
        EXPECT_EQ(contents(), saved) << "the document read back is not the one written";
        EXPECT_FALSE(doc().IsModified());
        step("reopened_jt");
    }
    {
        SCOPED_TRACE("another model, then the JT again from the recent documents");
        const std::string other = "/usr/share/opencascade/data/step/screw.step";
        const std::wstring written = bvxsys::fromUtf8(copy.string());
        if (fs::exists(other)) {
            ASSERT_TRUE(openThroughDialog(other));
            EXPECT_EQ(*doc().GetLoadState(), 2) << statusText();
        }
        const auto& recent = m_app->core().recentFiles().entries();
        const auto listed = std::find(recent.begin(), recent.end(), written);
        ASSERT_NE(listed, recent.end()) << "the opened JT is not among the recent documents";
        const int index = int(listed - recent.begin());
        ASSERT_EQ(pickFromMenu(0, "Recent Documents", 0, index,
                               [&] { return !loading() && statusText().Contains("session-copy.jt"); }),
                  "")
            << statusText();
        EXPECT_EQ(*doc().GetLoadState(), 2) << statusText();
        EXPECT_FALSE(statusText().Contains("Failed")) << statusText();
        EXPECT_EQ(contents(), saved);
        step("recent_jt");

        // A JT 8.0 model of another writer, through the Open dialog and then from the list.
        const std::string conrod = "/usr/share/assimp/models/JT/conrod.jt";
        if (fs::exists(conrod)) {
            ASSERT_TRUE(openThroughDialog(conrod));
            EXPECT_EQ(*doc().GetLoadState(), 2) << statusText();
            EXPECT_TRUE(statusText().Contains("conrod.jt")) << statusText();
            EXPECT_FALSE(statusText().Contains("Failed")) << statusText();
            const auto& entries = m_app->core().recentFiles().entries();
            const auto copyAt = std::find(entries.begin(), entries.end(), written);
            ASSERT_NE(copyAt, entries.end());
            ASSERT_EQ(pickFromMenu(0, "Recent Documents", 0, int(copyAt - entries.begin()),
                                   [&] { return !loading() && statusText().Contains("session-copy.jt"); }),
                      "")
                << statusText();
            const auto& again = m_app->core().recentFiles().entries();
            const auto conrodAt = std::find(again.begin(), again.end(), bvxsys::fromUtf8(conrod));
            ASSERT_NE(conrodAt, again.end()) << "the JT 8.0 model is not among the recent documents";
            ASSERT_EQ(pickFromMenu(0, "Recent Documents", 0, int(conrodAt - again.begin()),
                                   [&] { return !loading() && statusText().Contains("conrod.jt"); }),
                      "")
                << statusText();
            EXPECT_EQ(*doc().GetLoadState(), 2) << statusText();
            EXPECT_FALSE(statusText().Contains("Failed")) << statusText();
            step("recent_jt8");
        }
    }
    {
        SCOPED_TRACE("a picture exported, then close with the save question and Save");
        // The sample again: a model type that no exporter writes.
        ASSERT_TRUE(openThroughDialog(kSample));
        ASSERT_EQ(*doc().GetLoadState(), 2) << statusText();
        // A picture of the view saved as a copy: its type is the last one chosen.
        const std::wstring saveFilter =
            DocManager::toToolkitFilter(m_app->core().GetFilterRecord()->exportFilter);
        const int png = guitest::filterOf(saveFilter, L"png");
        ASSERT_GE(png, 0) << "no picture exporter";
        const fs::path picture = fs::path(::testing::TempDir()) / "session-view.png";
        fs::remove(picture, gone);
        requests.clear();
        answerSaves(requests, picture, png);
        // The picture's options as offered (the view's size, opaque).
        m_frame->dialogs().choosePicture = [](wxWindow*, bvxview::PictureRequest&) { return true; };
        ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), 0, "File", 1), ""); // Save Copy As
        ASSERT_TRUE(pumpUntil(
            [&] { return fs::exists(picture) && !loading() && statusText().Contains("saved"); }, 30000))
            << statusText();

        m_frame->ribbon()->SetActivePage(kHome);
        pumpFor(300);
        ASSERT_TRUE(placeNote(wxPoint(size.x / 2, size.y / 2), "done")) << "no note";
        ASSERT_TRUE(doc().IsModified());
        const auto close = [&] { EXPECT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), 0, "File", 4), ""); };
        EXPECT_EQ(withSaveQuestion(close, WXK_ESCAPE), 1);
        EXPECT_TRUE(doc().IsModified()) << "Cancel let the work go";
        EXPECT_GT(contents().size(), 0u) << "Cancel closed the document";

        // Save: the dialog offers model types only, the one that keeps the note preselected.
        const fs::path model = fs::path(::testing::TempDir()) / "session-closed.jt";
        fs::remove(model, gone);
        requests.clear();
        // The name typed without extension: the preselected type's is added.
        answerSaves(requests, model.parent_path() / model.stem(), -1);
        EXPECT_EQ(withSaveQuestion(close, 'S'), 1);
        ASSERT_EQ(requests.size(), 1u) << "no save dialog";
        EXPECT_EQ(requests[0].filter.find(L"*.png"), std::wstring::npos) << requests[0].filter;
        EXPECT_EQ(requests[0].filter.find(L"*.pptx"), std::wstring::npos) << requests[0].filter;
        EXPECT_EQ(guitest::filterOf(requests[0].filter, L"jt"), requests[0].filterIndex)
            << requests[0].filter;
        EXPECT_EQ(requests[0].fileName, L"sample-assembly.jt");
        ASSERT_TRUE(fs::exists(model)) << statusText();
        EXPECT_GT(fs::file_size(model), 1000u);
        EXPECT_FALSE(doc().IsModified());
        EXPECT_TRUE(contents().empty()) << "the document is still open";
        step("closed");
    }
}

} // namespace
