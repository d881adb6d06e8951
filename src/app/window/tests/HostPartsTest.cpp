// The host side of the GUI plug-ins (command ids and their dispatch, notify windows), the
// status bar's state, and the toolkit-to-protocol key and button tables.
#include "app/core/GUIResourceManager.h"
#include "app/window/KeyTranslation.h"
#include "app/window/StatusBarState.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IGUIPlugin.h"
#include "rendermodel/InputCodes.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <memory>
#include <vector>

namespace {

using bvxui::GUIResourceManager;

class FakePlugin : public bvxui::IGUIPlugin
{
public:
    std::wstring getName() const override { return L"fake"; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return nullptr;
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>&) override
    {
    }
    void AddToRibbon(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>) override {}
    void AddToOutlookBar(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>) override {}
    void OnCommand(bvx::HWND, unsigned int localId, std::shared_ptr<bvx::IApplication>) override
    {
        commands.push_back(localId);
    }
    void OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state) override
    {
        state->enabled = localId != 2;
        state->checked = localId == 1;
        if (localId == 1)
            state->SetText(L"One");
    }
    void OnUpdate(bvx::IHint*) override {}
    std::vector<unsigned int> commands;
};

TEST(GUIResourceManager, IdsFrom60000ReachTheirOwnPluginWithTheLocalId)
{
    GUIResourceManager m(0xC123, {});
    auto a = std::make_shared<FakePlugin>();
    auto b = std::make_shared<FakePlugin>();
    m.setCurrentPlugin(a);
    const unsigned int a1 = m.getCommandId(1);
    const unsigned int a1again = m.getCommandId(1);
    m.setCurrentPlugin(b);
    const unsigned int b1 = m.getCommandId(1);
    m.setCurrentPlugin(nullptr);
    EXPECT_EQ(a1, 60000u);
    EXPECT_EQ(a1again, 60001u);
    EXPECT_EQ(b1, 60002u);

    m.runCommand(nullptr, b1, nullptr);
    m.runCommand(nullptr, a1, nullptr);
    EXPECT_EQ(a->commands, std::vector<unsigned int>{1});
    EXPECT_EQ(b->commands, std::vector<unsigned int>{1});

    EXPECT_FALSE(m.ownsCommand(59999));
    EXPECT_FALSE(m.ownsCommand(60003));
    m.runCommand(nullptr, 57601, nullptr);  // a program id never reaches a plug-in
    EXPECT_EQ(a->commands.size() + b->commands.size(), 2u);
}

TEST(GUIResourceManager, StateRequestsSetTheTextOnlyWhenThePluginDid)
{
    GUIResourceManager m(0xC123, {});
    auto a = std::make_shared<FakePlugin>();
    m.setCurrentPlugin(a);
    const unsigned int one = m.getCommandId(1);
    const unsigned int two = m.getCommandId(2);
    bool enabled = false, checked = false, hasText = false;
    std::wstring text = L"Label";
    ASSERT_TRUE(m.updateCommand(nullptr, one, enabled, checked, text, hasText));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(hasText);
    EXPECT_EQ(text, L"One");
    text = L"Label";
    ASSERT_TRUE(m.updateCommand(nullptr, two, enabled, checked, text, hasText));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(hasText);
    EXPECT_EQ(text, L"Label");
    EXPECT_FALSE(m.updateCommand(nullptr, 12, enabled, checked, text, hasText));
}

TEST(GUIResourceManager, NotifyRepostsToEveryRegistrationInOrder)
{
    std::vector<std::pair<bvx::HWND, std::uint32_t>> posted;
    GUIResourceManager m(0xC123, [&](bvx::HWND w, std::uint32_t msg) { posted.emplace_back(w, msg); });
    m.notify();
    EXPECT_TRUE(posted.empty());
    int w1 = 0, w2 = 0;
    m.addNotifyWindow(&w1);
    m.addNotifyWindow(&w2);
    m.addNotifyWindow(&w1);
    m.notify();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].first, &w1);
    EXPECT_EQ(posted[1].first, &w2);
    EXPECT_EQ(posted[2].first, &w1);
    EXPECT_EQ(posted[0].second, 0xC123u);

    auto a = std::make_shared<FakePlugin>();
    auto b = std::make_shared<FakePlugin>();
    m.setCurrentPlugin(a);
    m.addWindow(&w1);
    m.setCurrentPlugin(b);
    m.addWindow(&w1);  // keeps its first owner
    EXPECT_EQ(m.windowOwner(&w1), a);
}

TEST(StatusBarState, ProgressCountsOnlyWhileShownAndReachesTheTaskbar)
{
    std::vector<int> taskbar;
    bvxui::StatusBarState s(L"Ready", [&](int p) { taskbar.push_back(p); });
    EXPECT_EQ(s.text(), L"Ready");
    s.setProgress(40);  // hidden: nothing changes
    EXPECT_EQ(s.progress(), 0);
    EXPECT_TRUE(taskbar.empty());
    s.showProgress(true);
    s.setProgress(40);
    s.setProgress(100);
    EXPECT_EQ(s.progress(), 100);
    EXPECT_EQ(taskbar, (std::vector<int>{40, 100}));
    s.showProgress(false);
    EXPECT_FALSE(s.progressShown());
    EXPECT_EQ(s.progress(), 0);
    s.setText(L"Opened");
    EXPECT_EQ(s.text(), L"Opened");
}

TEST(KeyTranslation, ToolkitKeysAndButtonsInProtocolValues)
{
    using namespace bvxgl;
    const std::pair<int, unsigned int> keys[] = {
        {'a', 'A'},        {'Z', 'Z'},          {'7', '7'},         {WXK_DELETE, KEY_DELETE},
        {WXK_ESCAPE, KEY_ESCAPE}, {WXK_LEFT, KEY_LEFT}, {WXK_NUMPAD_UP, KEY_UP}, {WXK_F5, KEY_F1 + 4},
        {WXK_NUMPAD3, KEY_NUMPAD0 + 3}, {WXK_PAGEDOWN, KEY_NEXT}, {WXK_CONTROL, KEY_CONTROL},
        {WXK_MEDIA_PLAY_PAUSE, 0}};
    for (const auto& [wx, code] : keys)
        EXPECT_EQ(bvxview::protocolKey(wx), code) << wx;

    bvxview::PointerState s;
    EXPECT_EQ(bvxview::keyFlags(s), 0u);
    s.left = s.shift = true;
    EXPECT_EQ(bvxview::keyFlags(s), unsigned(KEYFLAG_LBUTTON | KEYFLAG_SHIFT));
    s = {};
    s.middle = s.right = s.control = true;
    EXPECT_EQ(bvxview::keyFlags(s), unsigned(KEYFLAG_MBUTTON | KEYFLAG_RBUTTON | KEYFLAG_CONTROL));
}

} // namespace

#include "app/window/OptionsSheet.h"

namespace {

TEST(OptionsSheet, UpdateIntervalChoiceAndBack)
{
    const std::pair<int, int> rows[] = {{15, 0}, {30, 1}, {60, 2}, {45, 3}, {-1, 3}};
    for (const auto& [days, index] : rows)
        EXPECT_EQ(bvxview::updateIntervalIndex(days), index) << days;
    EXPECT_EQ(bvxview::updateIntervalDays(1), 30);
    EXPECT_EQ(bvxview::updateIntervalDays(3), -1);
}

} // namespace
