/*
 * Rejects the rows of a given list and passes all others, searching a sorted copy so that each
 * test is a binary search.
 */
#include "datatools/PairHighlight.h"

#include <algorithm>

namespace bvxsgutils {

PairHighlight::PairHighlight() = default;
PairHighlight::~PairHighlight() = default;

void PairHighlight::setPairs(const std::vector<int>& pairs)
{
    m_sorted = pairs;
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool PairHighlight::apply(const int& row) const
{
    return !std::binary_search(m_sorted.begin(), m_sorted.end(), row);
}

} // namespace bvxsgutils
