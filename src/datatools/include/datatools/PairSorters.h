#pragma once
// Orderings of runtime row indices for the draw-order lists: by appearance or material, then
// by node. Mesh rows of opaque appearances come before those of transparent ones. The sorters
// read the columns through positions taken at construction: build them after population and
// do not grow the columns while they are used.
#include <memory>
#include <vector>

#include "datatools/datatools_export.h"

namespace bvxsg {
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API MeshPairSorter
{
public:
    explicit MeshPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime);
    bool operator()(const int& a, const int& b) const;

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    std::vector<int>::const_iterator m_appearance;
    std::vector<int>::const_iterator m_node;
    std::vector<int>::const_iterator m_transparent;
};

// Material first, then node: one class serves the polyline, text and point rows, which differ
// only in the columns they read.
class DATATOOLS_API MaterialPairSorter
{
public:
    bool operator()(const int& a, const int& b) const
    {
        const int ma = m_material[a];
        const int mb = m_material[b];
        if (ma != mb)
            return ma < mb;
        return m_node[a] < m_node[b];
    }

protected:
    MaterialPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime,
                       std::vector<int>::const_iterator material,
                       std::vector<int>::const_iterator node);

    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    std::vector<int>::const_iterator m_material;
    std::vector<int>::const_iterator m_node;
};

class DATATOOLS_API PolylinePairSorter : public MaterialPairSorter
{
public:
    explicit PolylinePairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime);
};

class DATATOOLS_API TextPairSorter : public MaterialPairSorter
{
public:
    explicit TextPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime);
};

class DATATOOLS_API VertexPairSorter : public MaterialPairSorter
{
public:
    explicit VertexPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime);
};

} // namespace bvxsgutils
