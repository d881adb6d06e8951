#include "app/window/SceneTree.h"

#include "app/window/ProgramPictures.h"
#include "data/StepWatch.h"
#include "framework/IHint.h"
#include "resbrimvex/Pictures.h"
#include "uikit/IconStrip.h"

#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/wupdlock.h>

namespace bvxview {

namespace {

constexpr int kPlaceholder = -2;
const wxColour kMissing(255, 0, 0);

class NodeData : public wxTreeItemData
{
public:
    explicit NodeData(int key) : key(key) {}
    int key;
};

int stateImage(CheckState check)
{
    switch (check) {
    case CheckState::Hidden: return 0;
    case CheckState::Shown: return 1;
    default: return static_cast<int>(wxTREE_ITEMSTATE_NONE);
    }
}

wxBitmap checkBox(wxWindow* window, bool checked)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 1, 14, 14), checked ? static_cast<int>(wxCONTROL_CHECKED) : 0);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

void setUpTreePane(wxTreeCtrl& tree, wxImageList& icons, wxImageList& checks)
{
    wxWindow* window = &tree;
    icons.Create(16, 16, true, 12);
    bvxui::IconStrip strip;
    if (strip.load(pictureFile(bvxres::kTreeIcons), 16, bvxui::IconStrip::kMagenta))
        for (int i = 0; i < strip.count(); ++i)
            icons.Add(wxBitmap(strip.icon(i)));
    while (icons.GetImageCount() < 2)  // the program's pictures are missing: plain squares
        icons.Add(wxBitmap(16, 16));
    checks.Create(16, 16, true, 2);
    checks.Add(checkBox(window, false));
    checks.Add(checkBox(window, true));
    tree.SetImageList(&icons);
    tree.SetStateImageList(&checks);
}

std::vector<int> parentKeys(const wxTreeCtrl& tree, wxTreeItemId item,
                            const std::function<int(const wxTreeItemId&)>& keyOf)
{
    std::vector<int> out;
    for (item = tree.GetItemParent(item); item.IsOk(); item = tree.GetItemParent(item))
        out.push_back(keyOf(item));
    return out;
}

SceneTree::SceneTree(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, kTreePaneStyle)
{
    setUpTreePane(*this, m_icons, m_checks);
    Bind(wxEVT_LEFT_DOWN, &SceneTree::onLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &SceneTree::onKeyDown, this);
    Bind(wxEVT_TREE_ITEM_EXPANDING, &SceneTree::onExpanding, this);
}

SceneTree::~SceneTree()
{
    SetImageList(nullptr);
    SetStateImageList(nullptr);
}

void SceneTree::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    switch (SceneTreeLogic::actionFor(hint->getType())) {
    case TreeHintAction::Rebuild: Rebuild(); break;
    case TreeHintAction::SyncSelection: SyncSelection(); break;
    case TreeHintAction::Clear: Clear(); break;
    case TreeHintAction::Repaint: refreshAll(); break;
    case TreeHintAction::Nothing: break;
    }
}

int SceneTree::nodeOf(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return -1;
    const auto* data = static_cast<NodeData*>(GetItemData(item));
    return data ? data->key : -1;
}

wxTreeItemId SceneTree::insert(const wxTreeItemId& parent, int node, bool lazyChildren)
{
    const int icon = m_logic.icon(node);
    wxTreeItemId item = parent.IsOk() ? AppendItem(parent, m_logic.name(node), icon, icon, new NodeData(node))
                                      : AddRoot(m_logic.name(node), icon, icon, new NodeData(node));
    if (m_logic.isEmptyNode(node))
        SetItemTextColour(item, kMissing);
    if (lazyChildren && m_logic.hasChildren(node))
        AppendItem(item, wxEmptyString, -1, -1, new NodeData(kPlaceholder));
    return item;
}

void SceneTree::fill(const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = GetFirstChild(item, cookie);
    if (!first.IsOk() || nodeOf(first) != kPlaceholder)
        return;
    const wxWindowUpdateLocker frozen(this);
    Delete(first);
    const auto selected = m_logic.selectedNodes();
    for (int child : m_logic.children(nodeOf(item))) {
        if (!m_logic.listed(child))
            continue;
        // An assembly of many thousand parts fills its branch in a long step.
        bvxsg::checkStep();
        refreshItem(insert(item, child, true), selected);
    }
}

void SceneTree::onExpanding(wxTreeEvent& event)
{
    if (!m_filtered)
        fill(event.GetItem());
    event.Skip();
}

void SceneTree::Clear()
{
    m_filtered = false;
    m_filteredOrder.clear();
    DeleteAllItems();
}

void SceneTree::Rebuild()
{
    if (!m_logic.canBuild())
        return;
    const wxWindowUpdateLocker frozen(this);
    Clear();
    SetWindowStyleFlag(GetWindowStyleFlag() & ~wxTR_HIDE_ROOT);
    const int root = m_logic.rootKey();
    if (m_logic.listed(root)) {
        const wxTreeItemId item = insert(wxTreeItemId(), root, true);
        fill(item);
        Expand(item);
        // Every missing part in sight: expand the chains above them.
        for (int node : m_logic.nodesToExpand()) {
            const wxTreeItemId up = itemOf(node);
            if (up.IsOk()) {
                fill(up);
                Expand(up);
            }
        }
        refreshAll();
    }
}

bool SceneTree::forEachItem(const std::function<bool(const wxTreeItemId&)>& visit) const
{
    std::vector<wxTreeItemId> stack;
    if (GetRootItem().IsOk())
        stack.push_back(GetRootItem());
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (!visit(item))
            return false;
        bvxsg::checkStep();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
            stack.push_back(c);
    }
    return true;
}

wxTreeItemId SceneTree::itemOf(int node) const
{
    // Only the items made so far are searched: branches are filled when first expanded.
    wxTreeItemId found;
    forEachItem([&](const wxTreeItemId& item) {
        if (nodeOf(item) != node)
            return true;
        found = item;
        return false;
    });
    return found;
}

void SceneTree::ShowMatches(const std::vector<int>& matches)
{
    Freeze();
    DeleteAllItems();
    m_filtered = true;
    m_filteredOrder.clear();
    // Several top-level items: the matches hang below a hidden root.
    SetWindowStyleFlag(GetWindowStyleFlag() | wxTR_HIDE_ROOT);
    const wxTreeItemId root = AddRoot(wxEmptyString, -1, -1, new NodeData(-1));
    std::vector<wxTreeItemId> items;
    wxTreeItemId last;
    for (const auto& m : m_logic.matchForest(matches)) {
        last = insert(m.parent >= 0 ? items[static_cast<std::size_t>(m.parent)] : root, m.key, false);
        items.push_back(last);
        m_filteredOrder.push_back(m.key);
    }
    for (const auto& item : items)
        if (ItemHasChildren(item))
            Expand(item);
    refreshAll();
    if (last.IsOk())
        EnsureVisible(last);
    Thaw();
}

std::vector<int> SceneTree::shownOrder() const
{
    return m_filtered ? m_filteredOrder : m_logic.depthFirstKeys();
}

void SceneTree::refreshItem(const wxTreeItemId& item, const std::unordered_set<int>& selected)
{
    const int node = nodeOf(item);
    if (node < 0)
        return;
    SetItemState(item, stateImage(m_logic.check(node)));
    const bool want = selected.count(node) != 0;
    if (IsSelected(item) != want)
        SelectItem(item, want);
}

void SceneTree::refreshAll()
{
    const auto selected = m_logic.selectedNodes();
    forEachItem([&](const wxTreeItemId& item) {
        refreshItem(item, selected);
        return true;
    });
    Refresh();
}

wxTreeItemId SceneTree::reveal(int node)
{
    wxTreeItemId item = itemOf(node);
    if (item.IsOk() || m_filtered)
        return item;
    // A node picked in the view may lie in a branch not opened yet: its chain is filled.
    for (int up : m_logic.ancestors(node)) {
        const wxTreeItemId above = itemOf(up);
        if (!above.IsOk())
            return above;
        fill(above);
    }
    return itemOf(node);
}

void SceneTree::SyncSelection()
{
    Freeze();
    // An empty selection (a click on the view's background) leaves no row selected.
    std::vector<wxTreeItemId> shown;
    for (int node : m_logic.selectedNodes())
        if (const wxTreeItemId item = reveal(node); item.IsOk())
            shown.push_back(item);
    refreshAll();
    for (const wxTreeItemId& item : shown)
        EnsureVisible(item);
    Thaw();
}

void SceneTree::clickItem(const wxTreeItemId& item, bool onCheckBox, bool ctrl, bool shift)
{
    const int node = nodeOf(item);
    if (node < 0)
        return;
    if (onCheckBox) {
        m_logic.toggleVisibility(node, parentKeys(*this, item, [this](const wxTreeItemId& i) { return nodeOf(i); }));
        refreshAll();
        return;
    }
    if (m_logic.click(node, ctrl, shift, shownOrder()) == SceneTreeLogic::ClickResult::MissingReference) {
        if (m_onMissing)
            m_onMissing(node);
        Refresh();
    }
}

void SceneTree::click(const wxPoint& point, bool ctrl, bool shift)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(point, flags);
    clickItem(item, (flags & wxTREE_HITTEST_ONITEMSTATEICON) != 0, ctrl, shift);
}

void SceneTree::onLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (!m_logic.document() || !item.IsOk() || (flags & wxTREE_HITTEST_ONITEMBUTTON)) {
        event.Skip();  // expand buttons and empty space: the tree's own handling
        return;
    }
    constexpr int kOnItem = wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMINDENT |
                            wxTREE_HITTEST_ONITEMRIGHT | wxTREE_HITTEST_ONITEMSTATEICON;
    if (flags & kOnItem) {
        SetFocus();
        clickItem(item, (flags & wxTREE_HITTEST_ONITEMSTATEICON) != 0, event.ControlDown(), event.ShiftDown());
    } else {
        event.Skip();
    }
}

void SceneTree::onKeyDown(wxKeyEvent& event)
{
    if (event.ControlDown() && !event.ShiftDown() && event.GetKeyCode() == 'A' && m_logic.document()) {
        m_logic.selectAll(shownOrder());
        return;
    }
    event.Skip();
}

} // namespace bvxview
