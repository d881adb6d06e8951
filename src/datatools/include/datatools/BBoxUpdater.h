#pragma once
// Recomputes the stored boxes of the nodes of a walked subtree bottom-up from their children.
// A stored box that is already valid is never overwritten.
#include <vector>

#include "data/BBox.h"
#include "datatools/Traverser.h"

namespace bvxsg {
template <typename K, typename T> class Container;
}

namespace bvxsgutils {

class DATATOOLS_API BBoxUpdater : public Traverser
{
public:
    BBoxUpdater(bvxsg::Container<int, bvxsg::BBox>& boxes, bvxsg::Container<int, int>& nodeBox);
    BBoxUpdater(const BBoxUpdater& other);
    ~BBoxUpdater() override;

    void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    void post(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    bool useWorldTransf() override;

private:
    BBoxUpdater& operator=(const BBoxUpdater&) = delete;
    bvxsg::BBox ownBox(int key) const;

    std::vector<bvxsg::BBox> m_stack;
    bvxsg::Container<int, bvxsg::BBox>& m_boxes;
    bvxsg::Container<int, int>& m_nodeBox;
};

} // namespace bvxsgutils
