// Predicates that drop the rows of parts too small to matter while the camera moves.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/IPairFunctor.h"

#include <memory>

namespace bvxsg {
class SCSceneRT;
}

namespace bvxglutils {

// A row passes when its node is larger than the threshold (nodeSize, half the node's world
// box diagonal). Rows without a node, or with a node the sizes do not cover, always pass.
class RENDERTOOLS_API SizeCuller : public bvxsg::IPairFunctor
{
public:
    explicit SizeCuller(const std::shared_ptr<bvxsg::SCSceneRT>& rt);
    SizeCuller(const SizeCuller&);
    SizeCuller& operator=(const SizeCuller&);
    ~SizeCuller() override;

    bool apply(const int& key) const override = 0;

    void setValue(const float& value) { m_value = value; }

protected:
    // True when the node passes (is drawn).
    bool isNodeCulled(const int& node) const;

    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    float m_value;
};

class RENDERTOOLS_API MeshPairSizeCuller : public SizeCuller
{
public:
    explicit MeshPairSizeCuller(const std::shared_ptr<bvxsg::SCSceneRT>& rt);
    MeshPairSizeCuller(const MeshPairSizeCuller&);
    MeshPairSizeCuller& operator=(const MeshPairSizeCuller&);
    ~MeshPairSizeCuller() override;
    bool apply(const int& key) const override;
};

class RENDERTOOLS_API PolylinePairSizeCuller : public SizeCuller
{
public:
    explicit PolylinePairSizeCuller(const std::shared_ptr<bvxsg::SCSceneRT>& rt);
    PolylinePairSizeCuller(const PolylinePairSizeCuller&);
    PolylinePairSizeCuller& operator=(const PolylinePairSizeCuller&);
    ~PolylinePairSizeCuller() override;
    bool apply(const int& key) const override;
};

class RENDERTOOLS_API VertexPairSizeCuller : public SizeCuller
{
public:
    explicit VertexPairSizeCuller(const std::shared_ptr<bvxsg::SCSceneRT>& rt);
    VertexPairSizeCuller(const VertexPairSizeCuller&);
    VertexPairSizeCuller& operator=(const VertexPairSizeCuller&);
    ~VertexPairSizeCuller() override;
    bool apply(const int& key) const override;
};

} // namespace bvxglutils
