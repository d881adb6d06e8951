// The first page of the outlook bar: a search bar above the model tree. Typing replaces the
// tree by the nodes whose names contain the text (case ignored); clearing brings the full
// tree back. Enter and Escape in the search bar change nothing.
#pragma once

#include "framework/IOutlookPane.h"

#include <wx/panel.h>

class wxSearchCtrl;
class wxCommandEvent;

namespace bvxview {

struct DocumentLink;
class SceneTree;

class ComponentPane : public wxPanel, public bvx::IOutlookPane
{
public:
    static constexpr unsigned long kBarColour = 0xFFEDDF;     // 0x00BBGGRR: light blue
    static constexpr unsigned long kSearchColour = 0xD5FFFF;  // light yellow while searching

    explicit ComponentPane(wxWindow* parent, wxWindowID id = wxID_ANY);

    void setDocument(const DocumentLink& link);
    SceneTree& tree() { return *m_tree; }
    wxSearchCtrl& searchBar() { return *m_search; }

    // Hints 1, 3, 5, 8, 9 and 19 go on to the tree.
    void OnUpdate(bvx::IHint* hint) override;
    void SearchComponents(const wxString& text);
    void ClearSearch();

private:
    void onTextChanged(wxCommandEvent& event);

    wxSearchCtrl* m_search;
    SceneTree* m_tree;
};

} // namespace bvxview
