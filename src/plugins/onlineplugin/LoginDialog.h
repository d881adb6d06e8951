// The login dialog: e-mail address and password (with hints), "Remember me", Login and Cancel,
// the password-reset link of the service's web site and a line for messages. It ends with
// wxID_OK after a good login, wxID_CANCEL from Cancel, Escape or the close box.
#pragma once

#include <wx/dialog.h>

#include <memory>

class wxCheckBox;
class wxHyperlinkCtrl;
class wxStaticText;
class wxTextCtrl;

namespace bvxtolva {

class SCTolva;

// Control ids.
enum : int {
    kIdEmail = 1003,
    kIdPassword = 1004,
    kIdResetLink = 1006,
    kIdLogin = 1010,
    kIdRememberMe = 1024,
    kIdMessage = 226,
};

class LoginDialog : public wxDialog {
public:
    LoginDialog(wxWindow* parent, std::shared_ptr<SCTolva> account);

    // The text of the message line.
    wxString message() const;

private:
    void onLogin(wxCommandEvent& event);

    std::shared_ptr<SCTolva> m_account;
    wxTextCtrl* m_email = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxCheckBox* m_remember = nullptr;
    wxHyperlinkCtrl* m_reset = nullptr;
    wxStaticText* m_message = nullptr;
};

} // namespace bvxtolva
