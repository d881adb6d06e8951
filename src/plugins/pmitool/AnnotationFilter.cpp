#include "AnnotationFilter.h"

#include "data/PMI.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/PmiColumns.h"

#include <algorithm>
#include <cstddef>

namespace bvxpmi {

int filterCategoryOf(int type)
{
    switch (type) {
    case 0:
    case 1:
        return F_NOTE;
    case 3:
        return F_DIMENSION;
    case 13:
    case 15:
    case 16:
        return F_REF_ENTITIES;
    case 4:
    case 5:
    case 8:
    case 10:
        return F_GDNT;
    default:
        return F_OTHERS;
    }
}

void AnnotationFilter::classify(const bvxsg::SCPmi& pmi)
{
    for (int k = 0; k < pmi.pmis.size(); ++k)
        if (const auto& p = pmi.pmis.getValue(k))
            m_lists[filterCategoryOf(int(p->type()))].push_back(k);
}

void AnnotationFilter::clearLists()
{
    for (auto& l : m_lists)
        l.clear();
}

void AnnotationFilter::setAllChecks(bool value)
{
    std::fill(std::begin(m_checks), std::end(m_checks), value);
}

bool AnnotationFilter::toggle(int category, const FilterSchemas& s)
{
    m_checks[category] = !m_checks[category];
    return applyCategory(category, m_checks[category], s);
}

void showMarkups(const std::shared_ptr<bvxgl::SCMarkup>& markup, const std::shared_ptr<bvxsg::SCPmi>& pmi,
                 const std::vector<int>& keys, bool visible)
{
    if (!markup || !pmi)
        return;
    const auto& markups = bvxglutils::pmicolumns::markupKeys(*pmi);
    for (int k : keys)
        if (std::find(markups.begin(), markups.end(), k) != markups.end())
            bvxglutils::MarkupUtils::updatePmiMarkup(markup, pmi, k, visible);
}

bool AnnotationFilter::applyCategory(int category, bool visible, const FilterSchemas& s)
{
    const std::vector<int>& list = m_lists[category];
    if (list.empty() || !s.runtime || !s.pmi)
        return false;
    std::vector<bool>& bits = s.runtime->visibility.pmiVisible;
    std::vector<int> changed;
    for (int k : list) {
        if (k < 0 || std::size_t(k) >= bits.size())
            continue;
        bits[std::size_t(k)] = visible;
        changed.push_back(k);
    }
    showMarkups(s.markup, s.pmi, changed, visible);
    m_skipHint = true;
    return true;
}

void AnnotationFilter::syncCheck(int category, const bvxsg::SCSceneRT* runtime)
{
    const std::vector<int>& list = m_lists[category];
    if (list.empty()) {
        m_checks[category] = false;
        return;
    }
    if (!runtime)
        return;
    const std::vector<bool>& bits = runtime->visibility.pmiVisible;
    const bool some = std::any_of(list.begin(), list.end(), [&](int k) {
        return k >= 0 && std::size_t(k) < bits.size() && bits[std::size_t(k)] == m_checks[category];
    });
    if (!some)
        m_checks[category] = !m_checks[category];
}

void AnnotationFilter::syncAllChecks(const bvxsg::SCSceneRT* runtime)
{
    for (int c : {F_NOTE, F_DIMENSION, F_REF_ENTITIES, F_GDNT, F_OTHERS})
        syncCheck(c, runtime);
}

AnnotationFilter::Reaction AnnotationFilter::onHint(int code, const FilterSchemas& s)
{
    Reaction r;
    switch (code) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_FIT:
        reset();
        r.close = true;
        if (s.pmi)
            classify(*s.pmi);
        break;
    case bvx::HINT_BEFORE_OPEN:
        clearLists();
        reset();
        r.close = true;
        break;
    case bvx::HINT_PMI_FROM_MARKUP:
        if (s.pmi)
            classify(*s.pmi);
        syncAllChecks(s.runtime.get());
        break;
    case bvx::HINT_11:
        if (m_skipHint) {
            m_skipHint = false;
            break;
        }
        m_checks[F_REF_ENTITIES] = false;
        syncAllChecks(s.runtime.get());
        break;
    case bvx::HINT_VISIBILITY_CHANGED:
        // The sectioning tool waited for a picked reference plane: once something is picked,
        // the reference entities are hidden again.
        if (s.clipping && s.clipping->fifthFlag && s.runtime && !s.runtime->selection.meshRows.empty()) {
            r.sendHint11 = applyCategory(F_REF_ENTITIES, false, s);
            if (m_checks[F_REF_ENTITIES])
                syncCheck(F_REF_ENTITIES, s.runtime.get());
            s.clipping->fifthFlag = false;
        }
        break;
    default:
        break;
    }
    return r;
}

} // namespace bvxpmi
