#include "SettingsPage.h"

#include "SectionCommon.h"

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace bvxsection {

namespace {

enum Label : unsigned int { IDS_PLANE = 150, IDS_COLOR = 151, IDS_BORDER = 152, IDS_TRANSPARENCY = 153,
                            IDS_CAP = 154, IDS_OUTLINE = 155 };

// The page's own labels, English where the module's table is not loaded.
wxString label(unsigned int id)
{
    static const wchar_t* english[] = {L"Plane", L"Color", L"Border", L"Transparency", L"Cap", L"Outline"};
    std::wstring t = text(id);
    if (t.empty() && id >= IDS_PLANE && id <= IDS_OUTLINE)
        t = english[id - IDS_PLANE];
    return wxString(t);
}

wxColour toColour(const SettingsPageLogic::Colour& c)
{
    return wxColour(static_cast<unsigned char>(c[0] * 255.0f), static_cast<unsigned char>(c[1] * 255.0f),
                    static_cast<unsigned char>(c[2] * 255.0f));
}

SettingsPageLogic::Colour fromColour(const wxColour& c)
{
    return SettingsPageLogic::Colour(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, 1.0f);
}

} // namespace

SettingsPage::SettingsPage(wxWindow* parent, std::shared_ptr<bvxgl::Settings> settings)
    : wxPanel(parent, wxID_ANY), m_logic(std::move(settings))
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* plane = new wxStaticBoxSizer(wxVERTICAL, this, label(IDS_PLANE));
    auto* colours = new wxBoxSizer(wxHORIZONTAL);
    addColour(plane->GetStaticBox(), colours, SettingsPageLogic::PLANE, IDS_COLOR);
    addColour(plane->GetStaticBox(), colours, SettingsPageLogic::BORDER, IDS_BORDER);
    plane->Add(colours, 0, wxEXPAND | wxALL, 3);
    auto* transparency = new wxBoxSizer(wxHORIZONTAL);
    transparency->Add(new wxStaticText(plane->GetStaticBox(), wxID_ANY, label(IDS_TRANSPARENCY)), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_edit = new wxTextCtrl(plane->GetStaticBox(), wxID_ANY, wxString(m_logic.editText()), wxDefaultPosition,
                            wxSize(60, -1));
    m_slider = new wxSlider(plane->GetStaticBox(), wxID_ANY, m_logic.slider(), 0, 100, wxDefaultPosition,
                            wxSize(160, -1), wxSL_HORIZONTAL | wxSL_BOTH);
    transparency->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    transparency->Add(m_slider, 1, wxALIGN_CENTER_VERTICAL);
    plane->Add(transparency, 0, wxEXPAND | wxALL, 3);
    page->Add(plane, 0, wxEXPAND | wxALL, 8);

    auto* other = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    addColour(other->GetStaticBox(), other, SettingsPageLogic::CAP, IDS_CAP);
    addColour(other->GetStaticBox(), other, SettingsPageLogic::OUTLINE, IDS_OUTLINE);
    page->Add(other, 0, wxEXPAND | wxALL, 8);
    SetSizer(page);

    bvxguitools::bindHundredths(m_slider, m_edit, m_logic.transparency());
    if (!m_logic.hasSettings())
        Enable(false);
}

void SettingsPage::addColour(wxWindow* parent, wxSizer* row, SettingsPageLogic::Which which, unsigned int caption)
{
    row->Add(new wxStaticText(parent, wxID_ANY, label(caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* picker = new wxColourPickerCtrl(parent, wxID_ANY, toColour(m_logic.colour(which)));
    m_pickers[which] = picker;
    picker->Bind(wxEVT_COLOURPICKER_CHANGED, [this, which, picker](wxColourPickerEvent&) {
        m_logic.setColour(which, fromColour(picker->GetColour()));
    });
    auto* reset = new wxButton(parent, wxID_ANY, wxString(text(IDS_DEFAULT)), wxDefaultPosition, wxDefaultSize,
                               wxBU_EXACTFIT);
    reset->Bind(wxEVT_BUTTON, [this, which, picker](wxCommandEvent&) {
        m_logic.setColour(which, SettingsPageLogic::defaultColour(which));
        picker->SetColour(toColour(m_logic.colour(which)));
    });
    row->Add(picker, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    row->Add(reset, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
}

bool SettingsPage::TransferDataFromWindow()
{
    m_logic.apply();
    return wxPanel::TransferDataFromWindow();
}

} // namespace bvxsection
