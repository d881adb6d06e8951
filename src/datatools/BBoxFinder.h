#pragma once
// Collects the box of a walked subtree in the coordinates of the start node's parent, from
// the stored node boxes and, on request, the boxes of the nodes' PMI; optionally only for
// visible nodes and PMI.
#include <memory>

#include "data/BBox.h"
#include "datatools/Traverser.h"

namespace bvxsg {
template <typename K, typename T> class Container;
class Hierarchy;
class VisibilityRT;
class SCPmi;
}

namespace bvxsgutils {

class DATATOOLS_API BBoxFinder : public Traverser
{
public:
    BBoxFinder(bool includePmi, bool visibleOnly, const bvxsg::Hierarchy& tree,
               const bvxsg::VisibilityRT& visibility,
               const bvxsg::Container<int, bvxsg::BBox>& boxes,
               const bvxsg::Container<int, int>& nodeBox, std::shared_ptr<bvxsg::SCPmi> pmi,
               const bvxsg::Hierarchy& nodeFaces);
    BBoxFinder(const BBoxFinder& other);
    ~BBoxFinder() override;

    void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    void post(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    bool useWorldTransf() override;

    const bvxsg::BBox& get() const { return m_box; }

private:
    BBoxFinder& operator=(const BBoxFinder&) = delete;

    bvxsg::BBox m_box;
    bool m_includePmi;
    bool m_visibleOnly;
    const bvxsg::VisibilityRT& m_visibility;
    const bvxsg::Container<int, bvxsg::BBox>& m_boxes;
    const bvxsg::Container<int, int>& m_nodeBox;
    const bvxsg::Hierarchy& m_tree;
    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    const bvxsg::Hierarchy& m_nodeFaces;
};

} // namespace bvxsgutils
