// The move tool's pane in the outlook bar: three collapsible groups, "Absolute Positions",
// "Translate Component" and "Rotate Component", each holding its dialog.
#pragma once

#include "MoveDialogLogic.h"
#include "MoveTool.h"

#include "framework/IOutlookPane.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <array>

class wxBitmapButton;
class wxButton;
class wxChoice;
class wxCollapsiblePane;
class wxSpinButton;
class wxSizer;
class wxSpinEvent;
class wxTextCtrl;

namespace bvxui {
class CBOutlookTabCtrl;
}

namespace bvxmc {

// One row of a dialog: an edit with its arrows and its buttons.
struct EditRow
{
    wxTextCtrl* edit = nullptr;
    wxSpinButton* arrows = nullptr;
    wxBitmapButton* minus = nullptr;  // or the axis label
    wxBitmapButton* plus = nullptr;
};

// The base of the three dialogs: the rows, the unit list (where there is one), and the rule
// that a refused keystroke is taken back with the caret kept where it was.
class MoveDialog : public wxPanel
{
public:
    MoveDialog(wxWindow* parent, DialogLogic& logic);

    std::array<EditRow, 3> rows;
    wxChoice* units = nullptr;

protected:
    wxChoice* makeUnitList();
    // An axis row: the label or minus button, the edit, its arrows and (plus >= 0) the plus
    // button.
    EditRow& addRow(wxSizer* sizer, int axis, int label, int plus, long editStyle, const std::wstring& value);
    // typed: hands the text to the logic; false when refused.
    void bindRow(int axis, bool minusAllowed, const std::function<bool(int, const std::wstring&)>& typed,
                 const std::function<void(int, int)>& spin);
    void showTexts(const std::array<std::wstring, 3>& texts);
    void enableAll(bool on);

    DialogLogic& m_logic;
};

class PositionDialog : public MoveDialog
{
public:
    PositionDialog(wxWindow* parent, PositionLogic& logic);
    wxButton* apply = nullptr;

private:
    PositionLogic& m_position;
};

class TranslateDialog : public MoveDialog
{
public:
    TranslateDialog(wxWindow* parent, TranslateLogic& logic);

private:
    TranslateLogic& m_translate;
};

class RotateDialog : public MoveDialog
{
public:
    RotateDialog(wxWindow* parent, RotateLogic& logic);

private:
    RotateLogic& m_rotate;
};

class MovePaneWindow : public wxScrolled<wxPanel>, public bvx::IOutlookPane
{
public:
    explicit MovePaneWindow(wxWindow* parent);

    void OnUpdate(bvx::IHint* hint) override { m_logic.OnUpdate(hint); }
    // The groups and their dialogs, made from the logic's state when the pane is first shown:
    // a run that never moves a part does not pay for them. The logic follows the document
    // before that all the same.
    void build();

    MovePaneLogic& logic() { return m_logic; }
    PositionDialog* position() const { return m_position; }
    TranslateDialog* translate() const { return m_translate; }
    RotateDialog* rotate() const { return m_rotate; }
    wxCollapsiblePane* group(int i) const { return m_groups[size_t(i)]; }

private:
    void relayout();

    MovePaneLogic m_logic;
    std::array<wxCollapsiblePane*, 3> m_groups{};
    PositionDialog* m_position = nullptr;
    TranslateDialog* m_translate = nullptr;
    RotateDialog* m_rotate = nullptr;
};

// The pane's tab: shown only while the move mode is on.
class MoveTab : public MoveTool::IPaneTab
{
public:
    MoveTab(bvxui::CBOutlookTabCtrl* tabs, MovePaneWindow* pane, int image);
    void show(bool shown) override;
    void passHint(bvx::IHint* hint) override;
    void refreshAll(const DocumentPtr& document) override;

    wxWindow* page() const { return m_page; }

private:
    bvxui::CBOutlookTabCtrl* m_tabs;
    MovePaneWindow* m_pane;
    wxWindow* m_page = nullptr;
};

} // namespace bvxmc
