// The online-services plug-in: a "Share" button in a "Tolva" panel of the ribbon, the online
// account kept in step with the stored login, the notification pane (registered for the
// companion program's message) and the desktop alert of the notifications.
//
// Local commands: 103 Share (the share command; logs in first when nobody is), 102 the
// desktop alert, 101 log out, 217 / 219 / 221 states only.
#pragma once

#include "Account.h"
#include "Notifications.h"

#include "framework/ui/IGUIPlugin.h"
#include "uikit/IconStrip.h"

#include <functional>
#include <memory>
#include <string>

class wxRibbonButtonBar;
class wxWindow;

namespace bvx {
class IApplication;
class IDocument;
}


namespace bvxtolva {

class TolvaPane;

enum : unsigned int {
    kCmdLogout = 101,
    kCmdAlert = 102,
    kCmdShare = 103,
    kCmdPane = 191,
    kCmdShareItem = 217,
    kCmdProgress = 219,
    kCmdSpare = 221,
};

// Pictures of the plug-in (bin/share/onlineplugin/<id>.png).
enum : int {
    kPictureBanner = 107,   // the login dialog's banner
    kPictureStrip = 108,    // 32 px strip: entry 3 Share after an alert, entry 5 Share
    kPictureTabs = 189,     // 24 px outlook icons
    kPictureToolbar = 190,  // 16 px outlook icons
    kPictureAlert = 215,    // the alert's icon
};

class TolvaPlugin : public bvxui::IGUIPlugin {
public:
    TolvaPlugin();
    ~TolvaPlugin() override;

    std::wstring getName() const override;
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    // Switches the button and the notification tab to the logged-in or logged-out state.
    void setLoggedIn(bool loggedIn);
    // The share command as the Share button runs it.
    void runShareCommand(bvx::HWND frame, const std::shared_ptr<bvx::IApplication>& app);

    const std::shared_ptr<SCTolva>& account() const { return m_account; }
    TolvaPane* pane() const { return m_pane; }
    int shareButtonImage() const { return m_shareImage; }

    // How the share command asks for a login (the login dialog; tests replace it). True when
    // the dialog ended with a login.
    static std::function<bool(bvx::HWND parent, const std::shared_ptr<SCTolva>& account)>& loginPrompt();

private:
    void syncLogin(bool notify);
    void logoutAll();
    void showNotificationTab(bool show);
    void showShareImage(int index);
    std::wstring modelPath() const;

    std::shared_ptr<bvx::IDocument> m_document;
    wxRibbonButtonBar* m_buttons = nullptr;
    int m_shareId = -1;
    bvxui::IconStrip m_strip;   // the plug-in's strip 108, appended to the category's large images
    int m_imageBase = 0;
    int m_shareImage = -1;
    std::shared_ptr<SCTolva> m_account;
    TolvaPane* m_pane = nullptr;
    wxWindow* m_outlookTabs = nullptr;
    CompanionLink m_companion;
};

} // namespace bvxtolva
