#include "MovePane.h"

#include "plugins/guicommon/GuiResources.h"
#include "uikit/CBOutlookBarPaneAdapter.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace bvxmc {

namespace {

wxString wx(const std::wstring& s) { return wxString(s); }

wxBitmap picture(int id)
{
    wxImage image;
    if (!bvxguitools::readOwnPicture("movetool", id, image))
        return wxBitmap(24, 24);
    return wxBitmap(image);
}

wxBitmapButton* imageButton(wxWindow* parent, int id, bool flat)
{
    auto* b = new wxBitmapButton(parent, wxID_ANY, picture(id), wxDefaultPosition, wxDefaultSize,
                                 flat ? wxBORDER_NONE : 0);
    if (flat)
        b->DisableFocusFromKeyboard();
    return b;
}

// The arrows keep no value of their own: each click is one step.
wxSpinButton* arrows(wxWindow* parent)
{
    auto* s = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    s->SetRange(-1000000, 1000000);
    s->SetValue(0);
    return s;
}

} // namespace

// --- MoveDialog -------------------------------------------------------------------------------

MoveDialog::MoveDialog(wxWindow* parent, DialogLogic& logic) : wxPanel(parent, wxID_ANY), m_logic(logic) {}

wxChoice* MoveDialog::makeUnitList()
{
    units = new wxChoice(this, wxID_ANY);
    for (unsigned int id : kUnitTexts)
        units->Append(wx(text(id)));
    return units;
}

EditRow& MoveDialog::addRow(wxSizer* sizer, int axis, int label, int plus, long editStyle, const std::wstring& value)
{
    EditRow& row = rows[size_t(axis)];
    // Without a plus button the label is the flat axis letter.
    row.minus = imageButton(this, label, plus < 0);
    row.edit = new wxTextCtrl(this, wxID_ANY, wx(value), wxDefaultPosition, wxDefaultSize, editStyle);
    // The field takes the width the buttons leave: its natural width would push the plus
    // button out of a narrow pane.
    row.edit->SetMinSize(wxSize(FromDIP(28), -1));
    row.arrows = arrows(this);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(row.minus, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    line->Add(row.edit, 1, wxALIGN_CENTER_VERTICAL);
    line->Add(row.arrows, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    if (plus >= 0) {
        row.plus = imageButton(this, plus, false);
        line->Add(row.plus, 0, wxALIGN_CENTER_VERTICAL);
    }
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    return row;
}

void MoveDialog::bindRow(int axis, bool, const std::function<bool(int, const std::wstring&)>& typed,
                         const std::function<void(int, int)>& spin)
{
    EditRow& row = rows[size_t(axis)];
    row.edit->Bind(wxEVT_TEXT, [this, axis, typed, &row](wxCommandEvent&) {
        long from = 0, to = 0;
        row.edit->GetSelection(&from, &to);
        if (!typed(axis, row.edit->GetValue().ToStdWstring())) {
            // Refused: the last accepted text comes back and the caret stays in place.
            if (m_logic.show)
                m_logic.show();
            row.edit->SetSelection(from > 0 ? from - 1 : 0, to > 0 ? to - 1 : 0);
        }
    });
    row.arrows->Bind(wxEVT_SPIN_UP, [spin, axis, &row](wxSpinEvent&) {
        spin(axis, -1);
        row.arrows->SetValue(0);
    });
    row.arrows->Bind(wxEVT_SPIN_DOWN, [spin, axis, &row](wxSpinEvent&) {
        spin(axis, 1);
        row.arrows->SetValue(0);
    });
}

void MoveDialog::showTexts(const std::array<std::wstring, 3>& texts)
{
    for (size_t a = 0; a < 3; ++a)
        if (rows[a].edit && rows[a].edit->GetValue().ToStdWstring() != texts[a])
            rows[a].edit->ChangeValue(wx(texts[a]));
}

void MoveDialog::enableAll(bool on)
{
    for (wxWindow* child : GetChildren())
        if (!dynamic_cast<wxStaticText*>(child))
            child->Enable(on);
}

// --- PositionDialog ---------------------------------------------------------------------------

PositionDialog::PositionDialog(wxWindow* parent, PositionLogic& logic) : MoveDialog(parent, logic), m_position(logic)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(makeUnitList(), 0, wxEXPAND | wxALL, 4);
    for (int a = 0; a < 3; ++a) {
        addRow(sizer, a, 118 + a, -1, wxTE_LEFT, logic.texts[size_t(a)]);
        bindRow(a, true, [this](int axis, const std::wstring& t) { return m_position.edit(m_position.texts[size_t(axis)], t, true); },
                [this](int axis, int delta) { m_position.spin(axis, delta); });
    }
    apply = new wxButton(this, wxID_ANY, wx(text(61)));
    sizer->Add(apply, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    SetSizer(sizer);
    units->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { m_position.unitChanged(e.GetSelection()); });
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_position.apply(); });
    logic.show = [this] {
        showTexts(m_position.texts);
        units->SetSelection(m_position.unitIndex >= 0 && m_position.unitIndex < kUnitCount ? m_position.unitIndex
                                                                                            : wxNOT_FOUND);
        enableAll(m_position.enabled);
    };
    logic.show();
}

// --- TranslateDialog --------------------------------------------------------------------------

TranslateDialog::TranslateDialog(wxWindow* parent, TranslateLogic& logic)
    : MoveDialog(parent, logic), m_translate(logic)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(makeUnitList(), 0, wxEXPAND | wxALL, 4);
    for (int a = 0; a < 3; ++a) {
        EditRow& row = addRow(sizer, a, 113 + a, 110 + a, wxTE_CENTRE, logic.texts[size_t(a)]);
        bindRow(a, false, [this](int axis, const std::wstring& t) {
            m_translate.typed(axis, t);
            return isNumericText(t, false);
        }, [this](int axis, int delta) { m_translate.spin(axis, delta); });
        row.minus->Bind(wxEVT_BUTTON, [this, a](wxCommandEvent&) { m_translate.translate(a, true); });
        row.plus->Bind(wxEVT_BUTTON, [this, a](wxCommandEvent&) { m_translate.translate(a, false); });
    }
    SetSizer(sizer);
    units->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { m_translate.unitChanged(e.GetSelection()); });
    logic.show = [this] {
        showTexts(m_translate.texts);
        units->SetSelection(m_translate.unitIndex >= 0 && m_translate.unitIndex < kUnitCount ? m_translate.unitIndex
                                                                                              : wxNOT_FOUND);
        enableAll(m_translate.enabled);
    };
    logic.show();
}

// --- RotateDialog -----------------------------------------------------------------------------

RotateDialog::RotateDialog(wxWindow* parent, RotateLogic& logic) : MoveDialog(parent, logic), m_rotate(logic)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wx(text(62))), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    for (int a = 0; a < 3; ++a) {
        EditRow& row = addRow(sizer, a, 113 + a, 110 + a, wxTE_CENTRE, logic.texts[size_t(a)]);
        bindRow(a, false, [this](int axis, const std::wstring& t) {
            m_rotate.typed(axis, t);
            return isNumericText(t, false);
        }, [this](int axis, int delta) { m_rotate.spin(axis, delta); });
        row.minus->Bind(wxEVT_BUTTON, [this, a](wxCommandEvent&) { m_rotate.rotate(a, false); });
        row.plus->Bind(wxEVT_BUTTON, [this, a](wxCommandEvent&) { m_rotate.rotate(a, true); });
    }
    SetSizer(sizer);
    logic.show = [this] {
        showTexts(m_rotate.texts);
        enableAll(m_rotate.enabled);
    };
    logic.show();
}

// --- MovePaneWindow ---------------------------------------------------------------------------

MovePaneWindow::MovePaneWindow(wxWindow* parent) : wxScrolled<wxPanel>(parent, wxID_ANY) { }

void MovePaneWindow::build()
{
    if (m_groups[0])
        return;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const unsigned int captions[3] = {55, 54, 53};
    for (int g = 0; g < 3; ++g) {
        m_groups[size_t(g)] = new wxCollapsiblePane(this, wxID_ANY, wx(text(captions[g])), wxDefaultPosition,
                                                    wxDefaultSize, wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE);
        wxWindow* inner = m_groups[size_t(g)]->GetPane();
        wxPanel* dialog = nullptr;
        if (g == 0)
            dialog = m_position = new PositionDialog(inner, m_logic.position);
        else if (g == 1)
            dialog = m_translate = new TranslateDialog(inner, m_logic.translate);
        else
            dialog = m_rotate = new RotateDialog(inner, m_logic.rotate);
        // Each dialog is as tall as its rows need (text boxes differ in height between themes and
        // fonts); a pane shorter than the open groups scrolls.
        auto* innerSizer = new wxBoxSizer(wxVERTICAL);
        innerSizer->Add(dialog, 1, wxEXPAND);
        inner->SetSizer(innerSizer);
        m_groups[size_t(g)]->Collapse(g != 0);
        m_groups[size_t(g)]->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, [this](wxCollapsiblePaneEvent&) { relayout(); });
        sizer->Add(m_groups[size_t(g)], 0, wxEXPAND | wxALL, 2);
    }
    // Room on the right for the vertical scroll bar, which overlays the content on some
    // desktops: it must not cover the rows' plus buttons.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, 1, wxEXPAND | wxRIGHT, std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this)));
    SetSizer(outer);
    SetScrollRate(0, 10);
    // Made after the pane got its size: laid out now, not at the next resize.
    relayout();
    m_logic.collapse = [this] {
        m_groups[1]->Collapse(true);
        m_groups[2]->Collapse(true);
        relayout();
    };
}

void MovePaneWindow::relayout()
{
    Layout();
    FitInside();
    Refresh();
}

// --- MoveTab ----------------------------------------------------------------------------------

MoveTab::MoveTab(bvxui::CBOutlookTabCtrl* tabs, MovePaneWindow* pane, int image) : m_tabs(tabs), m_pane(pane)
{
    if (m_tabs && m_pane) {
        m_page = m_tabs->AddTab(m_pane, wx(text(125)), image);
        m_tabs->HideTab(m_page);
    }
}

void MoveTab::show(bool shown)
{
    if (!m_tabs || !m_page)
        return;
    if (shown) {
        m_pane->build();
        m_tabs->ShowTab(m_page, true);
    } else {
        if (m_tabs->GetPageCount() > 0)
            m_tabs->SetSelection(0);
        m_tabs->HideTab(m_page);
    }
    m_tabs->Layout();
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        top->SetFocus();
}

void MoveTab::passHint(bvx::IHint* hint)
{
    if (m_pane)
        m_pane->OnUpdate(hint);
}

void MoveTab::refreshAll(const DocumentPtr& document)
{
    if (m_pane)
        m_pane->logic().refreshAll(document);
}

} // namespace bvxmc
