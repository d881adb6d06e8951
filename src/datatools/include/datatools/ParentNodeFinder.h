#pragma once
// Finds the path from the start key of a visit down to a target key: the keys from the start
// to the target's parent, followed by the target when asked for. The caller's vector is not
// cleared; when the target is absent it is left as it was.
#include <vector>

#include "datatools/Visitor.h"

namespace bvxsgutils {

class DATATOOLS_API ParentNodeFinder : public Visitor
{
public:
    ParentNodeFinder(std::vector<int>& path, int target, bool includeTarget);
    bool pre(const int& key) override;
    bool post(const int& key) override;

private:
    std::vector<int>& m_path;
    int m_target;
    bool m_includeTarget;
};

} // namespace bvxsgutils
