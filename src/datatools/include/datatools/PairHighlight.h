#pragma once
// Passes every row except those of a given list (the rows being highlighted).
#include <vector>

#include "data/IPairFunctor.h"
#include "datatools/datatools_export.h"

namespace bvxsgutils {

class DATATOOLS_API PairHighlight : public bvxsg::IPairFunctor
{
public:
    PairHighlight();
    PairHighlight(const PairHighlight&) = default;
    PairHighlight& operator=(const PairHighlight&) = default;
    ~PairHighlight() override;

    void setPairs(const std::vector<int>& pairs);
    bool apply(const int& row) const override;

private:
    // The rows, sorted, so that the draw and pick loops test a row in logarithmic time.
    std::vector<int> m_sorted;
};

} // namespace bvxsgutils
