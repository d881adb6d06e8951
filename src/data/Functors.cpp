#include "data/IActionFunctor.h"
#include "data/IClipProfiler.h"
#include "data/IPairFunctor.h"
#include "data/IPairVisitor.h"
#include "data/PairFunctorHelper.h"

#include <algorithm>

namespace bvxsg {

IPairFunctor::~IPairFunctor() = default;
IPairVisitor::~IPairVisitor() = default;
IActionFunctor::~IActionFunctor() = default;
IClipProfiler::~IClipProfiler() = default;
PairFunctorHelper::~PairFunctorHelper() = default;

bool PairFunctorHelper::apply(const int& key) const
{
    for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
        if (!(*it)->apply(key))
            return false;
    }
    return true;
}

void PairFunctorHelper::push_front(std::shared_ptr<IPairFunctor> f)
{
    if (!f)
        return;
    if (std::find(m_chain.begin(), m_chain.end(), f) != m_chain.end())
        return;
    m_chain.push_back(std::move(f));
}

void PairFunctorHelper::pop_front(std::shared_ptr<IPairFunctor> f)
{
    if (!f)
        return;
    const auto it = std::find(m_chain.begin(), m_chain.end(), f);
    if (it != m_chain.end())
        m_chain.erase(it);
}

void PairFunctorHelper::clear()
{
    m_chain.clear();
}

void PairFunctorHelper::copyFrom(const PairFunctorHelper& other)
{
    if (&other == this) {
        const std::vector<std::shared_ptr<IPairFunctor>> copy(m_chain);
        m_chain.insert(m_chain.end(), copy.begin(), copy.end());
        return;
    }
    m_chain.insert(m_chain.end(), other.m_chain.begin(), other.m_chain.end());
}

void PairFunctorHelper::copyTo(PairFunctorHelper& other) const
{
    other.copyFrom(*this);
}

} // namespace bvxsg
