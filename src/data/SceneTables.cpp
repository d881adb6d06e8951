// The scene, resource, topology, information and layer tables.
#include "data/SCInfo.h"
#include "data/SCLayer.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"

#include "data/EntityType.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SchemaIds.h"
#include "data/SchemaResizer.h"
#include "data/Texture.h"
#include "data/VertexInfo.h"
#include "data/internal/Growth.h"

#include <vector>

namespace bvxsg {

namespace {

using internal::growDedup;
using internal::growLists;
using internal::lastKeyOf;

void growInts(int k, int fill, std::initializer_list<Container<int, int>*> columns)
{
    internal::growColumns<int>(k, fill, columns);
}

template <typename T>
void releaseVector(std::vector<T>& v)
{
    std::vector<T>().swap(v);
}

} // namespace

// ---- SCScene -------------------------------------------------------------------------------

SCScene::SCScene() : Schema(SID_SCENE) {}
SCScene::SCScene(const SCScene&) = default;
SCScene& SCScene::operator=(const SCScene&) = default;
SCScene::~SCScene() = default;

short SCScene::type() const
{
    return typeId();
}

void SCScene::resize(std::shared_ptr<SchemaResizer> resizer)
{
    const int m = lastKeyOf(resizer.get(), ET_MESH);
    if (m >= 0)
        growInts(m, -1, {&meshMaterial, &meshTexture});
    const int p = lastKeyOf(resizer.get(), ET_POLYLINE);
    if (p >= 0)
        growInts(p, -1, {&polylineMaterial});
    if (fonts.size() > 0)
        growLists(fonts.lastKey(), {&fontTexts});
    if (texts.size() > 0)
        growInts(texts.lastKey(), -1, {&textFont, &textMaterial});
    resizer.reset();
}

void SCScene::cleanup()
{
    for (const std::shared_ptr<Mesh>& mesh : meshes) {
        if (mesh) {
            releaseVector(mesh->vertices);
            releaseVector(mesh->colorVertices);
            releaseVector(mesh->textureVertices);
        }
    }
    meshes.clear();
    for (const std::shared_ptr<Polyline>& polyline : polylines) {
        if (polyline) {
            releaseVector(polyline->points);
            releaseVector(polyline->starts);
        }
    }
    polylines.clear();
    meshMaterials.clear();
    polylineMaterials.clear();
    boxes.clear();
    transforms.clear();
    points.clear();
    textures.clear();
    meshMaterial.clear();
    polylineMaterial.clear();
    meshTexture.clear();
    fonts.clear();
    fontTexts.clear();
    texts.clear();
    textFont.clear();
    textMaterial.clear();
}

// ---- SCSceneRes ----------------------------------------------------------------------------

SCSceneRes::SCSceneRes() : Schema(SID_SCENE_RES) {}
SCSceneRes::SCSceneRes(const SCSceneRes&) = default;
SCSceneRes& SCSceneRes::operator=(const SCSceneRes&) = default;
SCSceneRes::~SCSceneRes() = default;

short SCSceneRes::type() const
{
    return typeId();
}

void SCSceneRes::resize(std::shared_ptr<SchemaResizer> resizer)
{
    resizer.reset();
    if (vertexBuffers.size() > 0)
        growLists(vertexBuffers.lastKey(), {&vertexBufferIndices});
    if (indexBuffers.size() > 0) {
        const int b = indexBuffers.lastKey();
        growInts(b, -1, {&indexBufferVertices});
        growLists(b, {&indexBufferMeshes, &indexBufferPolylines, &indexBufferPoints});
    }
    if (meshPrimitives.size() > 0)
        growInts(meshPrimitives.lastKey(), -1, {&meshMaterial, &meshIndexBuffer, &meshTexture});
    if (polylinePrimitives.size() > 0)
        growInts(polylinePrimitives.lastKey(), -1, {&polylineMaterial, &polylineIndexBuffer});
    if (pointPrimitives.size() > 0)
        growInts(pointPrimitives.lastKey(), -1, {&pointMaterial, &pointIndexBuffer});
    if (fonts.size() > 0)
        growLists(fonts.lastKey(), {&fontTexts});
    if (texts.size() > 0)
        growInts(texts.lastKey(), -1, {&textFont, &textMaterial});
}

// ---- SCSceneTopo ---------------------------------------------------------------------------

SCSceneTopo::SCSceneTopo() : Schema(SID_SCENE_TOPO) {}
SCSceneTopo::SCSceneTopo(const SCSceneTopo&) = default;
SCSceneTopo& SCSceneTopo::operator=(const SCSceneTopo&) = default;
SCSceneTopo::~SCSceneTopo() = default;

short SCSceneTopo::type() const
{
    return typeId();
}

void SCSceneTopo::resize(std::shared_ptr<SchemaResizer> resizer)
{
    SchemaResizer* r = resizer.get();

    int k = lastKeyOf(r, ET_NODE);
    if (k >= 0) {
        growInts(k, -1, {&nodeMaterial, &nodeTexture, &nodeBox, &nodeTransform});
        growLists(k, {&nodeTree});
        nodePeers.resizeToFitKey(k);
        growDedup(k, {&nodeMeshes, &nodePolylines, &nodeEdges, &nodeFaces, &nodeVertices,
                      &nodeCurves, &nodeSurfaces, &nodePoints, &nodeTexts});
        nodeShown.resizeToFitKey(k, 1);
    }

    k = lastKeyOf(r, ET_FACE);
    if (k >= 0) {
        growInts(k, -1, {&faceMaterial, &faceTexture});
        growLists(k, {&faceNodes});
        growDedup(k, {&faceEdges, &faceMeshes, &faceLists});
    }

    k = lastKeyOf(r, ET_EDGE);
    if (k >= 0) {
        growInts(k, -1, {&edgeMaterial});
        growLists(k, {&edgeNodes});
        growDedup(k, {&edgeFaces, &edgePolylines, &edgeLists2});
    }

    k = lastKeyOf(r, ET_SURFACE);
    if (k >= 0) {
        growInts(k, -1, {&surfaceMaterial, &surfaceTexture, &surfaceLinks1});
        growLists(k, {&surfaceMeshes});
    }

    k = lastKeyOf(r, ET_CURVE);
    if (k >= 0) {
        growInts(k, -1, {&curveMaterial, &curveNode});
        growLists(k, {&curvePolylines});
    }

    k = lastKeyOf(r, ET_TOPO_VERTEX);
    if (k >= 0) {
        growInts(k, -1, {&vertexNode, &vertexLinks2});
        growDedup(k, {&vertexLists1, &vertexLists2});
    }

    resizer.reset();
}

// ---- SCInfo, SCLayer -----------------------------------------------------------------------

SCInfo::SCInfo() : Schema(SID_INFO) {}
SCInfo::SCInfo(const SCInfo&) = default;
SCInfo& SCInfo::operator=(const SCInfo&) = default;
SCInfo::~SCInfo() = default;

short SCInfo::type() const
{
    return typeId();
}

SCLayer::SCLayer() : Schema(SID_LAYER) {}
SCLayer::SCLayer(const SCLayer&) = default;
SCLayer& SCLayer::operator=(const SCLayer&) = default;
SCLayer::~SCLayer() = default;

short SCLayer::type() const
{
    return typeId();
}

} // namespace bvxsg
