#include "app/window/OptionsSheet.h"

#include "app/core/AppSettings.h"
#include "app/core/AppStrings.h"
#include "app/core/AppUtils.h"
#include "data/Value.h"
#include "framework/IPlugin.h"
#include "framework/IPreferenceUI.h"
#include "framework/PreferenceControls.h"
#include "framework/PreferenceManager.h"
#include "framework/Preferences.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <functional>
#include <vector>

namespace bvxview {

namespace {

enum StringId : unsigned int { IDS_IMPORT = 197, IDS_SETTINGS = 368 };

wxColour toColour(const bvxmath::Tuple<float, 4>& c)
{
    const std::uint32_t ref = toColorRef(c);
    return wxColour(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

bvxmath::Tuple<float, 4> fromColour(const wxColour& c)
{
    return toColorTuple(static_cast<std::uint32_t>(c.Red()) | (static_cast<std::uint32_t>(c.Green()) << 8) |
                        (static_cast<std::uint32_t>(c.Blue()) << 16));
}

// Controls bound to preference values; each writes its value back on OK.
using Writers = std::vector<std::function<void()>>;

void addPreferenceControls(wxWindow* page, wxSizer* sizer, bvx::Preferences& prefs, Writers& writers, bool checkBoxesOnly)
{
    for (unsigned int i = 0; i < prefs.count(); ++i) {
        const auto ui = prefs.getUI(i);
        const auto value = prefs.getValue(i);
        if (!ui || !value || !ui->canShow())
            continue;
        const wxString name(ui->getDisplayName());
        switch (ui->getType()) {
        case bvx::IPreferenceUI::CHECKBOX:
            if (auto v = std::dynamic_pointer_cast<bvxsg::BoolValue>(value)) {
                auto* box = new wxCheckBox(page, wxID_ANY, name);
                box->SetValue(v->get());
                sizer->Add(box, 0, wxALL, 3);
                writers.push_back([box, v] { v->set(box->GetValue()); });
            }
            break;
        case bvx::IPreferenceUI::RADIOBUTTON_GROUP:
            if (checkBoxesOnly)
                break;
            if (auto v = std::dynamic_pointer_cast<bvxsg::Value<int, 2>>(value)) {
                const auto* options = dynamic_cast<const bvx::OptionsPrefUI*>(ui.get());
                if (!options)
                    break;
                auto* row = new wxBoxSizer(wxHORIZONTAL);
                std::vector<wxRadioButton*> buttons;
                for (int o = 0; o < options->numOptions(); ++o) {
                    auto* b = new wxRadioButton(page, wxID_ANY, options->getOptionNames(o), wxDefaultPosition,
                                                wxDefaultSize, o == 0 ? wxRB_GROUP : 0);
                    b->SetValue(o == v->get());
                    row->Add(b, 0, wxRIGHT, 10);
                    buttons.push_back(b);
                }
                sizer->Add(row, 0, wxALL, 3);
                writers.push_back([buttons, v] {
                    for (std::size_t b = 0; b < buttons.size(); ++b)
                        if (buttons[b]->GetValue())
                            v->set(static_cast<int>(b));
                });
            }
            break;
        case bvx::IPreferenceUI::COLORBUTTON_GROUP:
            if (checkBoxesOnly)
                break;
            if (auto v = std::dynamic_pointer_cast<bvxsg::Value<std::uint32_t, 8>>(value)) {
                auto* row = new wxBoxSizer(wxHORIZONTAL);
                row->Add(new wxStaticText(page, wxID_ANY, name), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
                const std::uint32_t ref = v->get();
                auto* picker = new wxColourPickerCtrl(page, wxID_ANY,
                                                      wxColour(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF));
                row->Add(picker);
                sizer->Add(row, 0, wxALL, 3);
                writers.push_back([picker, v] {
                    const wxColour c = picker->GetColour();
                    v->set(c.IsOk() ? (static_cast<std::uint32_t>(c.Red()) | (static_cast<std::uint32_t>(c.Green()) << 8) |
                                       (static_cast<std::uint32_t>(c.Blue()) << 16))
                                    : 0u);
                });
            }
            break;
        case bvx::IPreferenceUI::STATIC_GROUP:
            if (!checkBoxesOnly)
                sizer->Add(new wxStaticText(page, wxID_ANY, name), 0, wxALL, 3);
            break;
        default:
            break;  // drop-down lists of plug-ins are shown by their own pages
        }
    }
}

} // namespace

int updateIntervalIndex(int days)
{
    switch (days) {
    case 15: return 0;
    case 30: return 1;
    case 60: return 2;
    default: return 3;
    }
}

int updateIntervalDays(int index)
{
    static const int days[] = {15, 30, 60};
    return index >= 0 && index < 3 ? days[index] : -1;
}

bool runOptionsSheet(wxWindow* parent, OptionsRecord& record, const std::shared_ptr<bvx::PreferenceManager>& prefs,
                     bool twoDViewer, const std::function<void(wxWindow* book)>& addPages)
{
    wxPropertySheetDialog sheet(parent, wxID_ANY, bvxapp::appString(IDS_SETTINGS));
    sheet.CreateButtons(wxOK | wxCANCEL);  // no Apply button
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    Writers writers;

    // General page.
    auto* general = new wxPanel(book);
    auto* g = new wxBoxSizer(wxVERTICAL);
    auto colourRow = [&](const wxString& label, bvxmath::Tuple<float, 4>& colour, wxSizer* into) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(general, wxID_ANY, label), 1, wxALIGN_CENTER_VERTICAL);
        auto* picker = new wxColourPickerCtrl(general, wxID_ANY, toColour(colour));
        picker->Bind(wxEVT_COLOURPICKER_CHANGED, [&colour, picker](wxColourPickerEvent&) {
            colour = fromColour(picker->GetColour());
        });
        row->Add(picker);
        into->Add(row, 0, wxEXPAND | wxALL, 3);
    };
    auto* background = new wxStaticBoxSizer(wxVERTICAL, general, "Background");
    if (twoDViewer) {
        colourRow("Sheet Color", record.sheetColor, background);
        g->Add(background, 0, wxEXPAND | wxALL, 5);
    } else {
        colourRow("Top Color", record.topColor, background);
        colourRow("Bottom Color", record.bottomColor, background);
        g->Add(background, 0, wxEXPAND | wxALL, 5);
        auto* appearance = new wxStaticBoxSizer(wxVERTICAL, general, "Appearance");
        colourRow("Highlight Color", record.highlightColor, appearance);
        auto* updates = new wxBoxSizer(wxHORIZONTAL);
        updates->Add(new wxStaticText(general, wxID_ANY, "Check for Updates"), 1, wxALIGN_CENTER_VERTICAL);
        wxArrayString choices;
        for (const char* c : {"15 days", "30 days", "60 days", "Never"})
            choices.Add(c);
        auto* interval = new wxChoice(general, 1036, wxDefaultPosition, wxDefaultSize, choices);
        interval->SetSelection(updateIntervalIndex(record.updateInterval));
        interval->Bind(wxEVT_CHOICE, [&record, interval](wxCommandEvent&) {
            record.updateInterval = updateIntervalDays(interval->GetSelection());
        });
        updates->Add(interval);
        appearance->Add(updates, 0, wxEXPAND | wxALL, 3);
        auto* startup = new wxCheckBox(general, 1048, "Show on startup");
        startup->SetValue(record.openDialog);
        startup->Bind(wxEVT_CHECKBOX, [&record](wxCommandEvent&) { record.openDialog = !record.openDialog; });
        appearance->Add(startup, 0, wxALL, 3);
        g->Add(appearance, 0, wxEXPAND | wxALL, 5);
        // The importers' check-box options.
        if (prefs) {
            auto merged = std::make_shared<bvx::Preferences>();
            prefs->getImport(merged);
            if (merged->count() > 0) {
                auto* import = new wxStaticBoxSizer(wxVERTICAL, general, bvxapp::appString(IDS_IMPORT));
                addPreferenceControls(general, import, *merged, writers, true);
                g->Add(import, 0, wxEXPAND | wxALL, 5);
                writers.push_back([prefs] { prefs->setImport(); });
            }
        }
    }
    general->SetSizer(g);
    book->AddPage(general, "General");

    // Export page: one group per exporter with options.
    if (prefs) {
        auto* exportPage = new wxPanel(book);
        auto* e = new wxBoxSizer(wxVERTICAL);
        bool any = false;
        for (auto& [plugin, options] : *prefs) {
            if (!plugin || plugin->getType() != bvx::IPlugin::EXPORTER || !options)
                continue;
            auto* group = new wxStaticBoxSizer(wxVERTICAL, exportPage, plugin->getName());
            addPreferenceControls(exportPage, group, *options, writers, false);
            e->Add(group, 0, wxEXPAND | wxALL, 5);
            any = true;
        }
        exportPage->SetSizer(e);
        if (any)
            book->AddPage(exportPage, "Export");
        else
            exportPage->Destroy();
    }
    if (addPages)
        addPages(book);
    sheet.LayoutDialog();
    if (sheet.ShowModal() != wxID_OK)
        return false;
    for (auto& write : writers)
        write();
    return true;
}

} // namespace bvxview
