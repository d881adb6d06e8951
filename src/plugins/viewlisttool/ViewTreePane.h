// The outlook-bar pane of the model views: a tree over ViewTreeModel with the check pictures
// as state images. A click on a check picture (or right of the text, or in the indentation)
// makes a view current or shows, hides or switches an annotation; F2 edits a label, Return
// ends the edit, Delete removes the markup of the annotation clicked last.
#pragma once

#include "ViewTreeModel.h"

#include "framework/IOutlookPane.h"

#include <wx/treectrl.h>

namespace bvxviews {

class ViewTreePane : public wxTreeCtrl, public bvx::IOutlookPane {
public:
    ViewTreePane(wxWindow* parent, wxWindowID id);
    void OnUpdate(bvx::IHint* hint) override;
    void OnActivateChange(bool active) override;

    ViewTreeModel& model() { return m_model; }
    // The refill with the keep list of the items shown now, then the expansion to the current view.
    void refill(bool keepShown);
    // Pictures of the check states from the document.
    void refreshStates();
    ItemData dataOf(const wxTreeItemId& item) const;
    // The item of data, or an invalid one.
    wxTreeItemId find(const ItemData& data) const;
    // What a click on an item's check picture does.
    void clickCheck(const wxTreeItemId& item);

private:
    void onLeftDown(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onEndEdit(wxTreeEvent& event);
    void onSelection(wxTreeEvent& event);
    void syncExpansion();
    std::vector<wxTreeItemId> allItems() const;

    ViewTreeModel m_model;
    wxTreeItemId m_selected;
};

} // namespace bvxviews
