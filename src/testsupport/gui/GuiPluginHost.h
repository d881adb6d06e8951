// A host for GUI plug-in tests, in a real window (needs a display: Xvfb in CI): the toolkit
// started for the test, a ribbon laid out like the program's (File; Home with the File, View and
// Settings panels; View with a View panel; Tools; Home active), an outlook bar, an options book
// in a window of its own, command ids from 60000 remembered with their local ids, and a fake
// application whose updater hands every hint to the plug-in. Clicks on the ribbon and state
// requests reach the plug-in as the program's main window passes them on, and both are refused
// while `busy` (a load or a save runs).
//
//   bvxtest::GuiPluginHost host;                 // in the test body or a fixture's SetUp
//   ASSERT_EQ(host.load("sectiontool"), "");      // bin/plugins/gui/sectiontool.so
//   host.app->document = ...; host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
//   host.addToRibbon(); host.command(104); EXPECT_TRUE(host.state(104).checked);
#pragma once

#include "framework/Handles.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IResourceManager.h"
#include "platform/Module.h"
#include "testsupport/FakeApplication.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class wxBookCtrlBase;
class wxFrame;
class wxImage;
class wxPanel;
class wxRibbonBar;
class wxRibbonButtonBar;
class wxWindow;

namespace bvx {
class IPlugin;
}

namespace bvxui {
class BrimvexCategory;
class CBOutlookTabCtrl;
class IGUIPlugin;
}

namespace bvxtest {

// A category with panels of one placeholder button each, as the program's ribbon has them.
bvxui::BrimvexCategory* addCategory(wxRibbonBar* bar, const wxString& name, const std::vector<wxString>& panels);
// The image of one ribbon button as it is on screen.
wxImage buttonImage(wxRibbonButtonBar* bar, int id);
bool sameImage(const wxImage& a, const wxImage& b);

// The program's command ids for plug-ins: handed out from 60000 up, each remembered with the
// plug-in's local id.
class HostResources : public bvxui::IResourceManager
{
public:
    static constexpr unsigned int kFirstId = 60000;
    unsigned int getCommandId(unsigned int localId) override;
    void addWindow(bvx::HWND window) override { windows.push_back(window); }
    void addNotifyWindow(bvx::HWND window) override { notifyWindows.push_back(window); }
    // The first global id given for localId, -1 when none.
    int globalId(unsigned int localId) const;
    // The local id of global id, -1 when it is no plug-in command.
    int localId(int globalId) const;

    std::map<unsigned int, unsigned int> local;  // global id -> local id
    std::vector<bvx::HWND> windows;
    std::vector<bvx::HWND> notifyWindows;
    unsigned int next = kFirstId;
};

class GuiPluginHost
{
public:
    // Skips nothing itself: a test without a display calls GTEST_SKIP when !hasDisplay().
    GuiPluginHost();
    ~GuiPluginHost();
    GuiPluginHost(const GuiPluginHost&) = delete;
    GuiPluginHost& operator=(const GuiPluginHost&) = delete;

    static bool hasDisplay();

    // Loads the English GUI resource module, then bin/plugins/gui/<name>.so (or gui-spare/, where
    // the tool of a pair that the build did not choose lies), and creates its
    // plug-in, which becomes a view of the fake application's updater. Empty, or what failed.
    std::string load(const std::string& name);
    // A plug-in made in the test's own process instead (owned by the host from now on).
    void adopt(std::unique_ptr<bvxui::IGUIPlugin> plugin);
    bvxui::IGUIPlugin* plugin() const { return m_plugin; }
    const bvxsys::Module& module() const { return m_module; }

    void addToRibbon();
    void addToOutlookBar();
    // Builds the options book's pages anew (as the program's options sheet does each time).
    void addToSettings();

    // A hint of type code on the fake application's document, through its updater.
    void hint(short code);
    // A command as the main window runs it, by local id; nothing while busy.
    void command(unsigned int localId);
    // The command's state as the main window asks it (disabled while busy).
    bvxui::CmdUI state(unsigned int localId);
    // The ribbon's update pass: every button shows its command's state.
    void updateRibbon();

    // Handles the pending toolkit events.
    static void pump(int rounds = 20);
    // The window's picture as on screen (the main window when null); saved as tests/<file>.
    bool screenshot(const std::string& file, wxWindow* window = nullptr);

    wxRibbonBar* ribbon() const { return m_ribbon; }
    bvxui::BrimvexCategory* category(int index) const;
    bvxui::CBOutlookTabCtrl* outlookBar() const { return m_outlook; }
    wxBookCtrlBase* optionsBook() const { return m_book; }
    wxFrame* optionsWindow() const { return m_optionsFrame; }
    wxFrame* frame() const { return m_frame; }
    // The space beside the outlook bar, where a test may put a view of its own.
    wxPanel* viewArea() const { return m_viewArea; }

    std::shared_ptr<FakeApplication> app = std::make_shared<FakeApplication>();
    std::shared_ptr<HostResources> resources = std::make_shared<HostResources>();
    bool busy = false;

private:
    void destroyPlugin();

    bool m_started = false;
    bvxsys::Module m_module;
    bvx::IPlugin* m_object = nullptr;  // as the module's createPlugin made it
    bvxui::IGUIPlugin* m_plugin = nullptr;
    std::unique_ptr<bvxui::IGUIPlugin> m_adopted; // a plug-in the test made itself
    wxFrame* m_frame = nullptr;
    wxFrame* m_optionsFrame = nullptr;
    wxRibbonBar* m_ribbon = nullptr;
    bvxui::CBOutlookTabCtrl* m_outlook = nullptr;
    wxBookCtrlBase* m_book = nullptr;
    wxPanel* m_viewArea = nullptr;
};

} // namespace bvxtest
