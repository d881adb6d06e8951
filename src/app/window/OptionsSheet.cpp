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
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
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

// Reading (into `get`) and writing an int preference of either int kind; empty for others.
std::function<void(int)> intAccess(const std::shared_ptr<bvxsg::IValue>& value, std::function<int()>& get)
{
    if (auto v = std::dynamic_pointer_cast<bvxsg::IntValue>(value)) {
        get = [v] { return v->get(); };
        return [v](int n) { v->set(n); };
    }
    if (auto v = std::dynamic_pointer_cast<bvxsg::Int2Value>(value)) {
        get = [v] { return v->get(); };
        return [v](int n) { v->set(n); };
    }
    return {};
}

void addPreferenceControls(wxWindow* page, wxSizer* sizer, bvx::Preferences& prefs, Writers& writers, bool checkBoxesOnly)
{
    // A static text right before a colour-button group is that group's label (the group's own
    // name is the value's key, the same in every language): one label, then the button.
    wxSizer* labelRow = nullptr;
    for (unsigned int i = 0; i < prefs.count(); ++i) {
        wxSizer* const labelled = labelRow;
        labelRow = nullptr;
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
            // The chosen button's index, an IntValue or an Int2Value (as the STL writer keeps it).
            if (std::function<int()> get; std::function<void(int)> set = intAccess(value, get)) {
                const auto* options = dynamic_cast<const bvx::OptionsPrefUI*>(ui.get());
                if (!options)
                    break;
                auto* row = new wxBoxSizer(wxHORIZONTAL);
                std::vector<wxRadioButton*> buttons;
                for (int o = 0; o < options->numOptions(); ++o) {
                    auto* b = new wxRadioButton(page, wxID_ANY, options->getOptionNames(o), wxDefaultPosition,
                                                wxDefaultSize, o == 0 ? wxRB_GROUP : 0);
                    b->SetValue(o == get());
                    row->Add(b, 0, wxRIGHT, 10);
                    buttons.push_back(b);
                }
                sizer->Add(row, 0, wxALL, 3);
                writers.push_back([buttons, set] {
                    for (std::size_t b = 0; b < buttons.size(); ++b)
                        if (buttons[b]->GetValue())
                            set(static_cast<int>(b));
                });
            }
            break;
        case bvx::IPreferenceUI::COLORBUTTON_GROUP:
            if (checkBoxesOnly)
                break;
            if (auto v = std::dynamic_pointer_cast<bvxsg::Value<std::uint32_t, 8>>(value)) {
                wxSizer* row = labelled;
                if (!row) {
                    row = new wxBoxSizer(wxHORIZONTAL);
                    row->Add(new wxStaticText(page, wxID_ANY, name), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
                    sizer->Add(row, 0, wxALL, 3);
                }
                const std::uint32_t ref = v->get();
                auto* picker = new wxColourPickerCtrl(page, wxID_ANY,
                                                      wxColour(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF));
                row->Add(picker);
                writers.push_back([picker, v] {
                    const wxColour c = picker->GetColour();
                    v->set(c.IsOk() ? (static_cast<std::uint32_t>(c.Red()) | (static_cast<std::uint32_t>(c.Green()) << 8) |
                                       (static_cast<std::uint32_t>(c.Blue()) << 16))
                                    : 0u);
                });
            }
            break;
        case bvx::IPreferenceUI::STATIC_GROUP:
            if (!checkBoxesOnly) {
                labelRow = new wxBoxSizer(wxHORIZONTAL);
                labelRow->Add(new wxStaticText(page, wxID_ANY, name), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                              8);
                sizer->Add(labelRow, 0, wxALL, 3);
            }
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
        // One group per exporter: more than a page shows, so the page scrolls (a control that
        // takes the focus is scrolled into view).
        auto* exportPage = new wxScrolledWindow(book, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxVSCROLL | wxTAB_TRAVERSAL);
        exportPage->SetScrollRate(0, 10);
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
        exportPage->FitInside();
        // As wide as its groups; no taller than the general page needs, or a third of the screen.
        const wxSize needed = e->CalcMin();
        exportPage->SetMinSize(wxSize(needed.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, exportPage),
                                      std::min(needed.y, std::max(g->CalcMin().y, 240))));
        if (any)
            book->AddPage(exportPage, "Export");
        else
            exportPage->Destroy();
    }
    if (addPages)
        addPages(book);
    sheet.LayoutDialog();
    // The sheet with its buttons stays on the screen it opens on.
    const int display = wxDisplay::GetFromWindow(parent ? parent : &sheet);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxSize size = sheet.GetSize();
    if (size.x > work.width || size.y > work.height) {
        sheet.SetSize(std::min(size.x, work.width), std::min(size.y, work.height));
        sheet.CentreOnScreen();
    }
    if (sheet.ShowModal() != wxID_OK)
        return false;
    for (auto& write : writers)
        write();
    return true;
}

} // namespace bvxview
