#include "AnalysisDialog.h"

#include "AnalysisTexts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

namespace bvxanalysis {

namespace {

wxString wx(const std::wstring& s) { return wxString(s); }

// Keeps a count while a handler of the dialog runs.
struct InHandler
{
    explicit InHandler(int& depth) : m_depth(depth) { ++m_depth; }
    ~InHandler() { --m_depth; }
    int& m_depth;
};

} // namespace

AnalysisDialog::AnalysisDialog(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                               std::function<void()> repaint)
    : wxDialog(nullptr, wxID_ANY, wx(text(T_ANALYZE)), wxPoint(50, 50), wxSize(400, 300),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_actions(std::move(document), std::move(updater), std::move(repaint))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_name = new wxTextCtrl(this, ID_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    wxFont bold = m_name->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_name->SetFont(bold);
    top->Add(m_name, 0, wxEXPAND | wxALL, 8);
    m_rows = new wxPanel(this);
    m_rows->SetSizer(new wxBoxSizer(wxVERTICAL));
    top->Add(m_rows, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* ok = new wxButton(this, ID_OK, wx(text(T_OK)));
    top->Add(ok, 0, wxALIGN_CENTER | wxALL, 8);
    SetSizer(top);
    SetEscapeId(ID_OK);
    SetAffirmativeId(ID_OK);
    Bind(wxEVT_BUTTON, &AnalysisDialog::onOk, this, ID_OK);
    Bind(wxEVT_CHECKBOX, &AnalysisDialog::onCheck, this);
    Bind(wxEVT_TEXT, &AnalysisDialog::onDensity, this, ID_DENSITY);
    Bind(wxEVT_CLOSE_WINDOW, &AnalysisDialog::onClose, this);
}

AnalysisDialog::~AnalysisDialog()
{
    endAnalysis();
}

void AnalysisDialog::endAnalysis()
{
    if (m_ended)
        return;
    m_ended = true;
    m_actions.clearAnalysis();
    m_actions.showInstances(false);
}

void AnalysisDialog::populate(const std::vector<std::shared_ptr<IAnalyze>>& sections, int key)
{
    if (m_ended)
        return;
    if (m_handlerDepth > 0) {
        // The controls of the running handler stay until it has returned.
        CallAfter([this, sections, key] { populate(sections, key); });
        return;
    }
    m_actions.setNode(key);
    m_layout = buildLayout(m_actions.document(), sections, key);
    m_name->ChangeValue(wx(m_layout.name));
    m_name->SetToolTip(wx(m_layout.name));

    m_rows->DestroyChildren();
    m_density = nullptr;
    m_mass = nullptr;
    wxSizer* rows = m_rows->GetSizer();
    rows->Clear(false);
    const wxColour grey(180, 180, 180);
    for (size_t i = 0; i < m_layout.rows.size(); ++i) {
        const LayoutRow& row = m_layout.rows[i];
        switch (row.kind) {
        case LayoutRow::TITLE: {
            auto* band = new wxStaticText(m_rows, wxID_ANY, wx(row.label), wxDefaultPosition, wxDefaultSize,
                                          wxST_NO_AUTORESIZE);
            band->SetBackgroundColour(grey);
            rows->Add(band, 0, wxEXPAND | wxTOP, 6);
            break;
        }
        case LayoutRow::ITEM: {
            auto* item = new wxStaticText(m_rows, wxID_ANY, wx(row.label + row.value));
            if (int(i) == m_layout.massRow)
                m_mass = item;
            rows->Add(item, 0, wxEXPAND | wxTOP, 3);
            break;
        }
        case LayoutRow::DENSITY: {
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(new wxStaticText(m_rows, wxID_ANY, wx(row.label)), 0, wxALIGN_CENTER_VERTICAL);
            m_density = new wxTextCtrl(m_rows, ID_DENSITY, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
            m_density->SetMaxLength(24);
            line->Add(m_density, 0, wxLEFT | wxRIGHT, 4);
            line->Add(new wxStaticText(m_rows, wxID_ANY, wx(text(T_DENSITY_UNIT))), 0, wxALIGN_CENTER_VERTICAL);
            rows->Add(line, 0, wxTOP, 3);
            // The import's value is the first accepted text; the mass follows from it below.
            m_lastDensity = wx(row.value);
            m_density->ChangeValue(m_lastDensity);
            break;
        }
        case LayoutRow::CHECKBOX: {
            auto* box = new wxCheckBox(m_rows, row.checkId, wx(row.label));
            box->Show(row.visible);
            rows->Add(box, 0, wxTOP, 4);
            break;
        }
        }
    }
    if (m_density && m_mass)
        if (auto mass = massForDensity(m_layout, m_lastDensity.ToStdWstring()).mass)
            m_mass->SetLabel(wx(text(T_MASS) + L" : " + *mass));
    m_actions.showCGPoint(false, false);
    m_actions.showBounds(false, false);
    m_actions.showInstances(false);
    m_rows->Layout();
    // Sized anew where it stands: 400 wide, as high as its rows.
    const wxPoint at = GetPosition();
    SetSize(wxSize(400, -1));
    GetSizer()->SetSizeHints(this);
    SetSize(at.x, at.y, 400, GetBestSize().GetHeight());
    Layout();
    Refresh();
}

bool AnalysisDialog::checked(int id) const
{
    const wxCheckBox* box = checkBox(id);
    return box && box->IsChecked();
}

wxCheckBox* AnalysisDialog::checkBox(int id) const
{
    return dynamic_cast<wxCheckBox*>(m_rows->FindWindow(id));
}

std::vector<wxString> AnalysisDialog::rowTexts() const
{
    std::vector<wxString> out;
    for (wxWindow* child : m_rows->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            out.push_back(label->GetLabel());
    return out;
}

void AnalysisDialog::onCheck(wxCommandEvent& event)
{
    InHandler running(m_handlerDepth);
    const bool on = event.IsChecked();
    switch (event.GetId()) {
    case ID_SHOW_BOUNDS: m_actions.showBounds(on, checked(ID_SHOW_CG)); break;
    case ID_SHOW_CG: m_actions.showCGPoint(on, checked(ID_SHOW_BOUNDS)); break;
    case ID_SHOW_INSTANCES: m_actions.showInstances(on); break;
    default: event.Skip(); break;
    }
}

void AnalysisDialog::onDensity(wxCommandEvent&)
{
    if (!m_density)
        return;
    InHandler running(m_handlerDepth);
    // The box keeps what is typed; a text that is no number says so in the Mass row until it is one.
    const wxString typed = m_density->GetValue();
    const DensityMass mass = massForDensity(m_layout, typed.ToStdWstring());
    if (!m_mass)
        return;
    if (mass.mass) {
        m_lastDensity = typed;
        m_mass->SetLabel(wx(text(T_MASS) + L" : " + *mass.mass));
    } else if (!mass.refusal.empty()) {
        m_mass->SetLabel(wx(text(T_MASS) + L" : " + mass.refusal));
    }
}

void AnalysisDialog::finish()
{
    InHandler running(m_handlerDepth);
    Hide();
    m_actions.clearAnalysis();
}

void AnalysisDialog::onOk(wxCommandEvent&) { finish(); }

void AnalysisDialog::onClose(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    finish();
}

AnalysisDialogHandle::AnalysisDialogHandle(std::shared_ptr<bvx::IDocument> document,
                                           std::shared_ptr<bvx::IUpdater> updater, std::function<void()> repaint)
    : m_document(std::move(document)), m_updater(std::move(updater)), m_repaint(std::move(repaint))
{
}

AnalysisDialogHandle::~AnalysisDialogHandle()
{
    destroy();
}

bool AnalysisDialogHandle::create()
{
    if (!m_window)
        m_window = new AnalysisDialog(m_document, m_updater, m_repaint);
    return m_window != nullptr;
}

void AnalysisDialogHandle::populate(const std::vector<std::shared_ptr<IAnalyze>>& sections, int key)
{
    if (m_window)
        m_window->populate(sections, key);
}

void AnalysisDialogHandle::show()
{
    if (m_window) {
        const bool first = !m_window->IsShown() && !m_shownOnce;
        m_window->Show();
        // The dialog's place is (50, 50) on the screen when it first appears, wherever the
        // window manager would have put a new window (at the pointer, over the picked part).
        if (first) {
            m_window->Move(50, 50);
            // The window manager (or the X server) places a new window when it maps it, taking
            // no notice of the place asked for before: the first place it reports is corrected.
            AnalysisDialog* window = m_window;
            auto placing = std::make_shared<bool>(true);
            window->Bind(wxEVT_MOVE, [window, placing](wxMoveEvent& e) {
                e.Skip();
                if (!*placing)
                    return;
                *placing = false;
                if (window->GetPosition() != wxPoint(50, 50))
                    window->CallAfter([window] { window->SetSize(50, 50, -1, -1, wxSIZE_FORCE); });
            });
            m_shownOnce = true;
        }
        m_window->Raise();
    }
}

void AnalysisDialogHandle::destroy()
{
    if (!m_window)
        return;
    AnalysisDialog* window = m_window;
    m_window = nullptr;
    window->endAnalysis();
    window->Destroy();
}

} // namespace bvxanalysis
