// The start page's login dialog: user name and password, Login and Cancel, a message line.
#pragma once

#include <wx/dialog.h>

#include <memory>

class wxStaticText;
class wxTextCtrl;

namespace bvxhost {

class IAccountService;

class LoginDialog : public wxDialog {
public:
    LoginDialog(wxWindow* parent, std::shared_ptr<IAccountService> account);

    wxTextCtrl* userBox() const { return m_user; }
    wxTextCtrl* passwordBox() const { return m_password; }
    wxStaticText* messageLine() const { return m_message; }
    // The Login button's action: ends the dialog with wxID_OK once the user is logged in.
    void login();

private:
    std::shared_ptr<IAccountService> m_account;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxStaticText* m_message = nullptr;
};

} // namespace bvxhost
