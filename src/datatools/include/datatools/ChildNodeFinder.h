#pragma once
// Collects the keys of a subtree in pre-order into the caller's vector.
#include <vector>

#include "datatools/Visitor.h"

namespace bvxsgutils {

class DATATOOLS_API ChildNodeFinder : public Visitor
{
public:
    ChildNodeFinder(std::vector<int>& result, int start, bool includeStart);
    bool pre(const int& key) override;

private:
    std::vector<int>& m_result;
    int m_start;
    bool m_includeStart;
};

} // namespace bvxsgutils
