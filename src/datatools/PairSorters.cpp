/*
 * Comparators that order row numbers by their appearance or material and node columns in the
 * runtime. They hold iterators into those columns, so the columns must not be resized while a
 * comparator is in use; the shared pointer keeps only the runtime itself alive.
 */
#include "datatools/PairSorters.h"

#include "data/SCSceneRT.h"

namespace bvxsgutils {

// The iterators are taken through m_runtime because the parameter has already been moved from.
MeshPairSorter::MeshPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : m_runtime(std::move(runtime)), m_appearance(m_runtime->mesh.rowKeys5.begin()),
      m_node(m_runtime->mesh.rowKeys1.begin()),
      m_transparent(m_runtime->appearance.transparent.begin())
{
}

bool MeshPairSorter::operator()(const int& a, const int& b) const
{
    const int appearanceA = m_appearance[a];
    const int appearanceB = m_appearance[b];
    if (appearanceA == appearanceB)
        return m_node[a] < m_node[b];
    // Only bit 0 counts, and it outranks the key: appearance 7 with the bit clear sorts before
    // appearance 2 with it set.
    const int ta = m_transparent[appearanceA] & 1;
    const int tb = m_transparent[appearanceB] & 1;
    if (ta != tb)
        return ta == 0;
    return appearanceA < appearanceB;
}

MaterialPairSorter::MaterialPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime,
                                       std::vector<int>::const_iterator material,
                                       std::vector<int>::const_iterator node)
    : m_runtime(std::move(runtime)), m_material(material), m_node(node)
{
}

// runtime is copied into the base, not moved, because the other arguments read it too and their
// evaluation order is unspecified.
PolylinePairSorter::PolylinePairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : MaterialPairSorter(runtime, runtime->polyline.rowKeys5.begin(),
                         runtime->polyline.rowKeys1.begin())
{
}

TextPairSorter::TextPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : MaterialPairSorter(runtime, runtime->text.rowKeys4.begin(), runtime->text.rowKeys1.begin())
{
}

VertexPairSorter::VertexPairSorter(std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : MaterialPairSorter(runtime, runtime->vertex.rowKeys4.begin(),
                         runtime->vertex.rowKeys1.begin())
{
}

} // namespace bvxsgutils
