#include "LoginDialog.h"

#include "Account.h"
#include "Login.h"
#include "OnlineTexts.h"
#include "TolvaPlugin.h"

#include "plugins/guicommon/GuiResources.h"
#include "webclient/ServiceSettings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace bvxtolva {

LoginDialog::LoginDialog(wxWindow* parent, std::shared_ptr<SCTolva> account)
    : wxDialog(parent, wxID_ANY, text(kTextLoginTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_account(std::move(account))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxImage banner;
    if (bvxguitools::readOwnPicture("onlineplugin", kPictureBanner, banner))
        top->Add(new wxStaticBitmap(this, 1012, wxBitmap(banner)), 0, wxEXPAND);

    auto* fields = new wxFlexGridSizer(2, wxSize(10, 8));
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, 1007, text(kTextUserName)), 0, wxALIGN_CENTER_VERTICAL);
    m_email = new wxTextCtrl(this, kIdEmail, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
    std::wstring sample = bvxweb::serviceSetting(bvxweb::setting::kSampleEmail);
    m_email->SetHint(sample.empty() ? text(kTextSampleEmail) : sample);
    fields->Add(m_email, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, 1008, text(kTextPassword)), 0, wxALIGN_CENTER_VERTICAL);
    m_password = new wxTextCtrl(this, kIdPassword, wxEmptyString, wxDefaultPosition, wxSize(260, -1), wxTE_PASSWORD);
    m_password->SetHint(text(kTextPasswordHint));
    fields->Add(m_password, 1, wxEXPAND);
    fields->AddSpacer(0);
    m_remember = new wxCheckBox(this, kIdRememberMe, text(kTextRememberMe));
    fields->Add(m_remember);
    top->Add(fields, 0, wxEXPAND | wxALL, 16);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The reset page lies on the service's web site; without one the link is left out.
    const std::wstring site = bvxweb::APIUtils::webSiteUrl();
    m_reset = new wxHyperlinkCtrl(this, kIdResetLink, text(kTextForgotPassword),
                                  site.empty() ? wxString("about:blank") : wxString(site + text(kTextResetPage)));
    m_reset->Show(!site.empty());
    buttons->Add(m_reset, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    auto* login = new wxButton(this, kIdLogin, text(kTextLogin));
    login->SetDefault();
    buttons->Add(login, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, text(kTextCancel)));
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 16);

    m_message = new wxStaticText(this, kIdMessage, wxEmptyString, wxDefaultPosition, wxSize(-1, 36),
                                 wxST_NO_AUTORESIZE);
    m_message->SetForegroundColour(wxColour(255, 0, 0));
    top->Add(m_message, 0, wxEXPAND | wxALL, 16);

    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_BUTTON, &LoginDialog::onLogin, this, kIdLogin);
    CentreOnParent();
    m_email->SetFocus();
}

wxString LoginDialog::message() const
{
    return m_message->GetLabel();
}

void LoginDialog::onLogin(wxCommandEvent&)
{
    LoginOutcome outcome;
    {
        wxBusyCursor wait;
        outcome = runLogin(m_account, m_email->GetValue().ToStdWstring(), m_password->GetValue().ToStdWstring(),
                           m_remember->GetValue());
    }
    m_message->SetLabel(outcome.message ? wxString(text(outcome.message)) : wxString());
    if (outcome.loggedIn)
        EndModal(wxID_OK);
}

} // namespace bvxtolva
