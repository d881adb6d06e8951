/*
 * Row predicates that decide from the runtime's visibility bits whether a row takes part in an
 * operation. Each apply looks up the row's keys in its record's columns and tests them against the
 * matching bit vectors, and one failing test rejects the row. The classes differ in which tests
 * they run: the variants for picking may leave out tests that their pair counterparts make. All of
 * them read the shared runtime at the time of the call, so a changed bit takes effect at the next
 * apply without any update here.
 */
#include "datatools/PairVisibility.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/KeyLookup.h"

namespace bvxsgutils {

namespace {

// A key passes a bit vector when it lies outside it or its bit is set.
inline bool passes(const std::vector<bool>& bits, int key)
{
    // With bits {1, 0}, key 0 passes, key 1 fails and key 5 passes. An empty vector therefore
    // hides nothing.
    return !keys::inside(bits, key) || bits[key];
}

inline int keyOf(const bvxsg::Container<int, int>& column, int row)
{
    return keys::valueOr(column, row);
}

// Node and PMI of a row: the first two tests of every row predicate.
template <typename Record>
bool nodeAndPmiPass(const Record& r, const bvxsg::VisibilityRT& v, int row)
{
    // Relies on rowKeys1 being the node and rowKeys2 the PMI, so a record with another layout must
    // not be passed here.
    return passes(v.nodeVisible, keyOf(r.rowKeys1, row)) &&
           passes(v.pmiVisible, keyOf(r.rowKeys2, row));
}

} // namespace

PairVisibility::PairVisibility(std::shared_ptr<bvxsg::SCPmi> pmi, RuntimeRef runtime) :
    m_pmi(std::move(pmi)), m_runtime(std::move(runtime))
{
}

PairVisibility::~PairVisibility() = default;

// Constructor and destructor of the predicates that need nothing beyond the base.
// PolylinePairVisibility is written out below because it also takes the topology.
#define BVX_PAIR_VISIBILITY_SPECIALS(Name)                                                                   \
    Name::Name(std::shared_ptr<bvxsg::SCPmi> pmi, RuntimeRef runtime) :                                      \
        PairVisibility(std::move(pmi), std::move(runtime))                                                   \
    { }                                                                                                      \
    Name::~Name() = default;

BVX_PAIR_VISIBILITY_SPECIALS(MeshPairVisibility)
BVX_PAIR_VISIBILITY_SPECIALS(MeshPickVisibility)
BVX_PAIR_VISIBILITY_SPECIALS(WireframeMeshPickVisibility)
BVX_PAIR_VISIBILITY_SPECIALS(ClipProfileCreator)
BVX_PAIR_VISIBILITY_SPECIALS(PolylinePickVisibility)
BVX_PAIR_VISIBILITY_SPECIALS(TextPairVisibility)
BVX_PAIR_VISIBILITY_SPECIALS(TextPickVisibility)
BVX_PAIR_VISIBILITY_SPECIALS(VertexPairVisibility)
BVX_PAIR_VISIBILITY_SPECIALS(VertexPickVisibility)

#undef BVX_PAIR_VISIBILITY_SPECIALS

namespace {

// Shared by MeshPairVisibility and MeshPickVisibility, so a change here alters both in step.
bool meshRowPasses(const bvxsg::SCSceneRT& rt, int row)
{
    const bvxsg::MeshRT& r = rt.mesh;
    const bvxsg::VisibilityRT& v = rt.visibility;
    if (!nodeAndPmiPass(r, v, row))
        return false;
    const int face = keyOf(r.rowKeys3, row);
    // A face bit, where there is one, decides instead of the mesh bit: a row with a set face bit
    // goes on even if its mesh bit is clear. The mesh, the second member of the row pair, is asked
    // only when the face has no bit.
    if (keys::inside(v.faceVisible, face)) {
        if (!v.faceVisible[face])
            return false;
    } else if (keys::inside(r.rows, row) && !passes(v.meshVisible, r.rows.getValue(row).second)) {
        return false;
    }
    return passes(v.surfaceVisible, keyOf(r.rowKeys4, row));
}

} // namespace

bool MeshPairVisibility::apply(const int& row) const
{
    return meshRowPasses(*m_runtime, row);
}

bool MeshPickVisibility::apply(const int& row) const
{
    return meshRowPasses(*m_runtime, row);
}

// Face and mesh bits are left out, so a row that meshRowPasses rejects for a hidden face can still
// pass here.
bool WireframeMeshPickVisibility::apply(const int& row) const
{
    const bvxsg::MeshRT& r = m_runtime->mesh;
    const bvxsg::VisibilityRT& v = m_runtime->visibility;
    return nodeAndPmiPass(r, v, row) && passes(v.surfaceVisible, keyOf(r.rowKeys4, row));
}

bool ClipProfileCreator::apply(const int& row) const
{
    const bvxsg::MeshRT& r = m_runtime->mesh;
    if (!nodeAndPmiPass(r, m_runtime->visibility, row))
        return false;
    const int pmi = keyOf(r.rowKeys2, row);
    // Rows whose PMI has meshes of its own are kept out of the profile. With a null m_pmi no row
    // is rejected on this ground.
    return !(m_pmi && !keys::listOf(m_pmi->pmiMeshes, pmi).empty());
}

// Makes no edge test, unlike PolylinePairVisibility.
bool PolylinePickVisibility::apply(const int& row) const
{
    const bvxsg::PolylineRT& r = m_runtime->polyline;
    const bvxsg::VisibilityRT& v = m_runtime->visibility;
    return nodeAndPmiPass(r, v, row) && passes(v.curveVisible, keyOf(r.rowKeys4, row));
}

bool TextPairVisibility::apply(const int& row) const
{
    return nodeAndPmiPass(m_runtime->text, m_runtime->visibility, row);
}

bool TextPickVisibility::apply(const int& row) const
{
    return nodeAndPmiPass(m_runtime->text, m_runtime->visibility, row);
}

bool VertexPairVisibility::apply(const int& row) const
{
    // In this record rowKeys2 is the vertex key, not a PMI, which is why nodeAndPmiPass is not
    // used.
    const bvxsg::VertexRT& r = m_runtime->vertex;
    const bvxsg::VisibilityRT& v = m_runtime->visibility;
    return passes(v.nodeVisible, keyOf(r.rowKeys1, row)) &&
           passes(v.vertexVisible, keyOf(r.rowKeys2, row));
}

bool VertexPickVisibility::apply(const int& row) const
{
    return passes(m_runtime->visibility.nodeVisible, keyOf(m_runtime->vertex.rowKeys1, row));
}

PolylinePairVisibility::PolylinePairVisibility(std::shared_ptr<bvxsg::SCPmi> pmi, RuntimeRef runtime,
                                               std::shared_ptr<bvxsg::SCSceneTopo> topo) :
    PairVisibility(std::move(pmi), std::move(runtime)),
    m_topo(std::move(topo))
{
}

PolylinePairVisibility::~PolylinePairVisibility() = default;

bool PolylinePairVisibility::apply(const int& row) const
{
    const bvxsg::PolylineRT& r = m_runtime->polyline;
    const bvxsg::VisibilityRT& v = m_runtime->visibility;
    if (!nodeAndPmiPass(r, v, row) || !passes(v.curveVisible, keyOf(r.rowKeys4, row)))
        return false;
    const int edge = keyOf(r.rowKeys3, row);
    // An edge without a bit counts as visible, the same rule as in passes.
    if (!keys::inside(v.edgeVisible, edge))
        return true;
    // The edge bit is honoured only for an edge that borders a face or a row that belongs to a
    // PMI. Any other edge that has a bit is rejected, even when the bit is set; with a null m_topo
    // only the PMI key can save it.
    const bool hasFace = m_topo && !keys::listOf(m_topo->edgeFaces, edge).empty();
    if (hasFace || keyOf(r.rowKeys2, row) >= 0)
        return v.edgeVisible[edge];
    return false;
}

} // namespace bvxsgutils
