#include "SettingsPage.h"

#include "MeasureSettingsStore.h"

#include "math/ColorUtils.h"
#include "rendermodel/MeasureSettings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace bvxmeasure {

namespace {

// The length units the page offers, in this order.
const int kLinearUnits[] = {3, 4, 7, 8, 0};

unsigned char byte(float channel)
{
    const float v = channel * 255.0f;
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<unsigned char>(v);
}

} // namespace

SettingsPage::SettingsPage(wxWindow* parent, std::shared_ptr<bvxgl::MeasureSettings> settings, bool twoD,
                           Texts texts)
    : wxPanel(parent, wxID_ANY), m_settings(std::move(settings)), m_texts(std::move(texts)), m_twoD(twoD)
{
    loadMeasureSettings(*m_settings);
    auto t = [this](unsigned int id) { return wxString(m_texts(id)); };
    const auto& second = m_settings->secondColor;
    m_opened = wxColour(byte(second[0]), byte(second[1]), byte(second[2]));

    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* textBox = new wxStaticBoxSizer(wxVERTICAL, this, t(181));
    auto* grid = new wxFlexGridSizer(2, 5, 10);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(textBox->GetStaticBox(), wxID_ANY, t(182)), 0, wxALIGN_CENTER_VERTICAL);
    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    m_colour = new wxColourPickerCtrl(textBox->GetStaticBox(), ID_COLOUR, m_opened);
    auto* reset = new wxButton(textBox->GetStaticBox(), ID_DEFAULT_COLOUR, t(170).Left(40));
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_colour->SetColour(m_opened); });
    colourRow->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
    colourRow->Add(reset, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(colourRow);
    grid->Add(new wxStaticText(textBox->GetStaticBox(), wxID_ANY, t(183)), 0, wxALIGN_CENTER_VERTICAL);
    m_radial = new wxChoice(textBox->GetStaticBox(), ID_RADIAL, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_SORT);
    m_radial->Append(t(123));
    m_radial->Append(t(127));
    m_radial->SetStringSelection(t(m_settings->arcMode != 0 ? 127 : 123));
    grid->Add(m_radial, 0, wxEXPAND);
    textBox->Add(grid, 0, wxEXPAND | wxALL, 5);
    m_parallel = new wxCheckBox(textBox->GetStaticBox(), ID_PARALLEL, t(184));
    m_parallel->SetValue(m_settings->m_textStyle != 0);
    m_parallel->Show(!twoD);
    textBox->Add(m_parallel, 0, wxALL, 5);
    page->Add(textBox, 0, wxEXPAND | wxALL, 5);

    auto* unitBox = new wxStaticBoxSizer(wxVERTICAL, this, t(185));
    auto* units = new wxFlexGridSizer(2, 5, 10);
    units->AddGrowableCol(1);
    units->Add(new wxStaticText(unitBox->GetStaticBox(), wxID_ANY, t(186)), 0, wxALIGN_CENTER_VERTICAL);
    m_linear = new wxChoice(unitBox->GetStaticBox(), ID_LINEAR);
    for (int unit : kLinearUnits)
        m_linear->Append(wxString(unitToName(unit, m_texts)));
    // A unit the page does not offer shows no selection and stays as it is on OK.
    for (int unit : kLinearUnits)
        if (unit == m_settings->lengthUnit)
            m_linear->SetStringSelection(wxString(unitToName(unit, m_texts)));
    units->Add(m_linear, 0, wxEXPAND);
    units->Add(new wxStaticText(unitBox->GetStaticBox(), wxID_ANY, t(187)), 0, wxALIGN_CENTER_VERTICAL);
    m_angular = new wxChoice(unitBox->GetStaticBox(), ID_ANGULAR, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_SORT);
    m_angular->Append(t(129));
    m_angular->Append(t(130));
    m_angular->SetStringSelection(t(m_settings->angleUnit != 0 ? 130 : 129));
    units->Add(m_angular, 0, wxEXPAND);
    unitBox->Add(units, 0, wxEXPAND | wxALL, 5);
    page->Add(unitBox, 0, wxEXPAND | wxALL, 5);
    SetSizer(page);

    // The sheet's OK button applies the page; the sheet outlives its pages.
    m_sheet = wxGetTopLevelParent(this);
    if (m_sheet)
        m_sheet->Bind(wxEVT_BUTTON, &SettingsPage::onSheetButton, this);
}

SettingsPage::~SettingsPage()
{
    if (m_sheet)
        m_sheet->Unbind(wxEVT_BUTTON, &SettingsPage::onSheetButton, this);
}

void SettingsPage::onSheetButton(wxCommandEvent& event)
{
    if (event.GetId() == wxID_OK)
        apply();
    event.Skip();
}

void SettingsPage::apply()
{
    const wxColour c = m_colour->GetColour();
    const auto colour = bvxmath::ColorUtils::create(c.Red(), c.Green(), c.Blue(), 255);
    m_settings->textColor = colour;
    m_settings->secondColor = colour;
    m_settings->arcMode = m_radial->GetStringSelection() == wxString(m_texts(123)) ? 0 : 1;
    m_settings->angleUnit = m_angular->GetStringSelection() == wxString(m_texts(130)) ? 1 : 0;
    if (m_linear->GetSelection() != wxNOT_FOUND)
        m_settings->lengthUnit = nameToUnit(m_linear->GetStringSelection().ToStdWstring(), m_texts);
    // Hidden in the 2D viewer: the stored value stays.
    if (!m_twoD)
        m_settings->m_textStyle = m_parallel->GetValue() ? 1 : 0;
    saveMeasureSettings(*m_settings);
}

} // namespace bvxmeasure
