#pragma once
// Visibility and pick predicates over runtime row indices: a row passes when the entity keys
// that population wrote for it pass the visibility bit vectors (a key outside a bit vector,
// -1 included, passes).
#include <memory>

#include "data/IPairFunctor.h"
#include "datatools/RuntimeRef.h"
#include "datatools/datatools_export.h"

namespace bvxsg {
class SCPmi;
class SCSceneRT;
class SCSceneTopo;
}

namespace bvxsgutils {

class DATATOOLS_API PairVisibility : public bvxsg::IPairFunctor
{
public:
    PairVisibility(std::shared_ptr<bvxsg::SCPmi> pmi, RuntimeRef runtime);
    PairVisibility(const PairVisibility&) = default;
    PairVisibility& operator=(const PairVisibility&) = default;
    ~PairVisibility() override;

protected:
    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    RuntimeRef m_runtime;
};

#define BVX_PAIR_VISIBILITY(Name)                                                                            \
    class DATATOOLS_API Name : public PairVisibility {                                                       \
    public:                                                                                                  \
        Name(std::shared_ptr<bvxsg::SCPmi> pmi, RuntimeRef runtime);                                         \
        Name(const Name&) = default;                                                                         \
        Name& operator=(const Name&) = default;                                                              \
        ~Name() override;                                                                                    \
        bool apply(const int& row) const override;                                                           \
    };

// Mesh rows: node, PMI, face (or, without a known face, the mesh), surface.
BVX_PAIR_VISIBILITY(MeshPairVisibility)
BVX_PAIR_VISIBILITY(MeshPickVisibility)
// Mesh rows: node, PMI, surface.
BVX_PAIR_VISIBILITY(WireframeMeshPickVisibility)
// Mesh rows that go into a section profile: node, PMI, and no PMI that is drawn by meshes.
BVX_PAIR_VISIBILITY(ClipProfileCreator)
// Polyline rows: node, PMI, curve.
BVX_PAIR_VISIBILITY(PolylinePickVisibility)
// Text rows: node, PMI.
BVX_PAIR_VISIBILITY(TextPairVisibility)
BVX_PAIR_VISIBILITY(TextPickVisibility)
// Point rows: node and point (VertexPairVisibility), node only (VertexPickVisibility).
BVX_PAIR_VISIBILITY(VertexPairVisibility)
BVX_PAIR_VISIBILITY(VertexPickVisibility)

#undef BVX_PAIR_VISIBILITY

// Polyline rows: node, PMI, curve and edge. An edge row passes only when its edge bit is set,
// and a model edge that bounds no face and belongs to no PMI never passes.
class DATATOOLS_API PolylinePairVisibility : public PairVisibility
{
public:
    PolylinePairVisibility(std::shared_ptr<bvxsg::SCPmi> pmi, RuntimeRef runtime,
                           std::shared_ptr<bvxsg::SCSceneTopo> topo);
    PolylinePairVisibility(const PolylinePairVisibility&) = default;
    PolylinePairVisibility& operator=(const PolylinePairVisibility&) = default;
    ~PolylinePairVisibility() override;
    bool apply(const int& row) const override;

private:
    std::shared_ptr<bvxsg::SCSceneTopo> m_topo;
};

} // namespace bvxsgutils
