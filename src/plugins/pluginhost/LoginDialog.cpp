#include "LoginDialog.h"

#include "Account.h"
#include "HostTexts.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace bvxhost {

LoginDialog::LoginDialog(wxWindow* parent, std::shared_ptr<IAccountService> account)
    : wxDialog(parent, wxID_ANY, hostLabel(IDS_LOGIN, L"Login")), m_account(std::move(account))
{
    SetBackgroundColour(*wxWHITE);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(10, 8));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, hostLabel(IDS_LOGIN_USER_NAME, L"User name")), 0, wxALIGN_CENTER_VERTICAL);
    m_user = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
    m_user->SetHint(hostLabel(IDS_SAMPLE_ADDRESS, L"name@example.com"));
    grid->Add(m_user, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, hostLabel(IDS_LOGIN_PASSWORD, L"Password")), 0, wxALIGN_CENTER_VERTICAL);
    m_password = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(260, -1),
                                wxTE_PASSWORD | wxTE_PROCESS_ENTER);
    m_password->SetHint(hostLabel(IDS_PASSWORD_CUE, L"password"));
    grid->Add(m_password, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 16);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, hostLabel(IDS_LOGIN_BUTTON, L"Login"));
    buttons->Add(ok, 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, wxID_CANCEL, hostLabel(IDS_LOGIN_CANCEL, L"Cancel")));
    top->Add(buttons, 0, wxALIGN_CENTER);
    m_message = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
    m_message->SetForegroundColour(wxColour(255, 0, 0));
    top->Add(m_message, 0, wxEXPAND | wxALL, 16);
    SetSizerAndFit(top);
    ok->SetDefault();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { login(); });
    m_password->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { login(); });
    CentreOnParent();
}

void LoginDialog::login()
{
    if (!m_account)
        return;
    wxBusyCursor wait;
    std::wstring user = m_user->GetValue().ToStdWstring();
    std::wstring password = m_password->GetValue().ToStdWstring();
    const std::wstring message = runLogin(*m_account, user, password);
    m_user->ChangeValue(user);
    if (!message.empty()) {
        m_message->SetLabel(message);
        Layout();
        return;
    }
    EndModal(wxID_OK);
}

} // namespace bvxhost
