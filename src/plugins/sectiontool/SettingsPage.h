// The "Section" page of the options sheet: plane colour, plane border colour, transparency
// (edit box and slider), cap colour and outline colour, each colour with a "Default" button.
// Applied when the sheet is confirmed (TransferDataFromWindow).
#pragma once

#include "SettingsPageLogic.h"

#include <wx/panel.h>

class wxColourPickerCtrl;
class wxSlider;
class wxTextCtrl;

namespace bvxsection {

class SettingsPage : public wxPanel
{
public:
    SettingsPage(wxWindow* parent, std::shared_ptr<bvxgl::Settings> settings);

    bool TransferDataFromWindow() override;

    SettingsPageLogic& logic() { return m_logic; }
    wxSlider* slider() const { return m_slider; }
    wxTextCtrl* edit() const { return m_edit; }
    wxColourPickerCtrl* picker(SettingsPageLogic::Which which) const { return m_pickers[which]; }

private:
    void addColour(wxWindow* parent, wxSizer* row, SettingsPageLogic::Which which, unsigned int label);

    SettingsPageLogic m_logic;
    wxColourPickerCtrl* m_pickers[4] = {};
    wxSlider* m_slider = nullptr;
    wxTextCtrl* m_edit = nullptr;
};

} // namespace bvxsection
