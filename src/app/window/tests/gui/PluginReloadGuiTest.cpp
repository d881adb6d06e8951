// GUI plug-ins added to the program's folder while it runs: after a plug-in rescan the main
// window loads the new libraries only, once, and they add their ribbon page, outlook tab and
// view; a rescan that finds nothing new to load changes nothing. The window with the added
// plug-in's page is kept as app_gui_plugin_reload.png.
#include "FrameTestSupport.h"

#include "app/core/GUIHelper.h"
#include "app/core/GUIResourceManager.h"
#include "framework/HintCodes.h"

#include <wx/ribbon/bar.h>

namespace {

using guitest::pump;
using guitest::pumpUntil;

// What a reload could change in the window.
struct Shape {
    size_t pages = 0;
    size_t tabs = 0;
    size_t views = 0;
    size_t plugins = 0;
    bool operator==(const Shape& o) const
    {
        return pages == o.pages && tabs == o.tabs && views == o.views && plugins == o.plugins;
    }
};

std::ostream& operator<<(std::ostream& out, const Shape& s)
{
    return out << s.pages << " pages, " << s.tabs << " tabs, " << s.views << " views, " << s.plugins << " plug-ins";
}

class PluginReloadGuiTest : public guitest::PluginFolderTest
{
protected:
    Shape shape() const
    {
        return {m_frame->ribbon()->GetPageCount(), m_frame->outlookBar()->GetPageCount(),
                m_app->document().views().size(), m_frame->guiManager()->size()};
    }
    int pageOf(const wxString& label) const
    {
        for (size_t p = 0; p < m_frame->ribbon()->GetPageCount(); ++p)
            if (m_frame->ribbon()->GetPage(p)->GetLabel() == label)
                return static_cast<int>(p);
        return -1;
    }
};

TEST_F(PluginReloadGuiTest, ARescanWithNothingNewToLoadChangesNothing)
{
    const Shape before = shape();
    EXPECT_EQ(before.plugins, 1u);
    EXPECT_FALSE(m_frame->ReloadGuiPlugins());
    EXPECT_EQ(shape(), before);

    // A new library whose create function makes no plug-in is not loaded either.
    install("app_gui_fails");
    EXPECT_FALSE(m_frame->ReloadGuiPlugins());
    EXPECT_EQ(shape(), before);
    EXPECT_EQ(count("app_gui", L"ribbon "), 1);
    EXPECT_EQ(count("app_gui", L"outlook"), 1);
}

TEST_F(PluginReloadGuiTest, ANewLibraryAddsItsRibbonPageTabAndViewOnce)
{
    const Shape before = shape();
    ASSERT_EQ(pageOf("Fixture"), -1);
    install("app_gui_ui");
    m_app->RescanPlugins();
    // The application sends hint 18 after the reload added a plug-in; the new view hears it.
    ASSERT_TRUE(pumpUntil(*m_app, [this] {
        return count("app_gui_ui", L"hint " + std::to_wstring(bvx::HINT_PLUGINS_RESCANNED)) > 0;
    }));
    pump();

    Shape after = before;
    ++after.pages;
    ++after.tabs;
    ++after.views;
    ++after.plugins;
    EXPECT_EQ(shape(), after);
    EXPECT_EQ(count("app_gui_ui", L"ribbon "), 1);
    EXPECT_EQ(count("app_gui_ui", L"outlook"), 1);
    EXPECT_EQ(count("app_gui", L"ribbon "), 1) << "a loaded plug-in was asked again";
    const int page = pageOf("Fixture");
    ASSERT_GE(page, 0);
    EXPECT_EQ(m_frame->outlookBar()->GetPageText(m_frame->outlookBar()->GetPageCount() - 1), "Fixture");

    // The added command reaches its plug-in.
    unsigned int id = 0;
    for (const std::wstring& c : calls("app_gui_ui"))
        if (c.rfind(L"ribbon ", 0) == 0)
            id = static_cast<unsigned int>(std::stoul(c.substr(7)));
    ASSERT_TRUE(m_frame->resourceManager()->ownsCommand(id));
    wxCommandEvent command(wxEVT_MENU, static_cast<int>(id));
    m_frame->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(count("app_gui_ui", L"command 7"), 1);

    m_frame->ribbon()->SetActivePage(static_cast<size_t>(page));
    pump();
    const wxImage shot = m_frame->screenshot().ConvertToImage();
    ASSERT_TRUE(shot.IsOk());
    shot.SaveFile(BVX_TEST_BIN_DIR "/app_gui_plugin_reload.png", wxBITMAP_TYPE_PNG);

    // A second rescan finds nothing new: nothing is loaded or added twice.
    EXPECT_FALSE(m_frame->ReloadGuiPlugins());
    EXPECT_EQ(shape(), after);
    EXPECT_EQ(count("app_gui_ui", L"ribbon "), 1);
}

} // namespace
