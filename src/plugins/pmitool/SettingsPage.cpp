#include "SettingsPage.h"

#include "PmiTexts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace bvxpmi {

namespace {

wxString label(unsigned int id, const wchar_t* english)
{
    const std::wstring t = text(id);
    return wxString(t.empty() ? std::wstring(english) : t);
}

wxColour toColour(SettingsPageLogic::Rgb c) { return wxColour(c.r, c.g, c.b); }

} // namespace

SettingsPage::SettingsPage(wxWindow* parent, std::shared_ptr<bvx::IDocument> document,
                           std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<PMISettings> settings)
    : wxPanel(parent, wxID_ANY), m_logic(std::move(document), std::move(updater), std::move(settings))
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* plane = new wxStaticBoxSizer(wxVERTICAL, this, label(T_REFERENCE_PLANE, L"Reference Plane"));
    wxWindow* box = plane->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 2, 6, 12);
    grid->Add(new wxStaticText(box, wxID_ANY, label(T_COLOR, L"Color")), 0, wxALIGN_CENTER_VERTICAL);
    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    m_picker = new wxColourPickerCtrl(box, wxID_ANY, toColour(m_logic.colour()));
    auto* reset = new wxButton(box, wxID_ANY, label(T_DEFAULT, L"&Default"), wxDefaultPosition, wxDefaultSize,
                               wxBU_EXACTFIT);
    colourRow->Add(m_picker, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    colourRow->Add(reset, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(colourRow);
    grid->Add(new wxStaticText(box, wxID_ANY, label(T_TRANSPARENCY, L"Transparency")), 0, wxALIGN_CENTER_VERTICAL);
    auto* transparencyRow = new wxBoxSizer(wxHORIZONTAL);
    m_edit = new wxTextCtrl(box, wxID_ANY, wxString(m_logic.transparency().editText()), wxDefaultPosition,
                            wxSize(60, -1));
    m_slider = new wxSlider(box, wxID_ANY, m_logic.transparency().slider(), 0, 100, wxDefaultPosition,
                            wxSize(140, -1), wxSL_HORIZONTAL | wxSL_BOTH);
    transparencyRow->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    transparencyRow->Add(m_slider, 1, wxALIGN_CENTER_VERTICAL);
    grid->Add(transparencyRow, 1, wxEXPAND);
    plane->Add(grid, 0, wxEXPAND | wxALL, 6);
    page->Add(plane, 0, wxEXPAND | wxALL, 8);

    auto* other = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    m_allVisible = new wxCheckBox(other->GetStaticBox(), wxID_ANY, label(T_ALL_VISIBLE, L"All PMI Visible"));
    m_allVisible->SetValue(m_logic.allVisible());
    other->Add(m_allVisible, 0, wxALL, 6);
    page->Add(other, 0, wxEXPAND | wxALL, 8);
    SetSizer(page);

    m_picker->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) {
        const wxColour c = m_picker->GetColour();
        m_logic.setColour({c.Red(), c.Green(), c.Blue()});
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The built-in reference-plane colour.
        const PMISettings defaults;
        const SettingsPageLogic::Rgb white{std::uint8_t(defaults.refPlaneColor[0] * 255.0f),
                                           std::uint8_t(defaults.refPlaneColor[1] * 255.0f),
                                           std::uint8_t(defaults.refPlaneColor[2] * 255.0f)};
        m_logic.setColour(white);
        m_picker->SetColour(toColour(white));
    });
    m_allVisible->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_logic.toggleAllVisible(); });
    bvxguitools::bindHundredths(m_slider, m_edit, m_logic.transparency());
}

bool SettingsPage::TransferDataFromWindow()
{
    m_logic.apply();
    return wxPanel::TransferDataFromWindow();
}

} // namespace bvxpmi
