/*
 * Turns the document's node tree and PMI tables into a flat list of items linked by parent index,
 * and carries clicks, renames and deletions back into the document. The list is a snapshot made by
 * fill, while check states and the current view are read from the document at each call, so a
 * change of visibility needs no refill. Schemas are looked up anew in each method, and a missing
 * one generally ends the operation without effect. Clicks and deletions finish with a hint through
 * the document's updater, which is how other listeners learn of them. The key of the annotation
 * clicked last is the one piece of state that links a click to a later Delete.
 */
#include "ViewTreeModel.h"

#include "data/IActionFunctor.h"
#include "data/Node.h"
#include "data/PMI.h"
#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "framework/DocumentLinks.h"
#include "framework/HintCodes.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"
#include "renderer/manip/ClipManipulator.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/PmiColumns.h"

#include <algorithm>
#include <cwctype>

namespace bvxviews {

namespace {

namespace columns = bvxglutils::pmicolumns;

// Returns a reference, so the empty list for keys out of range is static and outlives the call.
// Callers can loop over the result without checking the key first.
const std::vector<int>& listOf(const bvxsg::Hierarchy& table, int key)
{
    static const std::vector<int> none;
    return key >= 0 && key < table.size() ? table.getValue(key) : none;
}

// A key outside the column gives the fallback. With the default of -1, a view that has no entry
// counts in fill as belonging to no set.
int intOf(const bvxsg::Container<int, int>& column, int key, int fallback = -1)
{
    return key >= 0 && key < column.size() ? column.getValue(key) : fallback;
}

// Searches the column's values, not its keys, so the cost grows with the length of the column.
bool contains(const bvxsg::Container<int, int>& column, int key)
{
    for (int i = 0; i < column.size(); ++i)
        if (column.getValue(i) == key)
            return true;
    return false;
}

template <class T>
std::shared_ptr<T> recordOf(const bvxsg::Container<int, std::shared_ptr<T>>& column, int key)
{
    return key >= 0 && key < column.size() ? column.getValue(key) : nullptr;
}

// A key past the end reads as false: annotations whose visibility was never stored count as
// hidden.
bool bitOf(const std::vector<bool>& bits, int key)
{
    return key >= 0 && static_cast<std::size_t>(key) < bits.size() && bits[static_cast<std::size_t>(key)];
}

// Grows the vector on demand and fills the gap with false. Setting key 7 in a vector of 3 bits
// makes it 8 long, with bits 3 to 6 off. Negative keys are ignored.
void setBit(std::vector<bool>& bits, int key, bool on)
{
    if (key < 0)
        return;
    if (static_cast<std::size_t>(key) >= bits.size())
        bits.resize(static_cast<std::size_t>(key) + 1, false);
    bits[static_cast<std::size_t>(key)] = on;
}

} // namespace

void ViewTreeModel::setDocument(std::shared_ptr<bvx::IDocument> document)
{
    // The remembered key means something only within its own document, so it is dropped when
    // another one arrives. Setting the same document again keeps it, and the comparison has to
    // come before the move.
    if (document != m_document)
        m_lastAnnotation = -1;
    m_document = std::move(document);
}

// Maps a PMI type to an index in the item picture strip. Types without a case, including the -1
// that insertView passes for a missing record, get picture 0.
int ViewTreeModel::pictureOfPmiType(int type)
{
    switch (type) {
    case 0: case 1: return 5;
    case 2: return 8;
    case 3: return 7;
    case 4: return 6;
    case 5: return 10;
    case 8: return 9;
    case 10: return 11;
    case 13: return 3;
    case 15: return 4;
    case 16: return 2;
    case 17: return 12;
    default: return 0;
    }
}

// Appends one item and returns its index, which callers pass as the parent of later items. A
// parent therefore has a smaller index than its children.
int ViewTreeModel::add(const ItemData& data, std::wstring text, int picture, int parent,
                       const std::vector<ItemData>& keep)
{
    TreeItem item;
    item.data = data;
    item.text = std::move(text);
    item.picture = picture;
    item.parent = parent;
    item.keepVisible = std::find(keep.begin(), keep.end(), data) != keep.end();
    m_items.push_back(std::move(item));
    return static_cast<int>(m_items.size()) - 1;
}

// Adds a view and, beneath it, its annotations. It reads the PMI schema without a check, since
// fill has already made sure that it exists. A view with key 12 and no name is listed as "View
// 12"; an annotation without a record still gets an item, with empty text.
void ViewTreeModel::insertView(int view, int parent, const std::vector<ItemData>& keep)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto record = recordOf(pmi->views, view);
    std::wstring name = record ? record->name() : L"";
    if (name.empty())
        name = L"View " + std::to_wstring(view);
    const int item = add({view, ItemKind::View}, name, 0, parent, keep);
    for (int a : listOf(pmi->viewPmis, view)) {
        const auto annotation = recordOf(pmi->pmis, a);
        add({a, ItemKind::Annotation}, annotation ? annotation->name() : L"",
            pictureOfPmiType(annotation ? annotation->type() : -1), item, keep);
    }
}

void ViewTreeModel::fill(const std::vector<ItemData>& keep)
{
    // Cleared before the checks, so each early return leaves an empty list and not the items of an
    // earlier document.
    m_items.clear();
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    if (!topo || !pmi || !rt || pmi->views.empty())
        return;
    const int nodeCount = topo->nodeTree.size();
    // Without an info schema the tree is taken to start at node 0. The range check below covers
    // both sources of the root.
    const int root = info ? info->rootNode : 0;
    if (root < 0 || root >= nodeCount)
        return;

    // Which subtrees hold a view, decided once from the tree (post-order, each node once, so
    // a node listed twice or a cycle ends the walk).
    std::vector<char> holds(static_cast<std::size_t>(nodeCount), 0);
    std::vector<char> seen(static_cast<std::size_t>(nodeCount), 0);
    // Pairs a node with the position of its next child to visit. The explicit stack keeps a deep
    // model from using up the call stack.
    std::vector<std::pair<int, std::size_t>> stack{{root, 0}};
    seen[static_cast<std::size_t>(root)] = 1;
    std::vector<int> order;
    while (!stack.empty()) {
        // These references into the stack become invalid when a child is pushed, so next is
        // advanced before the push and neither is touched after it.
        auto& [node, next] = stack.back();
        const std::vector<int>& children = topo->nodeTree.getValue(node);
        if (next < children.size()) {
            const int child = children[next++];
            if (child >= 0 && child < nodeCount && !seen[static_cast<std::size_t>(child)]) {
                seen[static_cast<std::size_t>(child)] = 1;
                stack.push_back({child, 0});
            }
            continue;
        }
        // A node is decided once its children are done. With root 0, children 1 and 2 and a view
        // on node 2 alone, the order is 1, 2, 0: node 1 stays 0, node 2 becomes 1, and that makes
        // the root 1. Node 1 is then left out of the tree.
        bool any = !listOf(pmi->nodeViews, node).empty();
        for (int child : children)
            if (child >= 0 && child < nodeCount && holds[static_cast<std::size_t>(child)])
                any = true;
        holds[static_cast<std::size_t>(node)] = any;
        stack.pop_back();
    }

    // Insert those subtrees: a node's item, its child nodes' subtrees, then its view sets
    // with their views and its views outside a set.
    std::vector<char> inserted(static_cast<std::size_t>(nodeCount), 0);
    struct Frame { int node; int item; std::size_t next; };
    std::vector<Frame> frames;
    // Adds the node's item and puts it on the stack. Marking it as inserted here keeps a node with
    // several parents under the first one reached. A node with children gets picture 1, a leaf
    // gets 0.
    auto open = [&](int node, int parent) {
        inserted[static_cast<std::size_t>(node)] = 1;
        const std::vector<int>& children = topo->nodeTree.getValue(node);
        const std::wstring name = node < topo->nodes.size() ? topo->nodes.getValue(node).name() : L"";
        frames.push_back({node, add({node, ItemKind::Node}, name, children.empty() ? 0 : 1, parent, keep), 0});
    };
    if (holds[static_cast<std::size_t>(root)])
        open(root, -1);
    while (!frames.empty()) {
        // The reference is not used again after open, which may reallocate the stack.
        Frame& f = frames.back();
        const std::vector<int>& children = topo->nodeTree.getValue(f.node);
        if (f.next < children.size()) {
            const int child = children[f.next++];
            if (child >= 0 && child < nodeCount && holds[static_cast<std::size_t>(child)] &&
                !inserted[static_cast<std::size_t>(child)])
                open(child, f.item);
            continue;
        }
        // Copied because pop_back ends the life of the element that f refers to. Sets and views
        // are added only now, so they follow the child nodes' subtrees, and a set takes over the
        // picture of its node.
        const Frame done = f;
        frames.pop_back();
        const int picture = m_items[static_cast<std::size_t>(done.item)].picture;
        for (int set : listOf(pmi->nodePmiLists, done.node)) {
            const auto record = recordOf(pmi->viewSets, set);
            const int setItem = add({set, ItemKind::ViewSet}, record ? record->name() : L"", picture, done.item, keep);
            for (int view : listOf(pmi->viewSetViews, set))
                insertView(view, setItem, keep);
        }
        // A view with a value of 0 or more belongs to a set and is skipped here, or it would be
        // listed a second time.
        for (int view : listOf(pmi->nodeViews, done.node))
            if (intOf(columns::viewValue(*pmi), view) < 0)
                insertView(view, done.item, keep);
    }
}

// Nodes and view sets have no state. An annotation counts as hidden when the runtime schema is
// missing, and a view as not current when the view schema is missing.
int ViewTreeModel::stateOf(const ItemData& data) const
{
    if (data.kind == ItemKind::View) {
        const auto view = bvx::schema<bvxsg::SCView>(m_document);
        return view && view->viewValue2 == data.key ? kStateCurrentView : kStateView;
    }
    if (data.kind == ItemKind::Annotation) {
        const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
        return rt && bitOf(rt->visibility.pmiVisible, data.key) ? kStateShown : kStateHidden;
    }
    return kStateNone;
}

// Climbs the parent links, so the path runs from the view to the root. For root 0, node 2 and view
// 5 the result is 5, 2, 0. A current view that is not in the list gives an empty path.
std::vector<std::size_t> ViewTreeModel::pathToCurrentView() const
{
    const auto view = bvx::schema<bvxsg::SCView>(m_document);
    if (!view || view->viewValue2 < 0)
        return {};
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!(m_items[i].data == ItemData{view->viewValue2, ItemKind::View}))
            continue;
        std::vector<std::size_t> path;
        for (int at = static_cast<int>(i); at >= 0; at = m_items[static_cast<std::size_t>(at)].parent)
            path.push_back(static_cast<std::size_t>(at));
        return path;
    }
    return {};
}

void ViewTreeModel::sendHint(int code)
{
    // A document without an updater gets no hint. The hint lives on the stack and is valid only
    // during the update call.
    if (bvx::IUpdater* updater = bvx::updaterOf(m_document.get())) {
        bvxui::Hint hint(static_cast<short>(code), m_document);
        updater->update(&hint);
    }
}

void ViewTreeModel::noteAnnotation(const ItemData& data)
{
    if (data.kind == ItemKind::Annotation)
        m_lastAnnotation = data.key;
}

void ViewTreeModel::leaveCurrentView()
{
    if (const auto view = bvx::schema<bvxsg::SCView>(m_document))
        view->viewValue2 = -1;
}

// Lets a click on a view's box run the document's shared action and a click on an annotation's box
// flip its visibility bit. A result of 0 means that no hint was sent and the caller has nothing to
// repaint.
int ViewTreeModel::clickCheck(const ItemData& data, int parentView)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (data.kind == ItemKind::View) {
        const auto view = bvx::schema<bvxsg::SCView>(m_document);
        if (!pmi || !view || !view->shared || !view->shared->execute(data.key))
            return 0;
        sendHint(bvx::HINT_ANIMATION_RESET);
        return bvx::HINT_ANIMATION_RESET;
    }
    if (data.kind != ItemKind::Annotation)
        return 0;
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    if (!rt || !pmi || !clipping)
        return 0;
    m_lastAnnotation = data.key;
    const auto record = recordOf(pmi->pmis, data.key);
    // A section also affects clipping and the other sections, so it has its own path. Other
    // annotations need just the bit and, if they came from a markup, the same visibility on that
    // markup.
    if (record && record->type() == bvxsg::PMI::PMI_SECTION) {
        toggleSection(data.key, parentView);
    } else {
        const bool shown = stateOf(data) != kStateShown;
        setBit(rt->visibility.pmiVisible, data.key, shown);
        const auto markup = bvx::schema<bvxgl::SCMarkup>(m_document);
        if (markup && contains(columns::markupKeys(*pmi), data.key))
            bvxglutils::MarkupUtils::updatePmiMarkup(markup, pmi, data.key, shown);
    }
    sendHint(bvx::HINT_11);
    return bvx::HINT_11;
}

// Relies on clickCheck having checked the runtime, PMI and clipping schemas; renderer and info may
// be missing. The new state is worked out before the bit changes, because stateOf reads that very
// bit.
int ViewTreeModel::toggleSection(int key, int parentView)
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    const bool on = stateOf({key, ItemKind::Annotation}) != kStateShown;
    setBit(rt->visibility.pmiVisible, key, on);
    // Switching on runs the sections listed for the parent view. With parentView at -1 neither
    // branch applies, and just the visibility bits change.
    if (on && parentView >= 0) {
        for (int section : listOf(columns::viewSections(*pmi), parentView)) {
            if (pmi->shared)
                pmi->shared->execute(section);
            clipping->activePlane = -1;
        }
    } else if (!on) {
        // Switching off goes through the first clip manipulator found. The clipping schema is
        // cleaned up directly when there is no renderer or no such manipulator.
        bool found = false;
        if (renderer) {
            const auto manipulators = renderer->manipulators;
            for (const auto& m : manipulators) {
                if (auto* clip = dynamic_cast<bvxgl::ClipManipulator*>(m.get())) {
                    clip->setClipType(bvxgl::SCClipping::NONE, nullptr);
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            clipping->cleanup();
    }
    // At most the clicked section stays shown among the root's.
    const int root = info ? info->rootNode : 0;
    for (int other : listOf(pmi->nodePmis, root)) {
        const auto record = recordOf(pmi->pmis, other);
        if (other != key && record && record->type() == bvxsg::PMI::PMI_SECTION &&
            bitOf(rt->visibility.pmiVisible, other))
            setBit(rt->visibility.pmiVisible, other, false);
    }
    return on ? 1 : 0;
}

// Looks up the markup index for the annotation clicked last. An annotation that was not made from
// a markup has no entry, so nothing is deleted. The index is checked against the markup list
// before use.
bool ViewTreeModel::deleteLastMarkup()
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto markup = bvx::schema<bvxgl::SCMarkup>(m_document);
    if (m_lastAnnotation < 0 || !pmi || !markup)
        return false;
    const auto it = columns::markupIndex(*pmi).find(m_lastAnnotation);
    if (it == columns::markupIndex(*pmi).end() || it->second < 0 ||
        static_cast<std::size_t>(it->second) >= markup->markups.size())
        return false;
    bvxglutils::MarkupUtils::deleteMarkup(markup, pmi, markup->markups[static_cast<std::size_t>(it->second)]);
    sendHint(bvx::HINT_PMI_CHANGED);
    // Forgotten after the deletion, so a second Delete does not act on a key that is gone.
    m_lastAnnotation = -1;
    return true;
}

bool ViewTreeModel::rename(const ItemData& data, const std::wstring& text)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    // An empty text counts as blank too, since all_of is true for an empty range.
    const bool blank = std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
    if (blank || !pmi)
        return false;
    std::shared_ptr<bvxsg::PMI> record;
    // Imported views and annotations are not in these two columns, so record stays null for them
    // and the new name is refused. Nodes and view sets are refused in the same way.
    if (data.kind == ItemKind::View && contains(columns::createdViews(*pmi), data.key))
        record = recordOf(pmi->views, data.key);
    else if (data.kind == ItemKind::Annotation && contains(columns::markupKeys(*pmi), data.key))
        record = recordOf(pmi->pmis, data.key);
    if (!record)
        return false;
    record->setName(text.c_str());
    // Runs through the whole list without stopping at a match, because one annotation can be
    // listed under several views.
    for (TreeItem& item : m_items)
        if (item.data == data)
            item.text = text;
    return true;
}

} // namespace bvxviews
