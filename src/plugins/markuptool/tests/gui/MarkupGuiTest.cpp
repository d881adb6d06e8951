// The markup tool in the shared GUI plug-in host, in German: its panels on the ribbon, its
// buttons pressed with the pointer (the pressed mode shows checked), and the note dialog typed
// into. Saves markup_ribbon_de.png, markup_note_mode_de.png, markup_leader_mode_de.png, markup_dialog_de.png and
// markup_dialog_edit_de.png.
#include "../MarkupTestDoc.h"

#include "MarkupManipulator.h"
#include "MarkupPlugin.h"
#include "MarkupTextDlg.h"

#include <wx/button.h>
#include <wx/clrpicker.h>

#include "datatools/ResourceLoader.h"
#include "framework/HintCodes.h"
#include "framework/ui/IGUIPlugin.h"
#include "platform/Registry.h"
#include "testsupport/InterfaceLanguage.h"
#include "testsupport/WxTest.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using namespace bvxmarkup;

namespace {

bool german()
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", true);
    return key && key.writeText(L"Lang", L"de");
}

wxRibbonButtonBar* markupBar(bvxui::BrimvexCategory* category)
{
    for (int i = 0; category && i < category->GetPanelCount(); ++i)
        if (category->GetPanel(i)->GetLabel() == "Markup")
            return dynamic_cast<wxRibbonButtonBar*>(
                category->GetPanel(i)->GetChildren().GetFirst()->GetData());
    return nullptr;
}

// The program's id of the bar's button for a local command id; -1 when it has none.
int buttonOf(wxRibbonButtonBar* bar, const bvxtest::HostResources& ids, unsigned int local)
{
    for (size_t n = 0; bar && n < bar->GetButtonCount(); ++n) {
        const int id = bar->GetItemId(bar->GetItem(n));
        if (ids.localId(id) == int(local))
            return id;
    }
    return -1;
}

// Clicks the middle of a ribbon button with the pointer.
void press(wxRibbonButtonBar* bar, int id)
{
    wxRibbonButtonBarButtonBase* button = bar->GetItemById(id);
    ASSERT_TRUE(button);
    const wxRect r = bar->GetItemRect(id);
    wxUIActionSimulator sim;
    sim.MouseMove(bar->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2)));
    bvxtest::pumpToolkitFor(200);
    sim.MouseClick();
    bvxtest::pumpToolkitFor(300);
}

class MarkupGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bvxtest::GuiPluginHost::hasDisplay())
            GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(german());
        language = std::make_unique<bvxtest::InterfaceLanguage>(L"de");
        host = std::make_unique<bvxtest::GuiPluginHost>();
        ASSERT_EQ(host->load("markuptool"), "");
        doc = markuptest::makeDoc();
        host->app->document = doc.doc;
        host->hint(bvx::HINT_DOCUMENT_DISPLAYED);
        host->addToRibbon();
    }
    // German for the test's own time, also when an earlier test of the program fixed the
    // process's language.
    std::unique_ptr<bvxtest::InterfaceLanguage> language;
    std::unique_ptr<bvxtest::GuiPluginHost> host;
    markuptest::Doc doc;
};

} // namespace

TEST_F(MarkupGui, PanelsInGermanAndButtonsPressed)
{
    EXPECT_EQ(host->plugin()->getName(), L"Markup and Collaboration");
    wxRibbonButtonBar* home = markupBar(host->category(1));
    wxRibbonButtonBar* tools = markupBar(host->category(3));
    ASSERT_TRUE(home);
    ASSERT_TRUE(tools);
    EXPECT_EQ(home->GetButtonCount(), 5u);
    EXPECT_EQ(tools->GetButtonCount(), 11u);
    // The annotations' commands keep ids whose own strings are other texts: their labels are
    // the table's annotation names.
    const struct
    {
        unsigned int id;
        unsigned int labelId;
        const wchar_t* label;
    } labels[] = {{101, 101, L"Notiz"},
                  {103, 103, L"Text mit Hinweislinie"},
                  {105, 105, L"Ansicht hinzufügen"},
                  {107, 107, L"Bemaßung"},
                  {110, 110, L"Schnitt hinzufügen"},
                  {117, 125, L"Positionsnummer"},
                  {116, 123, L"Bezugselement"},
                  {118, 127, L"Bezugsstelle"},
                  {106, 106, L"Form- und Lagetoleranz"},
                  {108, 108, L"Kreis"},
                  {109, 109, L"Rechteck"}};
    for (const auto& l : labels) {
        const int id = host->resources->globalId(l.id);
        ASSERT_GE(id, int(bvxtest::HostResources::kFirstId)) << l.id;
        // The annotations are on the small panel only.
        const bool onHome = l.id == 101 || l.id == 103 || l.id == 105 || l.id == 107 || l.id == 110;
        EXPECT_EQ(buttonOf(home, *host->resources, l.id) != -1, onHome) << l.id;
        EXPECT_NE(buttonOf(tools, *host->resources, l.id), -1) << l.id;
        EXPECT_EQ(bvxsgutils::ResourceLoader::getString(L"markuptool.so", l.labelId), l.label) << l.id;
    }
    host->updateRibbon();
    host->pump();
    EXPECT_TRUE(host->screenshot("markup_ribbon_de.png"));

    // Pressing "Notiz" switches note mode on; the button shows it, "Text mit Hinweislinie" not.
    press(home, buttonOf(home, *host->resources, 101));
    ASSERT_TRUE(host->plugin());
    auto* plugin = dynamic_cast<bvxui::IGUIPlugin*>(host->plugin());
    ASSERT_TRUE(plugin);
    EXPECT_TRUE(host->state(101).checked);
    EXPECT_FALSE(host->state(103).checked);
    host->updateRibbon();
    host->pump();
    EXPECT_TRUE(host->screenshot("markup_note_mode_de.png"));
    // Then the leader button on the Tools panel.
    host->ribbon()->SetActivePage(3);
    bvxtest::pumpToolkitFor(200);
    press(tools, buttonOf(tools, *host->resources, 103));
    EXPECT_TRUE(host->state(103).checked);
    EXPECT_FALSE(host->state(101).checked);
    host->updateRibbon();
    host->pump();
    EXPECT_TRUE(host->screenshot("markup_leader_mode_de.png"));
    // The annotations' buttons are modes too: Rechteck on Tools.
    press(tools, buttonOf(tools, *host->resources, 109));
    EXPECT_TRUE(host->state(109).checked);
    EXPECT_FALSE(host->state(103).checked);
    host->updateRibbon();
    host->pump();
    EXPECT_TRUE(host->screenshot("markup_rectangle_mode_de.png"));
    // A load runs: the commands are refused and shown disabled.
    host->busy = true;
    EXPECT_FALSE(host->state(101).enabled);
    host->command(101);
    host->busy = false;
    EXPECT_TRUE(host->state(109).checked);
}

TEST_F(MarkupGui, NoteDialogTypedInGerman)
{
    // The dialog run as the note builder runs it, answered by typing.
    NoteDialogRequest request;
    request.view = host->viewArea();
    request.x = 20;
    request.y = 30;
    request.name = L"Notiz (0)";
    NoteDialogAnswer answer;
    bool checked = false;
    wxTheApp->CallAfter([&] {
        MarkupTextDlg* dialog = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<MarkupTextDlg*>(w))
                dialog = d;
        if (!dialog)
            return;
        checked = true;
        EXPECT_EQ(dialog->GetTitle(), wxString(L"Markup hinzufügen"));
        EXPECT_EQ(dialog->nameCtrl()->GetValue(), wxString(L"Notiz (0)"));
        EXPECT_TRUE(dialog->nameCtrl()->IsEditable());
        // It opens at the click inside the view.
        const wxPoint at = host->viewArea()->ClientToScreen(wxPoint(20, 30));
        EXPECT_LE(std::abs(dialog->GetScreenPosition().x - at.x), 40);
        wxUIActionSimulator sim;
        dialog->textCtrl()->SetFocus();
        bvxtest::GuiPluginHost::pump();
        sim.Text("Bohrung pruefen");
        bvxtest::GuiPluginHost::pump();
        // Too large a size goes back to the last one accepted.
        dialog->sizeCtrl()->SetFocus();
        dialog->sizeCtrl()->SelectAll();
        bvxtest::GuiPluginHost::pump();
        sim.Text("250");
        bvxtest::GuiPluginHost::pump();
        // Each keystroke is a change: "2", "25" are taken, "250" goes back to 25.
        EXPECT_EQ(dialog->acceptedSize(), 25);
        EXPECT_EQ(dialog->sizeCtrl()->GetValue(), "25");
        dialog->sizeCtrl()->SelectAll();
        sim.Text("12");
        bvxtest::GuiPluginHost::pump();
        EXPECT_EQ(dialog->acceptedSize(), 12);
        host->screenshot("markup_dialog_de.png", dialog);
        dialog->EndModal(wxID_OK);
    });
    WxNoteDialog prompt;
    ASSERT_TRUE(prompt.show(request, answer));
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer.text, L"Bohrung pruefen");
    EXPECT_EQ(answer.name, L"Notiz (0)");
    EXPECT_EQ(parseFontSize(answer.fontSize), 12);
}

TEST_F(MarkupGui, EditingShowsTheNoteReadOnlyName)
{
    NoteDialogRequest request;
    request.name = L"Notiz (3)";
    request.text = L"erste\nzweite\ndritte";
    request.fontSize = 16;
    MarkupTextDlg dialog(host->frame(), request);
    dialog.Show();
    bvxtest::GuiPluginHost::pump();
    EXPECT_FALSE(dialog.nameCtrl()->IsEditable());
    EXPECT_EQ(dialog.textCtrl()->GetValue(), wxString(L"erste\nzweite\ndritte"));
    EXPECT_EQ(dialog.acceptedSize(), 16);
    EXPECT_TRUE(host->screenshot("markup_dialog_edit_de.png", &dialog));
    dialog.Hide();
}

TEST_F(MarkupGui, DefaultColourIsBlackForANewNoteAndTheNotesOwnWhenEditing)
{
    struct Case {
        const char* what;
        const wchar_t* text;
        Plane colour;
        wxColour expected;
        const wchar_t* title;
    };
    const Case cases[] = {
        {"new note", L"", Plane(0, 0, 0, 1), wxColour(0, 0, 0), L"Markup hinzufügen"},
        {"stored note", L"erste", Plane(0.0f, 0.5f, 1.0f, 1), wxColour(0, 127, 255), L"Markup bearbeiten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoteDialogRequest request;
        request.name = L"Notiz (1)";
        request.text = c.text;
        request.colour = c.colour;
        MarkupTextDlg dialog(host->frame(), request);
        dialog.Show();
        bvxtest::GuiPluginHost::pump();
        ASSERT_TRUE(dialog.defaultColourButton());
        EXPECT_EQ(dialog.GetTitle(), wxString(c.title)); // a stored note is edited, not added
        EXPECT_EQ(dialog.colourCtrl()->GetColour(), c.expected);
        dialog.colourCtrl()->SetColour(wxColour(200, 10, 10));   // another colour chosen
        // "Default" pressed with the mouse.
        wxUIActionSimulator sim;
        wxButton* button = dialog.defaultColourButton();
        sim.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
        bvxtest::GuiPluginHost::pump();
        sim.MouseDown();
        bvxtest::GuiPluginHost::pump();
        sim.MouseUp();
        bvxtest::GuiPluginHost::pump();
        EXPECT_EQ(dialog.colourCtrl()->GetColour(), c.expected);
        const NoteDialogAnswer answer = dialog.answer();
        EXPECT_NEAR(answer.colour[1], c.expected.Green() / 255.0f, 1e-6);
        EXPECT_NEAR(answer.colour[2], c.expected.Blue() / 255.0f, 1e-6);
        dialog.Hide();
    }
}

TEST(MarkupDialogPlace, KeptInsideTheView)
{
    const wxRect view(100, 100, 400, 300);  // right 499, bottom 399
    const wxSize size(200, 150);
    const struct
    {
        wxPoint at, expected;
    } cases[] = {
        {{150, 120}, {150, 120}}, {{450, 120}, {300, 120}}, {{150, 380}, {150, 250}},
        {{480, 390}, {300, 250}}, {{50, 50}, {50, 50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkupTextDlg::place(c.at, size, view), c.expected) << c.at.x << "," << c.at.y;
}
