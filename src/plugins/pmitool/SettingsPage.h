// The "PMI" page of the options sheet: the reference-plane colour (with its "Default" button)
// and transparency (edit box and slider), and "All PMI Visible". Applied when the sheet is
// confirmed (TransferDataFromWindow); Cancel changes nothing.
#pragma once

#include "SettingsPageLogic.h"

#include <wx/panel.h>

class wxCheckBox;
class wxColourPickerCtrl;
class wxSlider;
class wxTextCtrl;

namespace bvxpmi {

class SettingsPage : public wxPanel
{
public:
    SettingsPage(wxWindow* parent, std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                 std::shared_ptr<PMISettings> settings);

    bool TransferDataFromWindow() override;

    SettingsPageLogic& logic() { return m_logic; }
    wxSlider* slider() const { return m_slider; }
    wxTextCtrl* edit() const { return m_edit; }
    wxColourPickerCtrl* picker() const { return m_picker; }
    wxCheckBox* allVisible() const { return m_allVisible; }

private:
    SettingsPageLogic m_logic;
    wxColourPickerCtrl* m_picker = nullptr;
    wxSlider* m_slider = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxCheckBox* m_allVisible = nullptr;
};

} // namespace bvxpmi
