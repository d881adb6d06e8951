// The measuring tool in the GUI plug-in test host: its two ribbon panels with the Filters
// drop-down, buttons pressed with the mouse, the Measurement page edited and confirmed, the
// report on a model of meshes only, and the 2D viewer's variant. Saves measuretool_*.png in the
// tests folder.
#include "AdvanceMeasure.h"
#include "MeasureDocument.h"
#include "MeasureSettingsStore.h"

#include "framework/HintCodes.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

using measuretest::MeasureDocument;

// The button row of the category's panel captioned "Measure"; null when there is none.
wxRibbonButtonBar* measurePanel(bvxui::BrimvexCategory* category)
{
    if (!category)
        return nullptr;
    wxRibbonPanel* panel = category->FindPanel("Measure");
    return panel ? bvxui::PanelButtons(panel) : nullptr;
}

// The plug-in's local ids of the bar's buttons (every button has a program id of its own).
std::vector<int> buttonIds(const bvxtest::GuiPluginHost& host, wxRibbonButtonBar* bar)
{
    std::vector<int> ids;
    for (size_t i = 0; bar && i < bar->GetButtonCount(); ++i)
        ids.push_back(host.resources->localId(bar->GetItemId(bar->GetItem(i))));
    return ids;
}

std::vector<int> localIds(const bvxtest::GuiPluginHost& host, const std::vector<int>& globals)
{
    std::vector<int> ids;
    for (int id : globals)
        ids.push_back(host.resources->localId(id));
    return ids;
}

// The program id of the local command on that bar.
int idOn(const bvxtest::GuiPluginHost& host, wxRibbonButtonBar* bar, int local)
{
    for (size_t i = 0; bar && i < bar->GetButtonCount(); ++i)
        if (host.resources->localId(bar->GetItemId(bar->GetItem(i))) == local)
            return bar->GetItemId(bar->GetItem(i));
    return -1;
}

// A mouse click on the middle of a ribbon button (or its drop-down arrow).
void click(wxRibbonButtonBar* bar, int id, bool arrow = false)
{
    const wxRect r = bar->GetItemRect(id);
    const wxPoint at = bar->ClientToScreen(arrow ? wxPoint(r.x + r.width / 2, r.GetBottom() - 4)
                                                 : wxPoint(r.x + r.width / 2, r.y + r.height / 3));
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    bvxtest::GuiPluginHost::pump(10);
    mouse.MouseClick();
    bvxtest::GuiPluginHost::pump(20);
    mouse.MouseMove(bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height + 300)));  // off the ribbon
    bvxtest::GuiPluginHost::pump(10);
}

void confirmSheet(wxFrame* sheet)
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(sheet);
    sheet->ProcessWindowEvent(ok);
}

class MeasureToolGui : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!bvxtest::GuiPluginHost::hasDisplay())
            GTEST_SKIP() << "no display (run under xvfb-run)";
        host = std::make_unique<bvxtest::GuiPluginHost>();
    }

    void show(MeasureDocument& model)
    {
        model.td.info->setFile(L"/models/cube.step");
        model.td.info->viewCode = 0;
        host->app->document = model.doc;
        host->hint(bvx::HINT_DOCUMENT_DISPLAYED);
        host->addToRibbon();
        host->ribbon()->SetActivePage(size_t(1));
        host->frame()->Raise();
        host->updateRibbon();
    }

    std::unique_ptr<bvxtest::GuiPluginHost> host;
};

TEST_F(MeasureToolGui, PanelsButtonsAndTheMeasurementPage)
{
    ASSERT_EQ(host->load("measuretool"), "");
    EXPECT_EQ(host->plugin()->getName(), L"Advance Measurement");
    MeasureDocument model;
    show(model);

    wxRibbonButtonBar* home = measurePanel(host->category(1));
    wxRibbonButtonBar* tools = measurePanel(host->category(3));
    ASSERT_TRUE(home);
    ASSERT_TRUE(tools);
    EXPECT_EQ(buttonIds(*host, home), (std::vector<int>{114, 122, 123, 101, 136}));
    EXPECT_EQ(buttonIds(*host, tools), (std::vector<int>{114, 122, 123, 101, 127, 133, 136}));
    EXPECT_EQ(localIds(*host, bvxui::SubItemIds(home, idOn(*host, home, 136))), (std::vector<int>{107, 108, 110}));
    EXPECT_TRUE(host->screenshot("measuretool_ribbon.png"));

    // Measure, then Tape, pressed on the ribbon.
    click(home, idOn(*host, home, 114));
    host->updateRibbon();
    EXPECT_TRUE(host->state(114).checked);
    EXPECT_TRUE(host->state(107).checked) << "every filter on";
    EXPECT_TRUE(host->screenshot("measuretool_measuring.png"));
    click(home, idOn(*host, home, 122));
    host->updateRibbon();
    EXPECT_TRUE(host->state(122).checked);
    EXPECT_FALSE(host->state(107).checked) << "tape snaps to lines only";
    EXPECT_TRUE(host->screenshot("measuretool_tape.png"));

    // The Filters drop-down shows the filters as check items (grabbed while it is open); Point
    // is picked with the keyboard.
    wxImage menu;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxRect area = host->frame()->GetScreenRect();
        wxScreenDC screen;
        wxBitmap bitmap(area.width, area.height);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        memory.SelectObject(wxNullBitmap);
        menu = bitmap.ConvertToImage();
        wxUIActionSimulator keys;
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    timer.StartOnce(1200);
    click(home, idOn(*host, home, 136), true);
    for (int i = 0; i < 40 && !menu.IsOk(); ++i)
        bvxtest::GuiPluginHost::pump(5), wxMilliSleep(50);
    ASSERT_TRUE(menu.IsOk());
    menu.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/measuretool_filters.png", wxBITMAP_TYPE_PNG);
    host->pump();
    EXPECT_TRUE(host->state(107).checked) << "Point picked from the menu";
    EXPECT_TRUE(host->state(108).checked);

    // Settings opens the options on the Measurement page.
    host->ribbon()->SetActivePage(size_t(3));
    host->updateRibbon();
    EXPECT_TRUE(host->screenshot("measuretool_tools.png"));
    click(tools, idOn(*host, tools, 127));
    EXPECT_EQ(host->app->optionsShown, 1);
    host->addToSettings();
    wxBookCtrlBase* book = host->optionsBook();
    ASSERT_EQ(book->GetPageCount(), 1u);
    EXPECT_EQ(book->GetPageText(0), "Measurement");
    auto* linear = dynamic_cast<wxChoice*>(book->GetPage(0)->FindWindow(1049));
    auto* radial = dynamic_cast<wxChoice*>(book->GetPage(0)->FindWindow(1048));
    auto* parallel = dynamic_cast<wxCheckBox*>(book->GetPage(0)->FindWindow(1072));
    ASSERT_TRUE(linear && radial && parallel);
    EXPECT_EQ(linear->GetStringSelection(), "Meters");
    EXPECT_EQ(radial->GetStringSelection(), "Radius");
    EXPECT_TRUE(parallel->IsShown());
    EXPECT_TRUE(parallel->GetValue());
    linear->SetStringSelection("Inches");
    radial->SetStringSelection("Diameter");
    // "Default" gives back the colour the page was opened with.
    auto* colour = dynamic_cast<wxColourPickerCtrl*>(book->GetPage(0)->FindWindow(1028));
    auto* reset = dynamic_cast<wxButton*>(book->GetPage(0)->FindWindow(1073));
    ASSERT_TRUE(colour && reset);
    const wxColour opened = colour->GetColour();
    EXPECT_EQ(opened, wxColour(0, 0, 139)) << "the new user's dark blue";
    colour->SetColour(*wxRED);
    wxCommandEvent press(wxEVT_BUTTON, reset->GetId());
    press.SetEventObject(reset);
    reset->ProcessWindowEvent(press);
    EXPECT_EQ(colour->GetColour(), opened);
    colour->SetColour(wxColour(10, 200, 30));
    host->optionsWindow()->Raise();
    host->pump();
    EXPECT_TRUE(host->screenshot("measuretool_settings.png", host->optionsWindow()));
    EXPECT_EQ(model.measure->m_settings->lengthUnit, 0) << "nothing applied before OK";
    confirmSheet(host->optionsWindow());
    EXPECT_EQ(model.measure->m_settings->lengthUnit, 7);
    EXPECT_EQ(model.measure->m_settings->arcMode, 1);
    const auto key = bvxsys::RegistryKey::open(bvxmeasure::kSettingsKey, false);
    EXPECT_EQ(key.readNumber(L"Unit").value_or(99), 7u);
    EXPECT_EQ(key.readNumber(L"Arc").value_or(99), 1u);
    EXPECT_EQ(key.readNumber(L"TextColor").value_or(0), 0x001EC80Au) << "0x00BBGGRR";
    EXPECT_NEAR(model.measure->m_settings->secondColor[1], 200.0f / 255.0f, 1e-6f);

    // A unit the page does not list shows no selection and stays.
    bvxsys::RegistryKey::open(bvxmeasure::kSettingsKey).writeNumber(L"Unit", 1);
    host->addToSettings();
    linear = dynamic_cast<wxChoice*>(book->GetPage(0)->FindWindow(1049));
    ASSERT_TRUE(linear);
    EXPECT_EQ(linear->GetSelection(), wxNOT_FOUND);
    confirmSheet(host->optionsWindow());
    EXPECT_EQ(model.measure->m_settings->lengthUnit, 1);

    // While a load runs the host greys the commands.
    host->busy = true;
    EXPECT_FALSE(host->state(114).enabled);
    host->updateRibbon();
    EXPECT_TRUE(host->screenshot("measuretool_busy.png"));
}

TEST_F(MeasureToolGui, AMeasurePanelTwoCategoriesOnIsReplacedTwoPlacesBefore)
{
    ASSERT_EQ(host->load("measuretool"), "");
    bvxui::BrimvexCategory* tools = host->category(3);
    ASSERT_TRUE(tools);
    for (const wchar_t* caption : {L"One", L"Two", L"Three", L"Measure", L"Five"})
        tools->InsertPanel(tools->GetPanelCount(), caption, wxNullBitmap);
    MeasureDocument model;
    show(model);
    ASSERT_EQ(tools->GetPanelCount(), 5);
    EXPECT_EQ(tools->GetPanel(1)->GetLabel(), "Measure");
    EXPECT_EQ(buttonIds(*host, measurePanel(tools)), (std::vector<int>{114, 122, 123, 101, 127, 133, 136}));
    std::vector<wxString> captions;
    for (int i = 0; i < tools->GetPanelCount(); ++i)
        captions.push_back(tools->GetPanel(i)->GetLabel());
    EXPECT_EQ(captions, (std::vector<wxString>{"One", "Measure", "Two", "Three", "Five"}));
}

TEST_F(MeasureToolGui, ReportOnAModelOfMeshesOnlySaysSo)
{
    ASSERT_EQ(host->load("measuretool"), "");
    MeasureDocument model(false);
    show(model);
    host->command(133);
    EXPECT_NE(host->app->statusText().find(L"no faces"), std::wstring::npos) << host->app->statusText();
}

TEST_F(MeasureToolGui, TheTwoDViewerHasOnePanelAndNoParallelCheckBox)
{
    const bvxsys::Module module = bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/plugins/gui/measuretool.so",
                                                       bvxsys::Module::Unload::Never);
    ASSERT_TRUE(module) << bvxsys::Module::lastError();  // the texts and pictures
    bvxsys::RegistryKey::open(bvxmeasure::kSettingsKey).writeNumber(L"TextStyle", 1);
    host->adopt(std::make_unique<bvxmeasure::AdvanceMeasure>([] { return true; }));
    MeasureDocument model;
    show(model);
    EXPECT_EQ(buttonIds(*host, measurePanel(host->category(1))), (std::vector<int>{114, 122, 101}));
    EXPECT_FALSE(measurePanel(host->category(3)));
    EXPECT_TRUE(host->screenshot("measuretool_2d.png"));

    host->addToSettings();
    auto* parallel = dynamic_cast<wxCheckBox*>(host->optionsBook()->GetPage(0)->FindWindow(1072));
    ASSERT_TRUE(parallel);
    EXPECT_FALSE(parallel->IsShown());
    confirmSheet(host->optionsWindow());
    EXPECT_EQ(bvxsys::RegistryKey::open(bvxmeasure::kSettingsKey).readNumber(L"TextStyle").value_or(9), 1u)
        << "the hidden check box keeps the stored value";
}

} // namespace
