// The "Annotations" pane: a search box over the annotation tree. The tree lists the assembly
// nodes with PMI, their groups by kind and the PMI, each with a check box showing and changing
// the PMI's visibility; a search text shows instead the matching PMI under "Models".
#pragma once

#include "AnnotationModel.h"

#include <wx/panel.h>

#include <memory>

class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

namespace bvx {
class IDocument;
class IUpdater;
}

namespace bvxpmi {

class AnnotationPane : public wxPanel {
public:
    explicit AnnotationPane(wxWindow* parent);

    // The shown document and the updater that announces visibility changes (hint 11).
    void setDocument(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvx::IUpdater>& updater);
    // The model and the grouped tree anew (the search text is cleared).
    void rebuild();
    // The boxes from the current visibility.
    void refreshStates();
    void clear();
    // Shows the matches of text (the grouped tree for an empty one); false without PMI.
    bool search(const wxString& text);

    wxTreeCtrl* tree() const { return m_tree; }
    wxTextCtrl* searchBox() const { return m_search; }
    const AnnotationModel& model() const { return m_model; }

private:
    void populate();
    void addNode(int node, const wxTreeItemId& parent);
    void onStateClick(wxTreeEvent& event);
    std::vector<bool>* visibility() const;

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    wxTextCtrl* m_search = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    AnnotationModel m_model;
};

} // namespace bvxpmi
