#pragma once
// A large synthetic assembly for the population and movement benchmarks: a root over
// kGroups assemblies of kPartsPerGroup parts (100k nodes), every node with a set transform,
// every part drawing kMeshesPerPart meshes (500k mesh rows) in one of kMaterials materials,
// half of the parts with an edge polyline.
#include "data/Materials.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Transform.h"
#include "datatools/DataTools.h"
#include "math/MatrixUtils.h"
#include "testsupport/TestDocument.h"

namespace benchdata {

constexpr int kGroups = 100;
constexpr int kPartsPerGroup = 999;
constexpr int kMeshesPerPart = 5;
constexpr int kMaterials = 64;

inline int addNode(bvxtest::TestDocument& d, int parent, float x, float y, float z)
{
    bvxsg::SCSceneTopo& topo = *d.topo;
    const int node = topo.nodes.insert(bvxsg::Node());
    if (parent >= 0)
        topo.nodeTree.addChild(parent, node);
    bvxsg::Transform t;
    t.matrix = bvxmath::MatrixUtils::createTranslation(bvxmath::Tuple<float, 3>(x, y, z));
    t.isSet = true;
    topo.nodeTransform.insert(node, d.res->transforms.insert(t), -1);
    return node;
}

// The document in the buffer form; no geometry buffers (population reads keys only).
inline bvxtest::TestDocument makeLargeAssembly()
{
    bvxtest::TestDocument d = bvxtest::makeEmptyDocument(false);
    bvxsg::SCSceneRes& res = *d.res;
    bvxsg::SCSceneTopo& topo = *d.topo;
    for (int m = 0; m < kMaterials; ++m) {
        bvxsg::MMaterial material;
        material.diffuse = bvxmath::Tuple<float, 4>(m / float(kMaterials), 0.5f, 0.5f,
                                                    m % 8 == 0 ? 0.5f : 1.0f);
        res.meshMaterials.insert(material);
    }
    res.polylineMaterials.insert(bvxsg::PLMaterial());

    const int root = addNode(d, -1, 0, 0, 0);
    int mesh = 0;
    int polyline = 0;
    for (int g = 0; g < kGroups; ++g) {
        const int group = addNode(d, root, float(g), 0, 0);
        for (int p = 0; p < kPartsPerGroup; ++p) {
            const int part = addNode(d, group, 0, float(p), 0);
            for (int k = 0; k < kMeshesPerPart; ++k, ++mesh) {
                res.meshPrimitives.insert(bvxsg::PrimitiveInfo());
                res.meshMaterial.insert(mesh, (mesh * 7) % kMaterials, -1);
                topo.nodeMeshes.addChild(part, mesh);
            }
            if (p % 2 == 0) {
                res.polylinePrimitives.insert(bvxsg::PrimitiveInfo());
                res.polylineMaterial.insert(polyline, 0, -1);
                topo.nodePolylines.addChild(part, polyline++);
            }
        }
    }
    d.resizeAll();
    return d;
}

inline void populate(bvxtest::TestDocument& d)
{
    bvxsgutils::DataTools::populateRuntime(d.res, d.topo, d.pmi, d.rt, 0, -1);
}

} // namespace benchdata
