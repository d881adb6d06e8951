#include "framework/ui/CmdUI.h"
#include "framework/ui/IGUIPlugin.h"

#include <gtest/gtest.h>

namespace {

class Gui : public bvxui::IGUIPlugin {
public:
    std::wstring getName() const override { return L"gui"; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return {};
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&, const std::shared_ptr<bvx::Preferences>&) override {}
    void AddToRibbon(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>) override {}
    void AddToOutlookBar(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>) override {}
    void OnCommand(bvx::HWND, unsigned int, std::shared_ptr<bvx::IApplication>) override {}
    void OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* ui) override { ui->checked = true; }
    bvx::HINSTANCE module() const { return GetModuleHandleW(); }
    bvx::HINSTANCE parent() const { return getParent(); }
};

} // namespace

TEST(CmdUI, TextFlagOnlyWhenSet)
{
    bvxui::CmdUI ui;
    bool has = true;
    EXPECT_TRUE(ui.GetText(has).empty());
    EXPECT_FALSE(has);
    EXPECT_TRUE(ui.enabled);
    EXPECT_FALSE(ui.checked);
    ui.SetText(L"Caption");
    EXPECT_EQ(ui.GetText(has), L"Caption");
    EXPECT_TRUE(has);
    ui.SetText(L"");
    ui.GetText(has);
    EXPECT_FALSE(has);
}

TEST(IGUIPlugin, HandlesStartNullAndKindIsGui)
{
    Gui gui;
    EXPECT_TRUE(gui.module().isNull());
    EXPECT_TRUE(gui.parent().isNull());
    EXPECT_TRUE(gui.id().isNull());
    EXPECT_EQ(gui.getType(), bvx::IPlugin::GUI);
    const bvxsys::Module program = bvxsys::Module::program();
    gui.SetModuleHandle(program);
    gui.setParent(program);
    EXPECT_EQ(gui.module(), program);
    EXPECT_EQ(gui.parent(), program);
    bvxui::CmdUI state;
    bvx::IView& view = gui;
    view.OnUpdate(nullptr); // the default ignores hints
    gui.OnUpdateCommand(nullptr, 1, &state);
    EXPECT_TRUE(state.checked);
}
