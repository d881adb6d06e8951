/*
 * Shows the tree model in a wxTreeCtrl and turns mouse and key input into calls on it. Hints from
 * the document drive the pane: some rebuild the tree, others just refresh the check pictures. Tree
 * items carry their own copy of the key and kind, so a click finds its data without going through
 * the model's indices. Expansion after a rebuild does rely on indices, which works because the
 * widget is walked in the same order in which the model lists its items.
 */
#include "ViewTreePane.h"

#include "data/SCAnalytics.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IHint.h"
#include "framework/SchemaOf.h"
#include "plugins/guicommon/GuiResources.h"

#include <wx/imaglist.h>

namespace bvxviews {

namespace {

constexpr int kItemPictures = 211;
constexpr int kStatePictures = 212;
const wxColour kSelectedBackground(0xD9, 0xD9, 0xD9);

// The tree control owns this object and deletes it together with its item.
struct Data : wxTreeItemData {
    explicit Data(const ItemData& d) : data(d) {}
    ItemData data;
};

// The caller receives ownership. The constructor hands both lists over with the Assign calls,
// which make the tree delete them, whereas the Set variants would not.
wxImageList* imageListOf(int id)
{
    auto* list = new wxImageList(16, 16, true, 1);
    const bvxui::IconStrip strip = bvxguitools::guiStrip(id, 16);
    for (int i = 0; i < strip.count(); ++i)
        list->Add(wxBitmap(strip.icon(i)));
    return list;
}

} // namespace

ViewTreePane::ViewTreePane(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_FULL_ROW_HIGHLIGHT |
                     wxTR_NO_LINES | wxTR_SINGLE)
{
    AssignImageList(imageListOf(kItemPictures));
    AssignStateImageList(imageListOf(kStatePictures));
    Bind(wxEVT_LEFT_DOWN, &ViewTreePane::onLeftDown, this);
    Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
        wxKeyEvent key = e.GetKeyEvent();
        onKeyDown(key);
        e.Skip();
    });
    Bind(wxEVT_KEY_UP, &ViewTreePane::onKeyUp, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &ViewTreePane::onEndEdit, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &ViewTreePane::onSelection, this);
}

// An invalid item gives key -1 and kind Node, which no view or annotation matches. That lets
// clickCheck ask for the parent of the root without a special case.
ItemData ViewTreePane::dataOf(const wxTreeItemId& item) const
{
    auto* d = item.IsOk() ? dynamic_cast<Data*>(GetItemData(item)) : nullptr;
    return d ? d->data : ItemData{-1, ItemKind::Node};
}

// Lists the items in display order, parents first, including those in collapsed branches. Children
// are pushed in reverse so that the first is popped first: A, B, C go on as C, B, A.
std::vector<wxTreeItemId> ViewTreePane::allItems() const
{
    std::vector<wxTreeItemId> items;
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return items;
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty()) {
        const wxTreeItemId at = stack.back();
        stack.pop_back();
        items.push_back(at);
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(at, cookie); c.IsOk(); c = GetNextChild(at, cookie))
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return items;
}

wxTreeItemId ViewTreePane::find(const ItemData& data) const
{
    for (const wxTreeItemId& item : allItems())
        if (dataOf(item) == data)
            return item;
    return wxTreeItemId();
}

// Rebuilds the widget from the model. With keepShown, the items whose ancestors are all expanded
// are noted by key and kind, because tree ids do not survive the rebuild.
void ViewTreePane::refill(bool keepShown)
{
    std::vector<ItemData> keep;
    if (keepShown) {
        for (const wxTreeItemId& item : allItems()) {
            bool shown = true;
            for (wxTreeItemId p = GetItemParent(item); p.IsOk() && shown; p = GetItemParent(p))
                shown = IsExpanded(p);
            if (shown)
                keep.push_back(dataOf(item));
        }
    }
    // Painting is held back until Thaw, so the intermediate states of the tree are not drawn.
    Freeze();
    DeleteAllItems();
    // The old id refers to a deleted item, and onSelection would otherwise try to recolour it.
    m_selected = wxTreeItemId();
    m_model.fill(keep);
    std::vector<wxTreeItemId> made;
    made.reserve(m_model.items().size());
    // Parents come before their children in the model's list, so made already holds the parent's
    // id when a child is appended.
    for (const TreeItem& item : m_model.items()) {
        const wxTreeItemId id = item.parent < 0
                                    ? AddRoot(item.text, item.picture, item.picture, new Data(item.data))
                                    : AppendItem(made[static_cast<std::size_t>(item.parent)], item.text,
                                                 item.picture, item.picture, new Data(item.data));
        made.push_back(id);
    }
    // EnsureVisible expands the ancestors of an item, which brings back the earlier expansion. It
    // has to wait until the whole tree exists.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (m_model.items()[i].keepVisible)
            EnsureVisible(made[i]);
    if (!made.empty())
        Expand(made.front());
    refreshStates();
    Thaw();
}

void ViewTreePane::syncExpansion()
{
    const std::vector<std::size_t> path = m_model.pathToCurrentView();
    if (path.empty())
        return;
    std::vector<wxTreeItemId> items = allItems();
    // Path entries are model indices and are used here on widget items, so the two lists must have
    // the same length.
    if (items.size() != m_model.items().size())
        return;
    std::vector<bool> onPath(items.size(), false);
    for (std::size_t i : path)
        onPath[i] = true;
    // Runs backwards, so inner branches close before the ones around them. The root is on every
    // path that is not empty and is never collapsed.
    for (std::size_t i = items.size(); i-- > 0;)
        if (!onPath[i] && ItemHasChildren(items[i]))
            Collapse(items[i]);
    // The path starts at the view and ends at the root. Going through it backwards expands the
    // root first, then each level below it.
    for (std::size_t i = path.size(); i-- > 0;)
        Expand(items[path[i]]);
}

void ViewTreePane::refreshStates()
{
    for (const wxTreeItemId& item : allItems())
    {
        // Nodes and view sets have no check picture (and leave no room for one).
        const int state = m_model.stateOf(dataOf(item));
        // State 0 would select the first picture of the state list, so kStateNone has to be
        // translated into the tree's own value for no state.
        SetItemState(item, state == kStateNone ? wxTREE_ITEMSTATE_NONE : state);
    }
    Refresh();
}

void ViewTreePane::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    // Taken over before the switch, because the refills and state queries below read from the
    // model's document. A hint without a document leaves the present one in place.
    if (hint->getDocument())
        m_model.setDocument(hint->getDocument());
    switch (hint->getType()) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_FIT:
        refill(false);
        break;
    case bvx::HINT_MODEL_VIEW_ADDED:
    case bvx::HINT_PMI_FROM_MARKUP:
    case bvx::HINT_PMI_CHANGED:
        // Also reached after a Delete in this pane, since deleteLastMarkup sends the PMI hint. If
        // a view is current, syncExpansion then narrows the tree to its path; otherwise the
        // restored expansion stays.
        refill(true);
        syncExpansion();
        Refresh();
        break;
    case bvx::HINT_HOME_STATE:
        m_model.leaveCurrentView();
        refreshStates();
        break;
    case bvx::HINT_11:
    case bvx::HINT_ANIMATION_RESET:
    case bvx::HINT_21:
        refreshStates();
        break;
    case bvx::HINT_BEFORE_OPEN:
        // Widget and model are emptied together, so neither keeps items of the model being closed.
        DeleteAllItems();
        m_model.clear();
        break;
    default:
        break;
    }
}

void ViewTreePane::OnActivateChange(bool active)
{
    if (!active)
        return;
    if (const auto analytics = bvx::schema<bvxsg::SCAnalytics>(m_model.document()))
        analytics->addEvent(L"modelviewstab");
}

void ViewTreePane::clickCheck(const wxTreeItemId& item)
{
    const ItemData data = dataOf(item);
    const wxTreeItemId parent = GetItemParent(item);
    // An annotation's parent item is its view, and the model needs that key to find the sections
    // to apply. Any other kind of parent is passed on as -1.
    const ItemData up = dataOf(parent);
    if (m_model.clickCheck(data, up.kind == ItemKind::View ? up.key : -1) != 0)
        refreshStates();
}

void ViewTreePane::onLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk()) {
        // Clicks on the state picture, in the indent or to the right of the label all count as
        // clicks on the check box. A click on the icon or label just remembers an annotation for
        // Delete, and one on the expand button does neither.
        if (flags & (wxTREE_HITTEST_ONITEMSTATEICON | wxTREE_HITTEST_ONITEMRIGHT | wxTREE_HITTEST_ONITEMINDENT))
            clickCheck(item);
        else if (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL))
            m_model.noteAnnotation(dataOf(item));
    }
    // Without Skip the tree control would not see the click, and it could neither select nor
    // expand items.
    event.Skip();
}

void ViewTreePane::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE && m_model.lastAnnotation() >= 0)
        m_model.deleteLastMarkup();
}

void ViewTreePane::onKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F2 && GetSelection().IsOk()) {
        EditLabel(GetSelection());
        return;
    }
    event.Skip();
}

void ViewTreePane::onEndEdit(wxTreeEvent& event)
{
    // A cancelled edit leaves the label as it was, so the model is not asked.
    if (event.IsEditCancelled()) {
        return;
    }
    // Only names of views and annotations made in the program change; every other label stays.
    if (!m_model.rename(dataOf(event.GetItem()), event.GetLabel().ToStdWstring()))
        event.Veto();
}

void ViewTreePane::onSelection(wxTreeEvent& event)
{
    // The previous item gets the normal background back before the new one is stored; afterwards
    // its id would be lost.
    if (m_selected.IsOk())
        SetItemBackgroundColour(m_selected, GetBackgroundColour());
    m_selected = event.GetItem();
    if (m_selected.IsOk())
        SetItemBackgroundColour(m_selected, kSelectedBackground);
    event.Skip();
}

} // namespace bvxviews
