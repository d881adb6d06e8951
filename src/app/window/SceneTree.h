// The model tree widget: one item per node with a check box (shown or hidden in the view),
// red text for parts that were not found, and a multi-selection kept in step with the
// view's. Branches are filled when they are first expanded, so a big assembly costs only
// what is on screen. The logic lives in SceneTreeLogic.
#pragma once

#include "app/window/SceneTreeLogic.h"
#include "framework/IOutlookPane.h"

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <functional>
#include <vector>

namespace bvxview {

class SceneTree : public wxTreeCtrl, public bvx::IOutlookPane
{
public:
    // onMissingReference: a click on a part that was not found, after a finished load (the
    // frame shows the text and starts Insert).
    SceneTree(wxWindow* parent, wxWindowID id = 1200);
    ~SceneTree() override;

    void setDocument(const DocumentLink& link) { m_logic.setDocument(link); }
    SceneTreeLogic& logic() { return m_logic; }
    void setMissingReferenceHandler(std::function<void(int node)> handler) { m_onMissing = std::move(handler); }

    void OnUpdate(bvx::IHint* hint) override;

    // Full tree (the root expanded, every missing part in sight).
    void Rebuild();
    // Only the matching nodes, in the filtered tree shape.
    void ShowMatches(const std::vector<int>& matches);
    // Selection and check boxes from the runtime table.
    void SyncSelection();
    void Clear();

    // The node key of an item (-1 for none or a placeholder).
    int nodeOf(const wxTreeItemId& item) const;
    // The item of a node among the items made so far (invalid when not made yet).
    wxTreeItemId itemOf(int node) const;
    // Makes the children of an item that were left for later.
    void fill(const wxTreeItemId& item);
    // Item keys in depth-first order, as the Shift range and Ctrl+A see them.
    std::vector<int> shownOrder() const;
    // Click handling at a point (public for tests that drive the tree without a mouse).
    void click(const wxPoint& point, bool ctrl, bool shift);
    void clickItem(const wxTreeItemId& item, bool onCheckBox, bool ctrl, bool shift);

private:
    wxTreeItemId insert(const wxTreeItemId& parent, int node, bool lazyChildren);
    // The item of node, its branch filled down to it when needed; invalid when not listed.
    wxTreeItemId reveal(int node);
    void refreshItem(const wxTreeItemId& item, const std::unordered_set<int>& selected);
    void refreshAll();
    // Visits the items made so far, parents first, until visit answers false.
    bool forEachItem(const std::function<bool(const wxTreeItemId&)>& visit) const;
    void onLeftDown(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onExpanding(wxTreeEvent& event);

    SceneTreeLogic m_logic;
    wxImageList m_icons;
    wxImageList m_checks;
    std::function<void(int)> m_onMissing;
    bool m_filtered = false;
    std::vector<int> m_filteredOrder;
};

// Window style of the tree panes: buttons, lines at the root, several items selected.
constexpr long kTreePaneStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE | wxTR_FULL_ROW_HIGHLIGHT;
// Gives a tree pane its item icons (16-pixel strip of the resource module) and check boxes.
void setUpTreePane(wxTreeCtrl& tree, wxImageList& icons, wxImageList& checks);
// The keys of the item's parent chain.
std::vector<int> parentKeys(const wxTreeCtrl& tree, wxTreeItemId item,
                            const std::function<int(const wxTreeItemId&)>& keyOf);

} // namespace bvxview
