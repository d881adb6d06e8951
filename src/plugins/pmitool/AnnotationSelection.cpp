#include "AnnotationSelection.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/SelectionUtils.h"
#include "rendermodel/SCMarkup.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/PmiColumns.h"

#include <algorithm>
#include <cstddef>

namespace bvxpmi {

namespace {

void separate(const SelectionSchemas& s, unsigned char mask)
{
    std::shared_ptr<bvxsg::SCSceneRT> rt = s.runtime;
    static const bvxsg::Hierarchy noTree;
    bvxsgutils::SelectionUtils::seperate(s.topo ? s.topo->nodeTree : noTree, s.pmi, rt, mask, true);
}

} // namespace

std::vector<int> pmiRange(const std::vector<int>& listed, int anchor, int clicked)
{
    std::vector<int> out;
    auto it = std::find_if(listed.begin(), listed.end(), [&](int k) { return k == anchor || k == clicked; });
    if (it == listed.end())
        return out;
    const int other = *it == anchor ? clicked : anchor;
    out.push_back(*it);
    if (other == *it)
        return out;
    for (++it; it != listed.end(); ++it) {
        out.push_back(*it);
        if (*it == other)
            break;
    }
    return out;
}

bool labelClick(const SelectionSchemas& s, const std::vector<int>& listed, int key, bool ctrl, bool shift,
                int& anchor)
{
    if (!s.runtime)
        return false;
    bvxsg::SelectionRT& selection = s.runtime->selection;
    if (!ctrl)
        selection.clear();
    std::shared_ptr<bvxsg::SCSceneRT> rt = s.runtime;
    bvxsgutils::SelectionUtils::merge(rt);
    auto& pmis = selection.pmis;
    if (shift) {
        selection.clear();
        for (int k : pmiRange(listed, anchor, key))
            pmis.insert(k);
    } else {
        anchor = key;
        std::vector<int> kept;
        for (int k : pmis)
            if (k != key)
                kept.push_back(k);
        const bool was = int(kept.size()) != pmis.size();
        pmis.clear();
        for (int k : kept)
            pmis.insert(k);
        if (!was)
            pmis.insert(key);
    }
    separate(s, 0x7F);
    return true;
}

bool selectAll(const SelectionSchemas& s, const std::vector<int>& listed)
{
    if (!s.runtime)
        return false;
    s.runtime->selection.clear();
    for (int k : listed)
        s.runtime->selection.pmis.insert(k);
    separate(s, 3);
    return true;
}

bool deleteSelectedMarkups(const SelectionSchemas& s)
{
    if (!s.runtime || !s.pmi || !s.markup || s.runtime->selection.pmis.empty())
        return false;
    // The markups first, by their index now: each deletion renumbers the later ones.
    const std::map<int, std::int32_t>& index = bvxglutils::pmicolumns::markupIndex(*s.pmi);
    std::vector<std::shared_ptr<bvxgl::MeasureRT>> doomed;
    for (int k : s.runtime->selection.pmis) {
        const auto it = index.find(k);
        if (it != index.end() && it->second >= 0 && std::size_t(it->second) < s.markup->markups.size() &&
            s.markup->markups[std::size_t(it->second)] &&
            std::find(doomed.begin(), doomed.end(), s.markup->markups[std::size_t(it->second)]) == doomed.end())
            doomed.push_back(s.markup->markups[std::size_t(it->second)]);
    }
    bool deleted = false;
    for (const auto& m : doomed)
        deleted = bvxglutils::MarkupUtils::deleteMarkup(s.markup, s.pmi, m) || deleted;
    if (!deleted)
        return false;
    // Nothing deleted stays drawn apart.
    std::shared_ptr<bvxsg::SCSceneRT> rt = s.runtime;
    bvxsgutils::SelectionUtils::merge(rt);
    s.runtime->selection.clear();
    return true;
}

} // namespace bvxpmi
