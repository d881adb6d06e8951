#include "app/window/SceneTreeLogic.h"

#include "app/core/AppStrings.h"
#include "app/window/PaneSupport.h"
#include "data/ExtFile.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/ChildNodeFinder.h"
#include "datatools/NodeUtils.h"
#include "datatools/SelectionUtils.h"
#include "datatools/VisibilityChanger.h"
#include "framework/FilePath.h"
#include "framework/HintCodes.h"
#include "framework/SchemaOf.h"
#include "rendermodel/SCRenderer.h"

#include <algorithm>
#include <cwctype>

namespace bvxview {

namespace {

const std::vector<int> kNoChildren;

bool hasEntries(const bvxsg::Hierarchy& h, int key)
{
    return key >= 0 && key < h.size() && !h.getValue(key).empty();
}

std::wstring lowered(const std::wstring& text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

bool contains(const bvxsg::Container<int, int>& list, int key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

void removeAll(bvxsg::Container<int, int>& list, int key)
{
    bvxsg::Container<int, int> kept;
    for (int k : list)
        if (k != key)
            kept.insert(k);
    list = kept;
}

} // namespace

void SceneTreeLogic::setDocument(DocumentLink link)
{
    m_link = link;
    m_anchor = -1;
}

TreeHintAction SceneTreeLogic::actionFor(short code)
{
    switch (code) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_FIT:
    case 22:
    case 23:
        return TreeHintAction::Rebuild;
    case bvx::HINT_VISIBILITY_CHANGED:
        return TreeHintAction::SyncSelection;
    case bvx::HINT_BEFORE_OPEN:
        return TreeHintAction::Clear;
    case bvx::HINT_ALL_VISIBLE:
    case bvx::HINT_HOME_STATE:
        return TreeHintAction::Repaint;
    default:
        return TreeHintAction::Nothing;
    }
}

SceneTreeLogic::Tables SceneTreeLogic::tables() const
{
    Tables t;
    t.topo = bvx::schema<bvxsg::SCSceneTopo>(m_link.document);
    t.rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    t.info = bvx::schema<bvxsg::SCInfo>(m_link.document);
    t.pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    return t;
}

bool SceneTreeLogic::canBuild() const
{
    const Tables t = tables();
    return t.topo && !t.topo->nodes.empty() && t.info;
}

int SceneTreeLogic::rootKey() const
{
    const auto info = bvx::schema<bvxsg::SCInfo>(m_link.document);
    return info ? info->rootNode : 0;
}

bool SceneTreeLogic::listed(int node) const
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_link.document);
    return topo && node >= 0 && node <= topo->nodeTree.lastKey();
}

const std::vector<int>& SceneTreeLogic::children(int node) const
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_link.document);
    if (!topo || node < 0 || node >= topo->nodeTree.size())
        return kNoChildren;
    return topo->nodeTree.getValue(node);
}

std::wstring SceneTreeLogic::name(int node) const
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_link.document);
    if (!topo || node < 0 || node >= topo->nodes.size())
        return std::wstring();
    return topo->nodes.getValue(node).name();
}

bool SceneTreeLogic::isEmptyNode(int node) const
{
    const Tables t = tables();
    if (!t.topo || !t.pmi || !t.info)
        return false;
    return !hasEntries(t.topo->nodeTree, node) && !hasEntries(t.topo->nodeMeshes, node) &&
           !hasEntries(t.topo->nodePolylines, node) && !hasEntries(t.topo->nodePoints, node) &&
           !hasEntries(t.pmi->nodePmis, node);
}

bool SceneTreeLogic::visible(int node) const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    if (!rt || node < 0 || static_cast<std::size_t>(node) >= rt->visibility.nodeVisible.size())
        return true;
    return rt->visibility.nodeVisible[static_cast<std::size_t>(node)];
}

CheckState SceneTreeLogic::check(int node) const
{
    const int root = rootKey();
    if (node == root && root != 0)
        return CheckState::None;
    return visible(node) ? CheckState::Shown : CheckState::Hidden;
}

std::unordered_set<int> SceneTreeLogic::selectedNodes() const
{
    std::unordered_set<int> out;
    if (const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document))
        out.insert(rt->selection.nodes.begin(), rt->selection.nodes.end());
    return out;
}

std::vector<int> SceneTreeLogic::depthFirstKeys() const
{
    std::vector<int> out;
    if (!canBuild())
        return out;
    const int root = rootKey();
    if (!listed(root))
        return out;
    std::vector<int> stack{root};
    std::vector<char> seen;
    while (!stack.empty()) {
        const int key = stack.back();
        stack.pop_back();
        if (key < 0)
            continue;
        if (static_cast<std::size_t>(key) >= seen.size())
            seen.resize(static_cast<std::size_t>(key) + 1, 0);
        if (seen[static_cast<std::size_t>(key)])
            continue;  // a damaged tree with a cycle or a shared child
        seen[static_cast<std::size_t>(key)] = 1;
        if (!listed(key))
            continue;
        out.push_back(key);
        const auto& kids = children(key);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

std::vector<int> SceneTreeLogic::parents(const std::vector<int>& order) const
{
    // Parent of each listed node, from one walk.
    std::vector<int> parent(order.size() ? static_cast<std::size_t>(*std::max_element(order.begin(), order.end())) + 1 : 0, -1);
    for (int key : order)
        for (int child : children(key))
            if (child >= 0 && static_cast<std::size_t>(child) < parent.size() && parent[static_cast<std::size_t>(child)] < 0)
                parent[static_cast<std::size_t>(child)] = key;
    return parent;
}

std::vector<int> SceneTreeLogic::ancestors(int node) const
{
    const std::vector<int> parent = parents(depthFirstKeys());
    std::vector<int> out;
    if (node < 0 || static_cast<std::size_t>(node) >= parent.size())
        return out;
    for (int up = parent[static_cast<std::size_t>(node)]; up >= 0 && out.size() < parent.size();
         up = parent[static_cast<std::size_t>(up)])
        out.push_back(up);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<int> SceneTreeLogic::nodesToExpand() const
{
    std::vector<int> out;
    const std::vector<int> order = depthFirstKeys();
    if (order.empty())
        return out;
    const std::vector<int> parent = parents(order);
    std::vector<char> marked(parent.size(), 0);
    for (int key : order) {
        if (!isEmptyNode(key))
            continue;
        for (int up = parent[static_cast<std::size_t>(key)]; up >= 0 && !marked[static_cast<std::size_t>(up)];
             up = parent[static_cast<std::size_t>(up)]) {
            marked[static_cast<std::size_t>(up)] = 1;
            out.push_back(up);
        }
    }
    return out;
}

void SceneTreeLogic::toggleVisibility(int node, const std::vector<int>& itemAncestors)
{
    const Tables t = tables();
    if (!t.rt || !t.topo || t.topo->nodes.empty())
        return;
    auto& bits = t.rt->visibility.nodeVisible;
    const bool value = !visible(node);
    bvxsgutils::VisibilityChanger set(bits, value);
    set(node);
    const auto& selected = t.rt->selection.nodes;
    if (!selected.empty() && contains(selected, node))
        for (int key : selected)
            set(key);
    if (value) {
        bvxsgutils::VisibilityChanger show(bits, true);
        for (int key : itemAncestors)
            show(key);
    }
    std::vector<int> below;
    bvxsgutils::NodeUtils::visit(t.topo->nodeTree, node,
                                 std::make_shared<bvxsgutils::ChildNodeFinder>(below, node, false));
    for (int key : below)
        set(key);
    sendHint(m_link, bvx::HINT_ALL_VISIBLE);
}

void SceneTreeLogic::separateSelection(const Tables& t, unsigned char mask)
{
    auto rt = t.rt;
    bvxsgutils::SelectionUtils::seperate(t.topo->nodeTree, t.pmi, rt, mask, true);
}

SceneTreeLogic::ClickResult SceneTreeLogic::click(int node, bool ctrl, bool shift, const std::vector<int>& shownOrder)
{
    const Tables t = tables();
    if (!t.rt || !t.topo || t.topo->nodes.empty())
        return ClickResult::Ignored;
    auto rt = t.rt;
    if (!ctrl)
        rt->selection.clear();
    bvxsgutils::SelectionUtils::merge(rt);

    if (isEmptyNode(node)) {
        t.topo->insertNode = node;
        if (m_link.states && m_link.states->loadState() == bvxapp::LOAD_DONE)
            return ClickResult::MissingReference;
    }

    auto& nodes = rt->selection.nodes;
    int key = node;
    if (shift) {
        rt->selection.clear();
        const int lo = std::min(m_anchor, node);
        const int hi = std::max(m_anchor, node);
        for (int k : shownOrder)
            if (k != -1 && k >= lo && k <= hi)
                nodes.insert(k);
        key = hi;
    } else {
        m_anchor = node;
        if (contains(nodes, node))
            removeAll(nodes, node);
        else
            nodes.insert(node);
    }

    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_link.document);
    const auto& nodeRows = rt->polyline.nodeRows;
    if (renderer && renderer->renderMode == 1 && !nodeRows.empty() && key >= 0 && key < nodeRows.size())
        for (int row : nodeRows.getValue(key))
            if (row >= 0)
                rt->selection.polylineRows.insert(row);

    if (t.pmi)
        separateSelection(t, 0x7F);
    sendHint(m_link, bvx::HINT_VISIBILITY_CHANGED);
    return ClickResult::Selected;
}

void SceneTreeLogic::selectAll(const std::vector<int>& shownOrder)
{
    const Tables t = tables();
    if (!t.rt || !t.topo)
        return;
    t.rt->selection.clear();
    for (int k : shownOrder)
        t.rt->selection.nodes.insert(k);
    if (t.pmi)
        separateSelection(t, 0x7F);
    sendHint(m_link, bvx::HINT_VISIBILITY_CHANGED);
}

std::vector<int> SceneTreeLogic::search(const std::wstring& text) const
{
    std::vector<int> out;
    const Tables t = tables();
    if (!t.topo || t.topo->nodes.empty() || !t.rt)
        return out;
    const std::wstring needle = lowered(text);
    const int count = t.topo->nodes.size();
    for (int key = 0; key < count; ++key)
        if (lowered(t.topo->nodes.getValue(key).name()).find(needle) != std::wstring::npos)
            out.push_back(key);
    return out;
}

std::vector<SceneTreeLogic::MatchItem> SceneTreeLogic::matchForest(const std::vector<int>& matches) const
{
    std::vector<MatchItem> out;
    const Tables t = tables();
    if (!t.topo || t.topo->nodes.empty())
        return out;
    const int count = t.topo->nodes.size();
    std::vector<char> isMatch(static_cast<std::size_t>(count), 0);
    for (int key : matches)
        if (key >= 0 && key < count)
            isMatch[static_cast<std::size_t>(key)] = 1;
    std::vector<char> seen(static_cast<std::size_t>(count), 0);
    struct Step
    {
        int key;
        int parent;
    };
    std::vector<Step> stack{{0, -1}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (step.key < 0 || step.key >= count || seen[static_cast<std::size_t>(step.key)])
            continue;
        seen[static_cast<std::size_t>(step.key)] = 1;
        int childParent = -1;
        if (isMatch[static_cast<std::size_t>(step.key)]) {
            out.push_back({step.key, step.parent});
            childParent = static_cast<int>(out.size()) - 1;
        }
        const auto& kids = children(step.key);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, childParent});
    }
    return out;
}

std::wstring SceneTreeLogic::missingFileText(int node, const std::wstring& notFound) const
{
    const auto ext = bvx::schema<bvxsg::SCExtFile>(m_link.document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_link.document);
    if (!ext || !info || node < 0 || node >= ext->nodeFile.size())
        return std::wstring();
    const int file = ext->nodeFile.getValue(node);
    if (file < 0 || file >= ext->files.size() || ext->files.getValue(file).path.empty())
        return std::wstring();
    const bvx::FilePath model(info->file());
    const bvx::FilePath missing(ext->files.getValue(file).path.c_str());
    return bvxapp::shortenStatusText(model.getDrive() + model.getDir() + missing.getFName() + missing.getExt() + notFound);
}

} // namespace bvxview
