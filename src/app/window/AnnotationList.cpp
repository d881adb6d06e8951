#include "app/window/AnnotationList.h"

#include "app/core/AppStrings.h"
#include "app/window/SceneTree.h"
#include "framework/IHint.h"

namespace bvxview {

namespace {

constexpr unsigned int IDS_PMI = 412;

class KeyData : public wxTreeItemData
{
public:
    explicit KeyData(int key) : key(key) {}
    int key;
};

} // namespace

AnnotationList::AnnotationList(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, kTreePaneStyle)
{
    setUpTreePane(*this, m_icons, m_checks);
    Bind(wxEVT_LEFT_DOWN, &AnnotationList::onLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &AnnotationList::onKeyDown, this);
}

AnnotationList::~AnnotationList()
{
    SetImageList(nullptr);
    SetStateImageList(nullptr);
}

int AnnotationList::keyOf(const wxTreeItemId& item) const
{
    const auto* data = item.IsOk() ? static_cast<KeyData*>(GetItemData(item)) : nullptr;
    return data ? data->key : AnnotationLogic::kRoot;
}

void AnnotationList::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    switch (AnnotationLogic::actionFor(hint->getType())) {
    case AnnotationLogic::Action::Rebuild:
        Rebuild();
        break;
    case AnnotationLogic::Action::RebuildExpanded: {
        const bool room = GetClientSize().y > 2 * GetCharHeight() + 8;  // room for more than one item
        Rebuild();
        if (room && GetRootItem().IsOk())
            Expand(GetRootItem());
        break;
    }
    case AnnotationLogic::Action::DeselectRoot:
        if (GetRootItem().IsOk())
            SelectItem(GetRootItem(), false);
        refreshAll();
        break;
    case AnnotationLogic::Action::Repaint:
        refreshAll();
        break;
    case AnnotationLogic::Action::UpdateMarkups:
        m_logic.updateMarkups();
        refreshAll();
        break;
    case AnnotationLogic::Action::Clear:
        DeleteAllItems();
        break;
    case AnnotationLogic::Action::Nothing:
        break;
    }
}

void AnnotationList::OnActivateChange(bool active)
{
    if (active)
        m_logic.activated();
}

void AnnotationList::Rebuild()
{
    if (!m_logic.document())
        return;
    const std::vector<int> keys = m_logic.listed();
    Freeze();
    DeleteAllItems();
    if (!keys.empty()) {
        const wxTreeItemId root = AddRoot(bvxapp::appString(IDS_PMI), 1, 1, new KeyData(AnnotationLogic::kRoot));
        SetItemState(root, 1);
        for (int key : keys)
            AppendItem(root, m_logic.name(key), m_logic.icon(key), m_logic.icon(key), new KeyData(key));
    }
    refreshAll();
    Thaw();
}

std::vector<int> AnnotationList::shownOrder() const
{
    std::vector<int> out;
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return out;
    out.push_back(AnnotationLogic::kRoot);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(root, cookie); c.IsOk(); c = GetNextChild(root, cookie))
        out.push_back(keyOf(c));
    return out;
}

void AnnotationList::refreshAll()
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(root, cookie); c.IsOk(); c = GetNextChild(root, cookie)) {
        const int key = keyOf(c);
        SetItemState(c, m_logic.check(key) == CheckState::Shown ? 1 : 0);
        if (IsSelected(c) != m_logic.isSelected(key))
            SelectItem(c, m_logic.isSelected(key));
    }
    Refresh();
}

void AnnotationList::clickItem(const wxTreeItemId& item, bool onCheckBox, bool ctrl, bool shift)
{
    if (!item.IsOk())
        return;
    const int key = keyOf(item);
    if (onCheckBox) {
        const bool checked = GetItemState(item) == 1;
        m_logic.toggleVisibility(key, checked);
        if (key == AnnotationLogic::kRoot)
            SetItemState(item, checked ? 0 : 1);
    } else {
        m_logic.click(key, ctrl, shift, shownOrder());
    }
    refreshAll();
}

void AnnotationList::onLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (!m_logic.document() || !item.IsOk()) {
        event.Skip();
        return;
    }
    if (flags & wxTREE_HITTEST_ONITEMSTATEICON)
        clickItem(item, true, false, false);
    else if (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL))
        clickItem(item, false, event.ControlDown(), event.ShiftDown());
    else
        event.Skip();
}

void AnnotationList::onKeyDown(wxKeyEvent& event)
{
    if (m_logic.document()) {
        if (event.GetKeyCode() == WXK_DELETE) {
            if (m_logic.deleteSelectedMarkups())
                refreshAll();
        } else if (event.ControlDown() && !event.ShiftDown() && event.GetKeyCode() == 'A') {
            m_logic.selectAll(shownOrder());
            refreshAll();
            return;
        }
    }
    event.Skip();
}

} // namespace bvxview
