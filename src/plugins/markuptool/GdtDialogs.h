// The dialogs of the datum and tolerance annotations: "Add Datum Feature" (datum letter and
// colour), "Add Datum Target" (size with an optional diameter sign, letter, colour) and
// "Add Gtol" (characteristic symbol, two tolerances and three datums with their modifiers,
// font size and colour). Each opens at the given point, kept inside the limits; what they
// decide lives in GdtDialogLogic.h.
#pragma once

#include "GdtDialogLogic.h"

#include <wx/dialog.h>

#include <map>

class wxChoice;
class wxColourPickerCtrl;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

namespace bvxmarkup {

// The datum feature dialog; the datum target dialog is the same with a symbol and a tolerance.
class DatumFeatureDlg : public wxDialog
{
public:
    explicit DatumFeatureDlg(wxWindow* parent);
    DatumFeatureAnswer answer() const;
    // Opens with a stored datum's letter and colour.
    void preset(const std::wstring& letter, const Plane& colour);
    wxTextCtrl* letterCtrl() const { return m_letter; }
    wxStaticText* nameLabel() const { return m_name; }

protected:
    DatumFeatureDlg(wxWindow* parent, bool target);
    void onChange(wxEvent& event);
    wxStaticText* m_name = nullptr;
    wxChoice* m_symbol = nullptr;       // target only
    wxTextCtrl* m_tolerance = nullptr;  // target only
    wxTextCtrl* m_letter = nullptr;
    wxColourPickerCtrl* m_colour = nullptr;
    DatumNameRule m_rule;
};

class DatumTargetDlg : public DatumFeatureDlg
{
public:
    explicit DatumTargetDlg(wxWindow* parent) : DatumFeatureDlg(parent, true) {}
    DatumTargetAnswer answer() const;
    // Opens with a stored target's size, letter and colour.
    void preset(const DatumTargetAnswer& stored);
    wxChoice* symbolCtrl() const { return m_symbol; }
    wxTextCtrl* toleranceCtrl() const { return m_tolerance; }
};

class GtolDlg : public wxDialog
{
public:
    GtolDlg(wxWindow* parent, const std::wstring& name);
    GtolAnswer answer() const;
    // Opens with a stored frame's fields, size and colour.
    void preset(const GtolAnswer& stored);
    // A control by its id (GtolControl): lists are wxChoice, texts wxTextCtrl.
    wxWindow* control(int id) const;
    wxChoice* list(int id) const;
    wxTextCtrl* edit(int id) const;
    wxTextCtrl* sizeCtrl() const { return m_size; }
    const GtolForm& form() const { return m_form; }

private:
    GtolFields fields() const;
    void onChange(wxEvent& event);
    void onSpin(wxSpinEvent& event);
    std::map<int, wxWindow*> m_controls;
    wxTextCtrl* m_size = nullptr;
    wxSpinButton* m_spin = nullptr;
    wxColourPickerCtrl* m_colour = nullptr;
    GtolForm m_form;
};

// The three dialogs shown modally over the program's main window.
class WxGdtDialogs : public IGdtDialogs
{
public:
    bool datumFeature(const DialogPoint& point, const DialogLimits& limits, DatumFeatureAnswer& answer) override;
    bool datumTarget(const DialogPoint& point, const DialogLimits& limits, DatumTargetAnswer& answer) override;
    bool gtol(const DialogPoint& point, const DialogLimits& limits, const std::wstring& name,
              GtolAnswer& answer) override;
};

// A point in a view's client pixels and the view's client area, in screen pixels.
void dialogPlaceInView(wxWindow* view, int x, int y, DialogPoint& point, DialogLimits& limits);
// Moves the dialog to the point, kept inside the limits.
void placeEntityDialog(wxDialog& dialog, const DialogPoint& point, const DialogLimits& limits);

} // namespace bvxmarkup
