// The online plug-in in the GUI test host, against the loopback service: the Share button in
// its Tolva panel, then the login dialog it opens (typed into with synthetic keys, a refused
// password, then the right one), the share mail, and the button's state after a log-out.
#include "../support/OnlineFixtures.h"

#include "framework/HintCodes.h"
#include "platform/DataFolder.h"
#include "platform/RegisteredMessage.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

using namespace onlinetest;

namespace {

constexpr unsigned int kShare = 103;
constexpr unsigned int kLogout = 101;
constexpr unsigned int kAlert = 102;

wxDialog* modalDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w))
            if (dialog->IsModal() && dialog->IsShown())
                return dialog;
    return nullptr;
}

void typeInto(wxWindow* field, const wxString& text)
{
    field->SetFocus();
    bvxtest::GuiPluginHost::pump(10);
    wxUIActionSimulator keys;
    keys.Text(text.utf8_str());
    bvxtest::GuiPluginHost::pump(10);
}

} // namespace

TEST(OnlineGui, ShareButtonLoginDialogAndTheShareMail)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    OnlineService service("secret");
    MailStub mailer;
    bvxtest::GuiPluginHost host;
    auto app = std::make_shared<PictureApp>();
    app->info->setFile(L"/models/gear.prt");
    host.app = app;
    ASSERT_EQ(host.load("onlineplugin"), "");
    host.hint(bvx::HINT_STARTUP);
    host.addToRibbon();
    host.addToOutlookBar();
    host.updateRibbon();

    // The Tolva panel stands before the last panel of the active category.
    bvxui::BrimvexCategory* home = host.category(1);
    ASSERT_NE(home, nullptr);
    const int panels = home->GetPanelCount();
    ASSERT_GE(panels, 2);
    wxRibbonPanel* tolva = home->GetPanel(panels - 2);
    EXPECT_EQ(tolva->GetLabel(), "Tolva");
    wxRibbonButtonBar* row = bvxui::PanelButtons(tolva);
    const int shareId = host.resources->globalId(kShare);
    ASSERT_NE(row->GetItemById(shareId), nullptr);
    EXPECT_TRUE(host.state(kShare).enabled) << "logged out: enabled for any model";
    EXPECT_FALSE(host.state(kLogout).enabled);
    EXPECT_EQ(host.resources->notifyWindows.size(), 1u) << "the pane follows the companion's announcements";
    host.screenshot("onlineplugin_share_button.png");

    // The companion program's announcement, as the main window passes it on to the pane: taken
    // only while someone is logged in.
    auto* pane = static_cast<wxWindow*>(host.resources->notifyWindows.at(0));
    const auto lists = bvxtest::windowsBelow<wxListCtrl>(pane);
    ASSERT_EQ(lists.size(), 1u);
    const fs::path data = bvxsys::userDataFolder();
    fs::create_directories(data / "ann@example.com");
    std::ofstream(data / "ann@example.com" / "notif") << "[{\"MSG\":\"Model shared\",\"TimeStamp\":\"today\"}]";
    bvxweb::WebClientUtils::writePreferences(bvxweb::kTolvaKey, bvxweb::value::kUserName, L"ann@example.com",
                                             bvxweb::PrefText);
    auto announce = [&] {
        wxCommandEvent e(wxEVT_MENU, int(bvxsys::registerMessage("NOTIFICATION_FROM_BVXSERVICE")));
        pane->GetEventHandler()->ProcessEvent(e);
    };
    announce();
    EXPECT_EQ(lists[0]->GetItemCount(), 0) << "nobody logged in";

    bool refusedShown = false;
    bvxtest::WhenDialogShown driver(modalDialog, [&](wxDialog* dialog) {
        host.screenshot("onlineplugin_login_dialog.png", dialog);
        auto* email = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1003));
        auto* password = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1004));
        auto* message = dynamic_cast<wxStaticText*>(dialog->FindWindow(226));
        wxWindow* login = dialog->FindWindow(1010);
        if (!email || !password || !message || !login) {
            ADD_FAILURE() << "login dialog controls missing";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
        typeInto(email, "ann@example.com");
        typeInto(password, "wrong");
        EXPECT_EQ(email->GetValue(), "ann@example.com");
        bvxtest::clickAt(login, wxPoint(login->GetSize().x / 2, login->GetSize().y / 2));
        bvxtest::GuiPluginHost::pump(20);
        refusedShown = message->GetLabel() == "The email or password you entered is incorrect.";
        host.screenshot("onlineplugin_login_refused.png", dialog);
        password->SetValue("");
        typeInto(password, "secret");
        host.screenshot("onlineplugin_login_typed.png", dialog);
        bvxtest::clickAt(login, wxPoint(login->GetSize().x / 2, login->GetSize().y / 2));
        // A dialog still open after the good login ends the test's wait, as a failure.
        wxTheApp->CallAfter([dialog] {
            if (modalDialog() == dialog) {
                ADD_FAILURE() << "the login dialog stayed open";
                dialog->EndModal(wxID_CANCEL);
            }
        });
    });
    bvxtest::clickAt(row, row->GetItemRect(shareId).GetPosition() + wxPoint(10, 10));
    host.pump(40);
    EXPECT_TRUE(driver.done);
    EXPECT_TRUE(refusedShown);

    // Logged in and shared in the same command.
    EXPECT_EQ(stored(bvxweb::value::kUserName), L"ann@example.com");
    const std::string mail = mailer.mail();
    EXPECT_NE(mail.find("attachment-present"), std::string::npos) << mail;
    EXPECT_NE(mail.find("gear.prt"), std::string::npos) << mail;
    ASSERT_FALSE(app->exports.empty());
    EXPECT_TRUE(host.state(kLogout).enabled);
    EXPECT_TRUE(host.state(kShare).enabled) << "no Dropbox folder known: any model";
    const fs::path userHome = std::getenv("HOME");
    fs::create_directories(userHome / ".dropbox");
    std::ofstream(userHome / ".dropbox" / "info.json") << "{\"personal\": {\"path\": \"" << (userHome / "Dropbox").string() << "\"}}";
    EXPECT_FALSE(host.state(kShare).enabled) << "logged in: the model lies outside the Dropbox folder";
    host.updateRibbon();
    host.screenshot("onlineplugin_logged_in.png");
    announce();
    EXPECT_EQ(lists[0]->GetItemCount(), 4) << "a blank row, the message, its time, a blank row";

    // The desktop alert of the notifications; the Share button shows that it was seen.
    const wxImage before = bvxtest::buttonImage(row, shareId);
    host.command(kAlert);
    host.pump(20);
    EXPECT_EQ(app->statusText(), L"Ready");
    host.updateRibbon();
    EXPECT_FALSE(bvxtest::sameImage(before, bvxtest::buttonImage(row, shareId)));
    host.screenshot("onlineplugin_alert.png");

    host.command(kLogout);
    EXPECT_FALSE(host.state(kLogout).enabled);
    EXPECT_TRUE(host.state(kShare).enabled);
}
