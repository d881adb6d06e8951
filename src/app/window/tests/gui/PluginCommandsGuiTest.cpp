// The main window asks a GUI plug-in for the state of its commands: the plug-in's answer
// (enabled, checked) reaches the ribbon's toggle button, and while a load runs every plug-in
// command is greyed and does nothing, whichever way it comes. The ribbon page with the toggle
// on is kept as app_gui_plugin_toggle.png.
#include "FrameTestSupport.h"

#include "app/core/GUIResourceManager.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>

namespace {

using guitest::pump;

class PluginCommandsGuiTest : public guitest::PluginFolderTest
{
protected:
    std::vector<std::string> installedAtStart() const override { return {"app_gui_ui"}; }

    int commandId()
    {
        for (const std::wstring& c : calls("app_gui_ui"))
            if (c.rfind(L"ribbon ", 0) == 0)
                return std::stoi(c.substr(7));
        return -1;
    }
    // What the frame answers for the command's state, as the toolkit asks it at idle time.
    wxUpdateUIEvent state(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
        return event;
    }
    void run(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        m_frame->GetEventHandler()->ProcessEvent(command);
    }
    wxRibbonButtonBar* fixtureBar()
    {
        for (size_t p = 0; p < m_frame->ribbon()->GetPageCount(); ++p)
            if (m_frame->ribbon()->GetPage(p)->GetLabel() == "Fixture") {
                m_frame->ribbon()->SetActivePage(p);
                return bvxui::ElementBar(m_frame->ribbon()->GetPage(p), 0);
            }
        return nullptr;
    }
};

TEST_F(PluginCommandsGuiTest, StatesReachTheRibbonAndABusyDocumentGreysAndRefusesThem)
{
    const int id = commandId();
    ASSERT_GE(id, int(bvxui::GUIResourceManager::kFirstCommandId));
    auto* bar = fixtureBar();
    ASSERT_TRUE(bar);
    pump();

    struct Step {
        const char* what;
        int loadState;
        bool press;
        bool enabled;
        bool checked;
        int commands;  // runs the plug-in saw so far
    };
    const Step steps[] = {
        {"idle, off", 2, false, true, false, 0},
        {"pressed: on", 2, true, true, true, 1},
        {"a load runs: greyed, a press does nothing", 1, true, false, true, 1},
        {"load over: pressed again, off", 2, true, true, false, 2},
    };
    wxImage off;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        m_app->document().SetLoadState(s.loadState);
        if (s.press)
            run(id);
        const wxUpdateUIEvent answer = state(id);
        EXPECT_TRUE(answer.GetSetEnabled());
        EXPECT_EQ(answer.GetEnabled(), s.enabled);
        EXPECT_TRUE(answer.GetSetChecked());
        EXPECT_EQ(answer.GetChecked(), s.checked);
        EXPECT_EQ(count("app_gui_ui", L"command 7"), s.commands);

        // The ribbon's own update pass asks the frame and shows the answer.
        static_cast<wxWindow*>(bar)->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        bar->Refresh();
        pump();
        const wxImage face = bvxtest::buttonImage(bar, id);
        if (!off.IsOk())
            off = face;
        EXPECT_EQ(bvxtest::sameImage(face, off), !s.checked && s.enabled);
        if (s.checked && s.enabled) {
            const wxImage shot = m_frame->screenshot().ConvertToImage();
            ASSERT_TRUE(shot.IsOk());
            shot.SaveFile(BVX_TEST_BIN_DIR "/app_gui_plugin_toggle.png", wxBITMAP_TYPE_PNG);
        }
    }
}

// Ids no plug-in owns are left to the frame's other handlers.
TEST_F(PluginCommandsGuiTest, IdsNoPluginOwnsAreLeftAlone)
{
    const int id = commandId();
    ASSERT_GE(id, 0);
    const wxUpdateUIEvent answer = state(id + 1);
    EXPECT_FALSE(answer.GetSetChecked());
    EXPECT_FALSE(answer.GetSetEnabled());
}

} // namespace
