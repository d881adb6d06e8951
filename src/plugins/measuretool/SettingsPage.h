// The "Measurement" page of the options sheet: label colour, radius or diameter, labels
// parallel to the screen, and the length and angle units. It edits the measure table's shared
// settings object (the measuring tool sees the new values at once) and stores them when the
// sheet is closed with OK; before that, changes stay on the page.
#pragma once

#include "MeasureTexts.h"

#include <wx/colour.h>
#include <wx/panel.h>

#include <memory>

class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxCommandEvent;

namespace bvxgl {
class MeasureSettings;
}

namespace bvxmeasure {

class SettingsPage : public wxPanel
{
public:
    // Control ids.
    enum : int { ID_COLOUR = 1028, ID_RADIAL = 1048, ID_LINEAR = 1049, ID_ANGULAR = 1050, ID_PARALLEL = 1072,
                 ID_DEFAULT_COLOUR = 1073 };

    // Loads the stored settings into settings and shows them; twoD hides the check box of
    // labels parallel to the screen.
    SettingsPage(wxWindow* parent, std::shared_ptr<bvxgl::MeasureSettings> settings, bool twoD, Texts texts);
    ~SettingsPage() override;

    // What OK does: the page's values into the settings object, then into the store.
    void apply();

private:
    void onSheetButton(wxCommandEvent& event);

    std::shared_ptr<bvxgl::MeasureSettings> m_settings;
    Texts m_texts;
    wxColour m_opened;  // the colour the page was opened with ("Default")
    wxColourPickerCtrl* m_colour = nullptr;
    wxChoice* m_radial = nullptr;
    wxChoice* m_linear = nullptr;
    wxChoice* m_angular = nullptr;
    wxCheckBox* m_parallel = nullptr;
    wxWindow* m_sheet = nullptr;  // the window whose OK button applies the page
    bool m_twoD;
};

} // namespace bvxmeasure
