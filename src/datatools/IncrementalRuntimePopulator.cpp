#include "datatools/IncrementalRuntimePopulator.h"

#include "data/Materials.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/KeyLookup.h"
#include "datatools/MaterialUtils.h"

namespace bvxsgutils {

using keys::listOf;
using keys::valueOr;

namespace {

int totalLength(const bvxsg::Hierarchy& tree)
{
    long long total = 0;
    for (const std::vector<int>& list : tree)
        total += static_cast<long long>(list.size());
    return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
}

} // namespace

IncrementalRuntimePopulator::IncrementalRuntimePopulator(
    const int& start, const int&, const std::shared_ptr<bvxsg::SCScene>& scene,
    const std::shared_ptr<bvxsg::SCSceneTopo>& topo, const std::shared_ptr<bvxsg::SCPmi>& pmi,
    std::shared_ptr<bvxsg::SCSceneRT> runtime, const std::vector<int>& path)
    : RuntimePopulator(scene, topo, pmi, std::move(runtime))
{
    prepare(start, path);
}

IncrementalRuntimePopulator::IncrementalRuntimePopulator(
    const int& start, const int&, const std::shared_ptr<bvxsg::SCSceneRes>& scene,
    const std::shared_ptr<bvxsg::SCSceneTopo>& topo, const std::shared_ptr<bvxsg::SCPmi>& pmi,
    std::shared_ptr<bvxsg::SCSceneRT> runtime, const std::vector<int>& path)
    : RuntimePopulator(scene, topo, pmi, std::move(runtime))
{
    prepare(start, path);
}

IncrementalRuntimePopulator::IncrementalRuntimePopulator(
    const IncrementalRuntimePopulator& other) = default;

IncrementalRuntimePopulator::~IncrementalRuntimePopulator() = default;

void IncrementalRuntimePopulator::prepare(int start, const std::vector<int>& path)
{
    m_nodePath = path;
    if (start == -1) {
        // A full rebuild starts from empty row records. The text rows and the per-mesh node
        // lists are emptied too: they are rebuilt by the walk, and keeping them would repeat
        // every text row and every node of meshRows at each rebuild.
        m_runtime->mesh.clear();
        m_runtime->polyline.clear();
        m_runtime->vertex.clear();
        m_runtime->text.clear();
        m_runtime->meshRows.clear();
        if (m_polylineMaterials.empty()) {
            bvxsg::PLMaterial material;
            MaterialUtils::setDefault(&material);
            m_polylineMaterials.insert(material);
        }
    }
    m_runtime->mesh.reserve(totalLength(m_topo->nodeMeshes));
    m_runtime->polyline.reserve(totalLength(m_topo->nodePolylines));
    m_runtime->text.reserve(totalLength(m_topo->nodeTexts));
    m_runtime->vertex.reserve(totalLength(m_topo->nodePoints));
}

void IncrementalRuntimePopulator::pre(const int& key, const bvxmath::Tuple<float, 16>& matrix)
{
    const bvxsg::SCSceneTopo& topo = *m_topo;
    const int k = key;
    m_nodePath.push_back(k);
    push(m_meshMaterialStack, valueOr(topo.nodeMaterial, k));
    push(m_textureStack, valueOr(topo.nodeTexture, k));
    m_thirdStack.push_back(-1);

    const bool transformed = isTransformed(matrix);
    const int none = -1;

    if (m_pmi) {
        const bvxsg::SCPmi& pmi = *m_pmi;
        for (int p : listOf(pmi.nodePmis, k)) {
            populateMeshRuntime(k, none, p, none, listOf(pmi.pmiMeshes, p), transformed, matrix);
            populatePolylineRuntime(k, none, p, none, listOf(pmi.pmiPolylines, p), transformed,
                                    matrix);
            populateTextRuntime(k, p, listOf(pmi.pmiTexts, p), transformed, matrix);
        }
    }

    const std::vector<int>& faces = listOf(topo.nodeFaces, k);
    const std::vector<int>& surfaces = listOf(topo.nodeSurfaces, k);
    if (faces.empty() && surfaces.empty()) {
        populateMeshRuntime(k, none, none, none, listOf(topo.nodeMeshes, k), transformed,
                            matrix);
    } else {
        // The meshes of a face or surface, under its own material and texture when it has them.
        const auto populateOwned = [&](int face, int surface, int material, int texture,
                                       const std::vector<int>& meshes) {
            push(m_meshMaterialStack, material);
            push(m_textureStack, texture);
            m_thirdStack.push_back(-1);
            populateMeshRuntime(k, face, none, surface, meshes, transformed, matrix);
            pop(m_meshMaterialStack);
            pop(m_textureStack);
            pop(m_thirdStack);
        };
        for (int f : faces)
            populateOwned(f, none, valueOr(topo.faceMaterial, f), valueOr(topo.faceTexture, f),
                          listOf(topo.faceMeshes, f));
        for (int s : surfaces)
            populateOwned(none, s, valueOr(topo.surfaceMaterial, s),
                          valueOr(topo.surfaceTexture, s), listOf(topo.surfaceMeshes, s));
    }

    for (int c : listOf(topo.nodeCurves, k)) {
        push(m_polylineMaterialStack, valueOr(topo.curveMaterial, c));
        populatePolylineRuntime(k, none, none, c, listOf(topo.curvePolylines, c), transformed,
                                matrix);
        pop(m_polylineMaterialStack);
    }

    const std::vector<int>& edges = listOf(topo.nodeEdges, k);
    if (edges.empty()) {
        populatePolylineRuntime(k, none, none, none, listOf(topo.nodePolylines, k), transformed,
                                matrix);
    } else {
        populateEdgePolylineRuntime(k, edges, transformed, matrix);
    }

    populateVertexRuntime(k, none, listOf(topo.nodeVertices, k), transformed, matrix);
}

void IncrementalRuntimePopulator::post(const int&, const bvxmath::Tuple<float, 16>&)
{
    pop(m_textMaterialStack);
    pop(m_polylineMaterialStack);
    pop(m_meshMaterialStack);
    pop(m_textureStack);
    pop(m_thirdStack);
    pop(m_nodePath);
}

} // namespace bvxsgutils
