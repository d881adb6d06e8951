// The attributes viewer and the model views tool together in the GUI plug-in host, over one
// document written here: the current node's attributes shown, searched by typing, changed and
// added (the document then asks to be saved); the model views tab chosen, a view made current
// and an annotation shown by clicks on their check pictures.
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/GuiPluginHost.h"

#include "data/IActionFunctor.h"
#include "data/SCAttributes.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "framework/DocumentLinks.h"
#include "framework/HintCodes.h"
#include "framework/IOutlookPane.h"
#include "framework/SCApplication.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IGUIPlugin.h"
#include "platform/Module.h"
#include "rendermodel/SCClipping.h"
#include "testsupport/DocumentBuilder.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

// Nothing here resets the flag, so the test checks that it is still false right before the first
// edit.
struct FlaggedDocument : bvx::IDocument, bvx::IModifiedFlag {
    void markModified() override { modified = true; }
    bool modified = false;
};

struct Activator : bvxsg::IActionFunctor {
    explicit Activator(std::shared_ptr<bvxsg::SCView> v) : view(std::move(v)) {}
    bool execute(const int& key) override
    {
        view->viewValue2 = key;
        return true;
    }
    std::shared_ptr<bvxsg::SCView> view;
};

// Visits visible rows only, so rows filtered out by the search drop from the result. The category
// row is included, with an empty value: "Gearbox / Housing / Gear=".
std::vector<std::string> gridRows(wxPropertyGrid* grid)
{
    std::vector<std::string> rows;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it)
        rows.push_back((*it)->GetLabel().ToStdString() + "=" + (*it)->GetValueAsString().ToStdString());
    return rows;
}

// Searches the whole tree, collapsed branches included, with a stack instead of recursion. Labels
// should be unique: of two equal siblings the later one is found, because the last child pushed is
// taken first. Without a match the returned id is invalid.
wxTreeItemId itemLabelled(wxTreeCtrl* tree, const wxString& label)
{
    std::vector<wxTreeItemId> pending{tree->GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId at = pending.back();
        pending.pop_back();
        // An empty tree has an invalid root, which must not be asked for its text.
        if (!at.IsOk())
            continue;
        if (tree->GetItemText(at) == label)
            return at;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(at, cookie); c.IsOk(); c = tree->GetNextChild(at, cookie))
            pending.push_back(c);
    }
    return wxTreeItemId();
}

// A point on the item's check picture, found by asking the tree.
wxPoint checkPictureOf(wxTreeCtrl* tree, const wxTreeItemId& item)
{
    wxRect rect;
    // The last argument asks for the label's rectangle alone, so the walk starts at the text and
    // moves left over the item's pictures. The item must be scrolled into view for the tree to
    // give a rectangle.
    tree->GetBoundingRect(item, rect, true);
    const int y = rect.y + rect.height / 2;
    for (int x = rect.x; x >= 0; --x) {
        int flags = 0;
        // The first hit is the right edge of the check picture; three pixels further left lies
        // inside it. If nothing is hit, the result is (-1, -1), which callers rule out by checking
        // x.
        if (tree->HitTest(wxPoint(x, y), flags) == item && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
            return wxPoint(x - 3, y);
    }
    return wxPoint(-1, -1);
}

// Offers the hint to every page, chosen or not, and skips windows that are no outlook pane. The
// pump at the end lets the panes' pending events run before the caller looks at them.
void handHint(bvxtest::GuiPluginHost& host, short code)
{
    bvxui::Hint hint(code, host.app->document);
    for (std::size_t i = 0; i < host.outlookBar()->GetPageCount(); ++i)
        if (auto* pane = dynamic_cast<bvx::IOutlookPane*>(host.outlookBar()->GetTabWindow(static_cast<int>(i))))
            pane->OnUpdate(&hint);
    bvxtest::GuiPluginHost::pump();
}

} // namespace

TEST(ViewToolsGui, AttributesAndModelViewsOverOneDocument)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Gearbox");
    const int housing = b.addNode(L"Housing", root);
    const int gear = b.addNode(L"Gear", housing);
    b.addNode(L"Cover", root);
    // The order fixes the keys used further down: Material 0, Teeth 1, Supplier 2, and the
    // attribute added later 3.
    b.addAttribute(gear, L"Material", L"Steel");
    b.addAttribute(gear, L"Teeth", L"32");
    b.addAttribute(gear, L"Supplier", L"North Works");
    const int note = b.addNote(gear, L"Surface note");
    const int top = b.addView(gear, L"Top", {note}, {});
    b.addView(gear, L"", {}, {});
    bvxtest::TestDocument doc = b.build();
    doc.set(std::make_shared<bvxsg::SCView>());
    doc.set(std::make_shared<bvxgl::SCClipping>());
    doc.view->shared = std::make_shared<Activator>(doc.view);
    // Selected before any hint is handed out, so the attributes pane finds its current node when
    // the document is displayed.
    doc.rt->selection.nodes.insert(gear);

    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("attributetool"), "");
    auto document = std::make_shared<FlaggedDocument>();
    for (const auto& [id, schema] : doc.schemas)
        document->setSchema(id, schema);
    auto application = std::make_shared<bvx::SCApplication>();
    application->application = host.app.get();
    document->setSchema(bvxsg::SID_APPLICATION, application);
    host.app->document = document;
    host.addToOutlookBar();
    // The second tool as the program loads it, beside the first.
    const bvxsys::Module views =
        bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/plugins/gui/viewlisttool.so", bvxsys::Module::Unload::Never);
    ASSERT_TRUE(views) << bvxsys::Module::lastError();
    using Entry = long (*)(bvx::IPlugin*&);
    bvx::IPlugin* object = nullptr;
    // createPlugin fills the reference it is given and returns 0 on success; destroyPlugin is
    // later called through the same signature.
    ASSERT_EQ(reinterpret_cast<Entry>(views.symbol("createPlugin"))(object), 0);
    auto* viewTool = dynamic_cast<bvxui::IGUIPlugin*>(object);
    ASSERT_NE(viewTool, nullptr);
    viewTool->AddToOutlookBar(static_cast<wxWindow*>(host.outlookBar()), host.resources);
    ASSERT_EQ(host.outlookBar()->GetPageCount(), 2u);
    EXPECT_EQ(host.outlookBar()->GetPageText(0), "Attributes");
    EXPECT_EQ(host.outlookBar()->GetPageText(1), "Model Views");
    host.frame()->SetSize(900, 700);
    handHint(host, bvx::HINT_DOCUMENT_DISPLAYED);

    // The attributes of the current node under its path.
    host.outlookBar()->SetSelection(0);
    host.pump();
    auto grids = bvxtest::windowsBelow<wxPropertyGrid>(host.outlookBar());
    ASSERT_EQ(grids.size(), 1u);
    wxPropertyGrid* grid = grids[0];
    EXPECT_EQ(gridRows(grid), (std::vector<std::string>{"Gearbox / Housing / Gear=", "Material=Steel", "Teeth=32",
                                                        "Supplier=North Works", "<Add New>="}));
    host.screenshot("viewtools_attributes.png");

    // Typing into the search box leaves the matching row (and "<Add New>").
    auto edits = bvxtest::windowsBelow<wxTextCtrl>(host.outlookBar());
    auto search = std::find_if(edits.begin(), edits.end(), [](wxTextCtrl* t) { return t->GetId() == 196; });
    ASSERT_NE(search, edits.end());
    // The simulator types into whatever has the focus, so the box is clicked first.
    bvxtest::clickAt(*search, wxPoint(10, (*search)->GetClientSize().y / 2));
    wxUIActionSimulator keys;
    // Lower case on purpose: "works" must find "North Works", so the search ignores case and looks
    // at values, not just names.
    keys.Text("works");
    host.pump();
    EXPECT_EQ((*search)->GetValue(), "works");
    EXPECT_EQ(gridRows(grid), (std::vector<std::string>{"Gearbox / Housing / Gear=", "Supplier=North Works", "<Add New>="}));
    host.screenshot("viewtools_search.png");
    (*search)->SetValue("");
    host.pump();

    // A value changed in the grid and an attribute added: the document asks to be saved.
    EXPECT_FALSE(document->modified);
    wxPGProperty* teeth = grid->GetPropertyByLabel("Teeth");
    ASSERT_NE(teeth, nullptr);
    // ChangePropertyValue acts like an edit by the user and sends the change event; setting the
    // value silently would not reach the pane's handler.
    grid->ChangePropertyValue(teeth, wxString("33"));
    EXPECT_EQ(std::wstring(doc.attributes->attributes.getValue(1)->get().get()), L"33");
    EXPECT_TRUE(document->modified);

    // "<Add New>" clicked: the add dialog, its name typed with blanks around, OK.
    wxTimer driver;
    bool dialogSeen = false;
    // The add dialog is modal and runs its own event loop, so the test can work it only from a
    // timer that ticks inside that loop.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(top);
            if (!dialog || !dialog->IsModal())
                continue;
            // Stopped before the dialog is touched, so that no further tick handles the same
            // dialog again.
            driver.Stop();
            dialogSeen = true;
            auto* name = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(204));
            auto* value = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(205));
            wxWindow* ok = dialog->FindWindow(wxID_OK);
            if (!name || !value || !ok) {
                // Ends the modal loop if a control is not found; the checks after it then fail
                // instead of the test hanging.
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            name->SetValue("   ");
            EXPECT_FALSE(ok->IsEnabled());   // blanks only cannot be confirmed
            // The blanks around the name must be trimmed: the grid is expected to show
            // "Finish=Matte".
            name->SetValue("  Finish  ");
            value->SetValue("Matte");
            EXPECT_TRUE(ok->IsEnabled());
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(ok);
            // The press is handed to the button as an event, so it does not depend on where the
            // dialog appears on the screen.
            ok->GetEventHandler()->ProcessEvent(press);
            return;
        }
    });
    driver.Start(100); // until the dialog shows (a one-shot missed a dialog that came late)
    wxPGProperty* addNew = grid->GetPropertyByLabel("<Add New>");
    ASSERT_NE(addNew, nullptr);
    // From the row to itself gives the rectangle of that one row; the click goes to its middle
    // height on the grid's inner panel.
    wxRect addRect = grid->GetPropertyRect(addNew, addNew);
    bvxtest::clickAt(grid->GetPanel(), wxPoint(addRect.x + 20, addRect.y + addRect.height / 2));
    host.pump(40);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(gridRows(grid), (std::vector<std::string>{"Gearbox / Housing / Gear=", "Material=Steel", "Teeth=33",
                                                        "Supplier=North Works", "Finish=Matte", "<Add New>="}));
    // An ASSERT, as the next line reads key 3, which exists only if the attribute was really
    // added.
    ASSERT_EQ(doc.attributes->attributes.size(), 4);
    EXPECT_EQ(doc.attributes->flags.getValue(3), 4);

    // The row's button deletes its attribute once the question is answered Yes.
    wxPGProperty* supplier = grid->GetPropertyByLabel("Supplier");
    ASSERT_NE(supplier, nullptr);
    // The row's button is an editor control, which exists only while its row is selected.
    grid->SelectProperty(supplier, true);
    host.pump();
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);
    bool asked = false;
    wxTimer yes;
    yes.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* question = dynamic_cast<wxDialog*>(w); question && question->IsModal()) {
                asked = true;
                question->EndModal(wxID_YES);
                return;
            }
        // No question yet: the one-shot timer is armed again. Once the question is answered the
        // handler returns earlier and the timer stays idle.
        yes.StartOnce(100);
    });
    yes.StartOnce(200);
    bvxtest::clickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    host.pump();
    // The question may come after the click has returned, so the events are pumped for up to 100
    // more rounds until it was seen.
    for (int round = 0; round < 100 && !asked; ++round)
        host.pump(1);
    EXPECT_TRUE(asked) << "no question before deleting";
    yes.Stop();
    host.pump();
    // Deleting leaves the entry in the table and changes its flag to 8; the grid then leaves out
    // the row.
    EXPECT_EQ(doc.attributes->flags.getValue(2), 8);
    EXPECT_EQ(gridRows(grid), (std::vector<std::string>{"Gearbox / Housing / Gear=", "Material=Steel", "Teeth=33",
                                                        "Finish=Matte", "<Add New>="}));
    host.screenshot("viewtools_edited.png");

    // The model views: a click on the annotation's check picture shows it.
    host.outlookBar()->SetSelection(1);
    host.pump();
    auto trees = bvxtest::windowsBelow<wxTreeCtrl>(host.outlookBar());
    ASSERT_EQ(trees.size(), 1u);
    wxTreeCtrl* tree = trees[0];
    EXPECT_FALSE(itemLabelled(tree, "Cover").IsOk());   // no views below it
    ASSERT_TRUE(itemLabelled(tree, "View 1").IsOk());
    const wxTreeItemId viewItem = itemLabelled(tree, "Top");
    ASSERT_TRUE(viewItem.IsOk());
    const wxTreeItemId noteItem = itemLabelled(tree, "Surface note");
    ASSERT_TRUE(noteItem.IsOk());
    // Opens the branches above the note and scrolls to it; the search for the check pictures needs
    // items that are on the screen.
    tree->EnsureVisible(noteItem);
    host.pump();
    host.screenshot("viewtools_views.png");

    const wxPoint viewCheck = checkPictureOf(tree, viewItem);
    ASSERT_GE(viewCheck.x, 0);
    bvxtest::clickAt(tree, viewCheck);
    EXPECT_EQ(doc.view->viewValue2, top);
    // Looked up after the click on the view, so that any change the click made to the tree's
    // layout is taken into account.
    const wxPoint noteCheck = checkPictureOf(tree, noteItem);
    ASSERT_GE(noteCheck.x, 0);
    // Drops the codes sent so far, so the comparison below sees only what the note's click sends.
    host.app->updater->codes.clear();
    bvxtest::clickAt(tree, noteCheck);
    // The bits may be too few for the note's key, so the size is asserted before the index is
    // used.
    ASSERT_GT(doc.rt->visibility.pmiVisible.size(), static_cast<std::size_t>(note));
    EXPECT_TRUE(doc.rt->visibility.pmiVisible[static_cast<std::size_t>(note)]);
    EXPECT_EQ(host.app->updater->codes, (std::vector<short>{bvx::HINT_11}));
    // Read from the tree control itself, so the pane must have updated the picture and not just
    // the visibility bits.
    EXPECT_EQ(tree->GetItemState(noteItem), 4);
    host.screenshot("viewtools_shown.png");

    // A refill after a PMI change keeps the shown items and opens only the path to the view.
    tree->Expand(itemLabelled(tree, "Gearbox"));
    handHint(host, bvx::HINT_PMI_FROM_MARKUP);
    // The items are looked up again by label, as ids taken before a refill may no longer name an
    // item.
    for (const char* open : {"Gearbox", "Housing", "Gear", "Top"})
        EXPECT_TRUE(tree->IsExpanded(itemLabelled(tree, open))) << open;
    host.screenshot("viewtools_refilled.png");

    // The view's hint shows the view's node in the attributes pane.
    handHint(host, bvx::HINT_ANIMATION_RESET);
    EXPECT_EQ(gridRows(grid).front(), "Gearbox / Housing / Gear=");
    // The object behind viewTool is the one destroyed here, so this stays the last use of either
    // pointer.
    reinterpret_cast<Entry>(views.symbol("destroyPlugin"))(object);
}
