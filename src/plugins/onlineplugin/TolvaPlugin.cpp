#include "TolvaPlugin.h"

#include "AlertWindow.h"
#include "LoginDialog.h"
#include "OnlineTexts.h"
#include "Share.h"
#include "TolvaPane.h"

#include "data/SCInfo.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IResourceManager.h"
#include "platform/TextCase.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "uikit/RibbonTools.h"
#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"

#include <wx/app.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/toplevel.h>

namespace bvxtolva {

namespace {

constexpr const wchar_t* kIdentity = L"{B7448549-8566-4A24-9CEE-94711BA13B9C}";
constexpr int kShareNormal = 5;
constexpr int kShareAfterAlert = 3;

bvxui::IconStrip ownIcons(int id, int size)
{
    return bvxguitools::ownStrip("onlineplugin", id, size);
}

} // namespace

std::function<bool(bvx::HWND, const std::shared_ptr<SCTolva>&)>& TolvaPlugin::loginPrompt()
{
    static std::function<bool(bvx::HWND, const std::shared_ptr<SCTolva>&)> prompt =
        [](bvx::HWND parent, const std::shared_ptr<SCTolva>& account) {
            LoginDialog dialog(static_cast<wxWindow*>(parent), account);
            return dialog.ShowModal() == wxID_OK;
        };
    return prompt;
}

TolvaPlugin::TolvaPlugin() : bvxui::IGUIPlugin(kIdentity), m_account(std::make_shared<SCTolva>()) {}

TolvaPlugin::~TolvaPlugin() = default;

std::wstring TolvaPlugin::getName() const
{
    const std::wstring name = text(kTextTolva);
    return name.empty() ? L"Tolva" : name;
}

void TolvaPlugin::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(ribbon));
    if (!bar || !resources || m_buttons)
        return;
    const int active = bar->GetActivePage();
    auto* category = dynamic_cast<bvxui::BrimvexCategory*>(bar->GetPage(size_t(active >= 0 ? active : 1)));
    if (!category)
        return;
    m_strip = ownIcons(kPictureStrip, 32);
    m_imageBase = std::max(0, category->AppendImageStrip(true, m_strip));
    for (const unsigned int local : {kCmdAlert, kCmdLogout, kCmdShareItem, kCmdProgress, kCmdSpare})
        resources->getCommandId(local);
    m_shareId = int(resources->getCommandId(kCmdShare));
    wxRibbonPanel* panel = category->InsertPanel(category->GetPanelCount() - 1, getName().c_str(), wxNullBitmap);
    if (!panel)
        return;
    m_buttons = bvxui::PanelButtons(panel);
    const wxString label = text(kTextShare);
    m_shareImage = m_imageBase + kShareNormal;
    wxBitmap large = bvxui::stripBitmap(m_strip, kShareNormal);
    if (!large.IsOk())
        large = wxBitmap(32, 32);
    m_buttons->AddButton(m_shareId, label, large, label);
    m_buttons->Realize();
    bar->Realize();
}

void TolvaPlugin::AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* tabs = dynamic_cast<bvxui::CBOutlookTabCtrl*>(static_cast<wxWindow*>(outlookBar));
    if (!tabs || m_pane)
        return;
    m_outlookTabs = tabs;
    tabs->AddImageList(ownIcons(kPictureTabs, 24), 24);
    tabs->AddToolbarImageList(ownIcons(kPictureToolbar, 16), 16);
    // The pane follows the companion program's announcements; it is no page of the bar.
    // Its command id is reserved as the program hands them out; window ids stay below 32767.
    if (resources)
        resources->getCommandId(kCmdPane);
    m_pane = new TolvaPane(tabs, wxID_ANY, m_account);
    if (resources) {
        resources->addWindow(static_cast<wxWindow*>(m_pane));
        resources->addNotifyWindow(static_cast<wxWindow*>(m_pane));
    }
}

std::wstring TolvaPlugin::modelPath() const
{
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    return info ? std::wstring(info->file()) : std::wstring();
}

void TolvaPlugin::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (!state || !m_document)
        return;
    const bool in = m_account->isLoggedIn();
    switch (localId) {
    case kCmdShare: state->enabled = !shareRunning() && shareEnabled(in, modelPath(), dropboxFolder()); break;
    case kCmdAlert:
    case kCmdLogout: state->enabled = in; break;
    case kCmdShareItem: state->enabled = shareItemEnabled(in, modelPath(), dropboxFolder()); break;
    default: state->enabled = true; break;
    }
}

void TolvaPlugin::OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app)
        return;
    switch (localId) {
    case kCmdShare:
        runShareCommand(frame, app);
        if (m_companion.isGone())
            m_companion.start();
        break;
    case kCmdAlert: {
        if (m_companion.isGone())
            m_companion.start();
        if (!app->getDocument() || !m_account->isLoggedIn())
            break;
        app->setStatusText(text(kTextReady).c_str());
        auto* owner = static_cast<wxWindow*>(frame);
        wxPoint at = owner ? owner->GetScreenRect().GetPosition() + owner->GetSize() / 2 : wxPoint(0, 0);
        at += wxPoint(300, -300);
        showDesktopAlert(owner, at);
        showShareImage(m_imageBase + kShareAfterAlert);
        break;
    }
    case kCmdLogout:
        if (!app->getDocument())
            break;
        logoutAll();
        app->setStatusText(text(kTextLoggedOut).c_str());
        bvxweb::WebClientUtils::writePreferences(bvxweb::kTolvaKey, bvxweb::value::kNotification, L"LOGGED_OUT",
                                                 bvxweb::PrefText);
        break;
    default:
        break;
    }
}

void TolvaPlugin::runShareCommand(bvx::HWND frame, const std::shared_ptr<bvx::IApplication>& app)
{
    if (!app || !app->getDocument())
        return;
    if (!bvxweb::APIUtils::isConfigured()) {
        app->setStatusText(text(kTextNotConfigured).c_str());
        return;
    }
    // The start page may have logged in or out meanwhile.
    std::wstring name, id;
    bvxweb::WebClientUtils::getActiveUser(name, id);
    m_account->user->name = name;
    m_account->user->id = id;
    // The exchange runs off the UI thread; its failure shows its own text when it ends.
    auto shareNow = [&] { startShare(app, m_account, frame ? frame : app->getView()); };
    if (!m_account->isLoggedIn()) {
        app->setStatusText(text(kTextReady).c_str());
        if (!loginPrompt()(frame, m_account) || !m_account->isLoggedIn())
            return;
        app->setStatusText((m_account->user->name + text(kTextLoggedIn)).c_str());
        setLoggedIn(true);
    }
    shareNow();
}

void TolvaPlugin::showShareImage(int index)
{
    m_shareImage = index;
    if (!m_buttons)
        return;
    // The category's entry index is the strip's entry index - imageBase.
    const wxBitmap large = bvxui::stripBitmap(m_strip, index - m_imageBase);
    if (large.IsOk())
        m_buttons->SetButtonIcon(m_shareId, large);
    m_buttons->Refresh();
}

void TolvaPlugin::setLoggedIn(bool loggedIn)
{
    showShareImage(m_imageBase + kShareNormal);
    showNotificationTab(loggedIn);
}

void TolvaPlugin::showNotificationTab(bool show)
{
    auto* tabs = dynamic_cast<bvxui::CBOutlookTabCtrl*>(m_outlookTabs);
    if (!tabs)
        return;
    const std::wstring label = text(kTextNotificationTab);
    for (size_t i = 0; i < tabs->GetPageCount(); ++i) {
        if (bvxsys::equalNoCase(tabs->GetPageText(i).ToStdWstring(), label)) {
            if (wxWindow* page = tabs->GetPage(i))
                page->Show(show);
            break;
        }
    }
    tabs->Layout();
}

void TolvaPlugin::logoutAll()
{
    logout(*m_account);
    setLoggedIn(false);
}

void TolvaPlugin::syncLogin(bool notify)
{
    std::wstring name, id;
    bvxweb::WebClientUtils::getActiveUser(name, id);
    switch (syncDecision(m_account->user->name, m_account->user->id, name, id)) {
    case Sync::LogOut:
        logoutAll();
        break;
    case Sync::TakeStored:
        *m_account->user = bvxweb::UserInfo(name.c_str(), id.c_str());
        setLoggedIn(notify);
        break;
    case Sync::Nothing:
        break;
    }
}

void TolvaPlugin::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    const short type = hint->getType();
    if (type == bvx::HINT_STARTUP)
        m_companion.start();
    if (type == bvx::HINT_28) {
        if (m_companion.isGone())
            m_companion.start();
        syncLogin(true);
        if (m_pane)
            m_pane->reload();
    }
    if (!m_document && (type == bvx::HINT_STARTUP || type == bvx::HINT_NEW_DOCUMENT) && hint->getFrame()) {
        m_document = hint->getFrame()->getDocument();
        setLoggedIn(restoreLogin(*m_account));
    }
    if (type == bvx::HINT_FRAME_DESTROYED) {
        m_companion.close();
        if (!bvxweb::WebClientUtils::isLoginRemembered())
            logoutAll();
    }
}

} // namespace bvxtolva
