// The model tree's logic apart from its widget: what each node shows (name, icon, check box,
// colour, selection), lazily listed children, visibility propagation, click and Shift-range
// selection, select-all, the component search and the missing-reference text. Every change
// goes into the document's runtime table and is announced by a hint (9 selection, 10
// visibility); the widget redraws when the hint comes back.
#pragma once

#include "app/window/ViewDocument.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace bvxsg {
class SCInfo;
class SCPmi;
class SCSceneRT;
class SCSceneTopo;
}

namespace bvxview {

enum class CheckState { None = 0, Hidden = 1, Shown = 2 };

// What a tree pane does with a hint (the widget carries it out).
enum class TreeHintAction { Nothing, Rebuild, SyncSelection, Clear, Repaint };

class SceneTreeLogic
{
public:
    static constexpr int kIconLeaf = 0;
    static constexpr int kIconAssembly = 1;

    SceneTreeLogic() = default;
    explicit SceneTreeLogic(DocumentLink link) : m_link(link) {}
    void setDocument(DocumentLink link);
    const DocumentLink& document() const { return m_link; }

    static TreeHintAction actionFor(short code);

    // A full build is possible: topology with nodes and the info table.
    bool canBuild() const;
    int rootKey() const;
    // Key inside the node tree (a key past its last entry is never shown).
    bool listed(int node) const;
    const std::vector<int>& children(int node) const;
    bool hasChildren(int node) const { return !children(node).empty(); }
    std::wstring name(int node) const;
    int icon(int node) const { return hasChildren(node) ? kIconAssembly : kIconLeaf; }
    // No child nodes, meshes, polylines, points or PMI: a part that was not found.
    bool isEmptyNode(int node) const;
    // The check box: none on a root whose key is not 0; shown when the key has no bit.
    CheckState check(int node) const;
    bool visible(int node) const;

    // Selected nodes as a set, for drawing many items.
    std::unordered_set<int> selectedNodes() const;
    // Ancestors of the empty nodes: the items to expand after a build so that every missing
    // part is in sight.
    std::vector<int> nodesToExpand() const;
    // Node keys in depth-first order from the root, as the full tree lists them.
    std::vector<int> depthFirstKeys() const;
    // The nodes above node in the full tree, the root first (empty for the root and for a
    // node the tree does not list).
    std::vector<int> ancestors(int node) const;

    // Check-box click on node; itemAncestors: the nodes of the item's parent chain in the
    // tree shown. Sends hint 10.
    void toggleVisibility(int node, const std::vector<int>& itemAncestors);

    enum class ClickResult { Ignored, Selected, MissingReference };
    // Click on an item's label or icon. shownOrder: the keys of the items shown, depth first
    // (the Shift range picks the items whose keys lie between anchor and node). A missing
    // reference sets the pending-reference node and changes no selection.
    ClickResult click(int node, bool ctrl, bool shift, const std::vector<int>& shownOrder);
    // Ctrl+A: every shown item. Sends hint 9.
    void selectAll(const std::vector<int>& shownOrder);
    int anchor() const { return m_anchor; }

    // Keys of the nodes whose names contain text, case ignored, in key order.
    std::vector<int> search(const std::wstring& text) const;
    // The filtered tree, walked from node 0: a match whose parent node matched is listed
    // under it; any other match is a top-level item. parent: index into the result, -1 for
    // top level.
    struct MatchItem
    {
        int key;
        int parent;
    };
    std::vector<MatchItem> matchForest(const std::vector<int>& matches) const;

    // "<model folder><file name of the node's external file> not found." shortened to 93
    // characters; empty when the node names no external file.
    std::wstring missingFileText(int node, const std::wstring& notFound) const;

private:
    struct Tables
    {
        std::shared_ptr<bvxsg::SCSceneTopo> topo;
        std::shared_ptr<bvxsg::SCSceneRT> rt;
        std::shared_ptr<bvxsg::SCInfo> info;
        std::shared_ptr<bvxsg::SCPmi> pmi;
    };
    Tables tables() const;
    // The parent of each node of order (-1 for none), indexed by key.
    std::vector<int> parents(const std::vector<int>& order) const;
    void separateSelection(const Tables& t, unsigned char mask);

    DocumentLink m_link;
    int m_anchor = -1;
};

} // namespace bvxview
