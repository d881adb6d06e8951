#include "framework/SchemaResizer.h"

#include "data/EntityType.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"

namespace bvx {

namespace {

// Last key of the scene column when that exists and is not empty, else of the resource
// column when that exists and is not empty, else -1.
template <class A, class B>
int sceneThenResource(const std::shared_ptr<bvxsg::SCScene>& scene, const A& sceneColumn,
                      const std::shared_ptr<bvxsg::SCSceneRes>& res, const B& resColumn)
{
    if (scene && (scene.get()->*sceneColumn).size() > 0)
        return (scene.get()->*sceneColumn).lastKey();
    if (res && (res.get()->*resColumn).size() > 0)
        return (res.get()->*resColumn).lastKey();
    return -1;
}

} // namespace

SchemaResizer::SchemaResizer(std::shared_ptr<IDocument> document) : m_document(std::move(document)) {}

SchemaResizer::~SchemaResizer() = default;

int SchemaResizer::lastKey(const short& kind)
{
    using bvxsg::SCScene;
    using bvxsg::SCSceneRes;
    const auto scene = bvx::schema<SCScene>(m_document);
    const auto res = bvx::schema<SCSceneRes>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);

    switch (kind) {
    case bvxsg::ET_MESH_MATERIAL:
        return sceneThenResource(scene, &SCScene::meshMaterials, res, &SCSceneRes::meshMaterials);
    case bvxsg::ET_POLYLINE_MATERIAL:
        return sceneThenResource(scene, &SCScene::polylineMaterials, res, &SCSceneRes::polylineMaterials);
    case bvxsg::ET_TEXTURE:
        return sceneThenResource(scene, &SCScene::textures, res, &SCSceneRes::textures);
    case bvxsg::ET_FONT:
        return sceneThenResource(scene, &SCScene::fonts, res, &SCSceneRes::fonts);
    case bvxsg::ET_MESH:
        return sceneThenResource(scene, &SCScene::meshes, res, &SCSceneRes::meshPrimitives);
    case bvxsg::ET_POLYLINE:
        return sceneThenResource(scene, &SCScene::polylines, res, &SCSceneRes::polylinePrimitives);
    case bvxsg::ET_POINT:
        return scene && scene->points.size() > 0 ? scene->points.lastKey() : -1;
    case bvxsg::ET_TEXT:
        return res && res->texts.size() > 0 ? res->texts.lastKey() : -1;
    case bvxsg::ET_NODE: return topo ? topo->nodes.lastKey() : -1;
    case bvxsg::ET_FACE: return topo ? topo->faces.lastKey() : -1;
    case bvxsg::ET_EDGE: return topo ? topo->edges.lastKey() : -1;
    case bvxsg::ET_CURVE: return topo ? topo->curves.lastKey() : -1;
    case bvxsg::ET_SURFACE: return topo ? topo->surfaces.lastKey() : -1;
    case bvxsg::ET_TOPO_VERTEX: return topo ? topo->vertices.lastKey() : -1;
    case bvxsg::ET_PMI: return pmi ? pmi->pmis.lastKey() : -1;
    case bvxsg::ET_PMI_VIEW: return pmi ? pmi->views.lastKey() : -1;
    default: return -1;
    }
}

} // namespace bvx
