#include "app/window/AnnotationLogic.h"

#include "app/window/PaneSupport.h"
#include "data/PMI.h"
#include "data/SCAnalytics.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/SelectionUtils.h"
#include "framework/HintCodes.h"
#include "framework/SchemaOf.h"
#include "rendermodel/SCMarkup.h"
#include "rendertools/MarkupUtils.h"

#include <algorithm>

namespace bvxview {

namespace {

constexpr int kSectionType = 17;

std::vector<bool>* pmiBits(const std::shared_ptr<bvxsg::SCSceneRT>& rt)
{
    return rt ? &rt->visibility.pmiVisible : nullptr;
}

void setBit(std::vector<bool>& bits, int key, bool value)
{
    if (key >= 0 && static_cast<std::size_t>(key) < bits.size())
        bits[static_cast<std::size_t>(key)] = value;
}

bool inList(const bvxsg::Container<int, int>& list, int key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

} // namespace

AnnotationLogic::Action AnnotationLogic::actionFor(short code)
{
    switch (code) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_FIT:
        return Action::Rebuild;
    case bvx::HINT_MODEL_VIEW_ADDED:
    case bvx::HINT_PMI_FROM_MARKUP:
    case bvx::HINT_PMI_CHANGED:
        return Action::RebuildExpanded;
    case bvx::HINT_VISIBILITY_CHANGED:
        return Action::DeselectRoot;
    case bvx::HINT_11:
    case bvx::HINT_ANIMATION_RESET:
        return Action::Repaint;
    case bvx::HINT_HOME_STATE:
        return Action::UpdateMarkups;
    case bvx::HINT_BEFORE_OPEN:
        return Action::Clear;
    default:
        return Action::Nothing;
    }
}

int AnnotationLogic::iconFor(int type)
{
    switch (type) {
    case 0: return 5;
    case 2: return 8;
    case 3: return 7;
    case 4: return 6;
    case 5: return 10;
    case 8: return 9;
    case 10: return 11;
    case 13: return 3;
    case 15: return 4;
    case 16: return 2;
    default: return 0;
    }
}

std::vector<int> AnnotationLogic::listed() const
{
    std::vector<int> out;
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    if (!pmi || !rt)
        return out;
    for (int key = 0; key < pmi->pmis.size(); ++key) {
        const auto& entry = pmi->pmis.getValue(key);
        if (!entry)
            continue;
        const int type = static_cast<int>(entry->type());
        if (type != kSectionType && type != -1)
            out.push_back(key);
    }
    return out;
}

std::wstring AnnotationLogic::name(int key) const
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    if (!pmi || key < 0 || key >= pmi->pmis.size() || !pmi->pmis.getValue(key))
        return std::wstring();
    return pmi->pmis.getValue(key)->name();
}

int AnnotationLogic::icon(int key) const
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    if (!pmi || key < 0 || key >= pmi->pmis.size() || !pmi->pmis.getValue(key))
        return 0;
    return iconFor(static_cast<int>(pmi->pmis.getValue(key)->type()));
}

CheckState AnnotationLogic::check(int key) const
{
    const auto* bits = pmiBits(bvx::schema<bvxsg::SCSceneRT>(m_link.document));
    if (!bits || key < 0 || static_cast<std::size_t>(key) >= bits->size())
        return CheckState::Shown;
    return (*bits)[static_cast<std::size_t>(key)] ? CheckState::Shown : CheckState::Hidden;
}

bool AnnotationLogic::isSelected(int key) const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    return rt && inList(rt->selection.pmis, key);
}

void AnnotationLogic::toggleVisibility(int key, bool checkedNow)
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    const auto markup = bvx::schema<bvxgl::SCMarkup>(m_link.document);
    if (!rt || !pmi)
        return;
    const bool value = !checkedNow;
    auto& bits = rt->visibility.pmiVisible;
    auto apply = [&](int p) {
        setBit(bits, p, value);
        if (markup && inList(pmi->pmiInts1, p))
            bvxglutils::MarkupUtils::updatePmiMarkup(markup, pmi, p, value);
    };
    if (key == kRoot) {
        std::fill(bits.begin(), bits.end(), value);
    } else {
        setBit(bits, key, value);
        // The owner of an entry stays in sight, also when the entry is hidden.
        if (key < pmi->pmiNode.size()) {
            const int node = pmi->pmiNode.getValue(key);
            setBit(rt->visibility.nodeVisible, node, true);
        }
        if (markup && inList(pmi->pmiInts1, key))
            bvxglutils::MarkupUtils::updatePmiMarkup(markup, pmi, key, value);
        const auto& selected = rt->selection.pmis;
        if (inList(selected, key) && selected.size() > 1)
            for (int other : selected)
                if (other != key)
                    apply(other);
    }
    sendHint(m_link, bvx::HINT_11);
}

void AnnotationLogic::click(int key, bool ctrl, bool shift, const std::vector<int>& shownOrder)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_link.document);
    if (!rt)
        return;
    if (!ctrl)
        rt->selection.clear();
    bvxsgutils::SelectionUtils::merge(rt);
    auto& list = rt->selection.pmis;
    int result = key;
    if (shift) {
        rt->selection.clear();
        const int lo = std::min(m_anchor, key);
        const int hi = std::max(m_anchor, key);
        for (int k : shownOrder) {
            if (k == kRoot || k < lo || k > hi)
                continue;
            list.insert(k);
            if (k == hi)
                break;
        }
        result = hi;
    } else {
        m_anchor = key;
        if (key != kRoot) {
            if (inList(list, key)) {
                bvxsg::Container<int, int> kept;
                for (int k : list)
                    if (k != key)
                        kept.insert(k);
                list = kept;
            } else {
                list.insert(key);
            }
        }
    }
    if (result != kRoot && topo)
        bvxsgutils::SelectionUtils::seperate(topo->nodeTree, pmi, rt, 3, true);
    sendHint(m_link, bvx::HINT_VISIBILITY_CHANGED);
}

void AnnotationLogic::selectAll(const std::vector<int>& shownOrder)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_link.document);
    if (!rt)
        return;
    rt->selection.clear();
    for (int k : shownOrder)
        if (k != kRoot)
            rt->selection.pmis.insert(k);
    if (topo)
        bvxsgutils::SelectionUtils::seperate(topo->nodeTree, pmi, rt, 3, true);
    sendHint(m_link, bvx::HINT_VISIBILITY_CHANGED);
}

bool AnnotationLogic::deleteSelectedMarkups()
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_link.document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    const auto markup = bvx::schema<bvxgl::SCMarkup>(m_link.document);
    if (!rt || !pmi || !markup || rt->selection.pmis.empty())
        return false;
    // Collect first: deleting a markup may change the map.
    std::vector<std::shared_ptr<bvxgl::MeasureRT>> records;
    for (int key : rt->selection.pmis) {
        const auto it = pmi->map1.find(key);
        if (it != pmi->map1.end() && it->second >= 0 &&
            static_cast<std::size_t>(it->second) < markup->markups.size())
            records.push_back(markup->markups[static_cast<std::size_t>(it->second)]);
    }
    if (records.empty())
        return false;
    for (const auto& record : records)
        bvxglutils::MarkupUtils::deleteMarkup(markup, pmi, record);
    sendHint(m_link, bvx::HINT_PMI_CHANGED);
    rt->selection.clear();
    return true;
}

void AnnotationLogic::updateMarkups()
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_link.document);
    const auto markup = bvx::schema<bvxgl::SCMarkup>(m_link.document);
    if (!pmi || !markup)
        return;
    for (int key : pmi->pmiInts1)
        bvxglutils::MarkupUtils::updatePmiMarkup(markup, pmi, key, false);
}

void AnnotationLogic::activated()
{
    if (const auto analytics = bvx::schema<bvxsg::SCAnalytics>(m_link.document))
        analytics->addEvent(L"annotationstab");
}

} // namespace bvxview
