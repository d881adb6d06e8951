#include "AnnotationPane.h"

#include "AnnotationSearch.h"
#include "PmiTexts.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/PMI.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace bvxpmi {

namespace {

// Kind and key of an item, kept whole.
class ItemData : public wxTreeItemData {
public:
    ItemData(ItemKind kind, int key) : kind(kind), key(key) {}
    ItemKind kind;
    int key;
};

wxBitmap box(wxWindow* window, int flags, bool none)
{
    wxBitmap bitmap(16, 16, 32);
    bitmap.UseAlpha();
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(window->GetBackgroundColour()));
    dc.Clear();
    if (!none)
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 1, 14, 14), flags);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Every item with data, parents before children.
template <class Visit>
void forEachItem(wxTreeCtrl* tree, Visit visit)
{
    std::vector<wxTreeItemId> todo{tree->GetRootItem()};
    while (!todo.empty()) {
        const wxTreeItemId item = todo.back();
        todo.pop_back();
        if (!item.IsOk())
            continue;
        if (auto* data = dynamic_cast<ItemData*>(tree->GetItemData(item)))
            visit(item, *data);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
            todo.push_back(c);
    }
}

std::wstring nameOf(const bvxsg::SCPmi& pmi, int key)
{
    return key >= 0 && key < pmi.pmis.size() && pmi.pmis.getValue(key) ? pmi.pmis.getValue(key)->name() : L"";
}

} // namespace

AnnotationPane::AnnotationPane(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_search = new wxTextCtrl(this, wxID_ANY);
    m_search->SetHint(wxString(text(T_SEARCH_CUE)));
    m_tree = new wxTreeCtrl(this, 1201, wxDefaultPosition, wxDefaultSize,
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT);
    auto* states = new wxImageList(16, 16, true, 4);
    states->Add(box(m_tree, 0, true));
    states->Add(box(m_tree, 0, false));
    states->Add(box(m_tree, wxCONTROL_CHECKED, false));
    states->Add(box(m_tree, wxCONTROL_UNDETERMINED, false));
    m_tree->AssignStateImageList(states);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_search, 0, wxEXPAND | wxALL, 3);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    m_search->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { search(m_search->GetValue()); });
    m_tree->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, &AnnotationPane::onStateClick, this);
}

void AnnotationPane::setDocument(const std::shared_ptr<bvx::IDocument>& document,
                                 const std::shared_ptr<bvx::IUpdater>& updater)
{
    m_document = document;
    m_updater = updater;
}

std::vector<bool>* AnnotationPane::visibility() const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    return rt ? &rt->visibility.pmiVisible : nullptr;
}

void AnnotationPane::clear()
{
    m_model.clear();
    m_tree->DeleteAllItems();
}

void AnnotationPane::rebuild()
{
    m_model.clear();
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    if (topo && pmi)
        m_model.build(*topo, *pmi, info ? info->rootNode : 0);
    m_search->ChangeValue(wxEmptyString);
    populate();
}

void AnnotationPane::populate()
{
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    const wxTreeItemId hidden = m_tree->AddRoot(wxEmptyString);
    if (m_model.listed(m_model.root()))
        addNode(m_model.root(), hidden);
    m_tree->Thaw();
    refreshStates();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(hidden, cookie);
    if (first.IsOk())
        m_tree->Expand(first);
}

void AnnotationPane::addNode(int node, const wxTreeItemId& parent)
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!topo || !pmi)
        return;
    const std::wstring name = node < topo->nodes.size() ? topo->nodes.getValue(node).name() : L"";
    const wxTreeItemId item = m_tree->AppendItem(parent, wxString(name.empty() ? text(T_NODE) : name), -1, -1,
                                                 new ItemData(ItemKind::Node, node));
    for (int g : m_model.groupsOf(node)) {
        const AnnotationGroup& group = m_model.group(g);
        const wxTreeItemId groupItem = m_tree->AppendItem(item, wxString(text(groupLabelId(group.code))), -1, -1,
                                                          new ItemData(ItemKind::Group, g));
        for (int k : group.pmis)
            m_tree->AppendItem(groupItem, wxString(nameOf(*pmi, k)), -1, -1, new ItemData(ItemKind::Pmi, k));
    }
    for (int c : m_model.listedChildren(node))
        addNode(c, item);
}

void AnnotationPane::refreshStates()
{
    std::vector<bool>* bits = visibility();
    static const std::vector<bool> none;
    const std::vector<bool>& v = bits ? *bits : none;
    m_model.computeStates(v);
    forEachItem(m_tree, [&](const wxTreeItemId& item, const ItemData& data) {
        m_tree->SetItemState(item, m_model.boxOf(data.kind, data.key, v));
    });
    m_tree->Refresh();
}

void AnnotationPane::onStateClick(wxTreeEvent& event)
{
    std::vector<bool>* bits = visibility();
    auto* data = dynamic_cast<ItemData*>(m_tree->GetItemData(event.GetItem()));
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!bits || !data || !rt)
        return;
    std::vector<int> selected(rt->selection.pmis.begin(), rt->selection.pmis.end());
    applyVisibility(*bits, boxClick(m_model, data->kind, data->key, *bits, selected));
    refreshStates();
    if (m_updater) {
        bvxui::Hint hint(bvx::HINT_11, m_document);
        m_updater->update(&hint);
    }
}

bool AnnotationPane::search(const wxString& typed)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!pmi || pmi->pmis.size() == 0 || !visibility())
        return false;
    if (typed.empty()) {
        populate();
        return true;
    }
    std::vector<std::pair<int, std::wstring>> attributes;
    for (int a = 0; a < pmi->attributes.size(); ++a) {
        const auto& value = pmi->attributes.getValue(a);
        if (value && value->get() && a < pmi->ints2.size())
            attributes.emplace_back(pmi->ints2.getValue(a), value->get().get());
    }
    std::vector<std::wstring> names;
    for (int k = 0; k < pmi->pmis.size(); ++k)
        names.push_back(nameOf(*pmi, k));
    const std::vector<int> keys = findMatches(typed.ToStdWstring(), attributes, names);
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    const wxTreeItemId hidden = m_tree->AddRoot(wxEmptyString);
    const wxTreeItemId root = m_tree->AppendItem(hidden, wxString(text(T_MODELS)), -1, -1,
                                                 new ItemData(ItemKind::Node, m_model.root()));
    for (int k : keys)
        m_tree->AppendItem(root, wxString(nameOf(*pmi, k)), -1, -1, new ItemData(ItemKind::Pmi, k));
    m_tree->Thaw();
    m_tree->Expand(root);
    refreshStates();
    return true;
}

} // namespace bvxpmi
