#include "testsupport/TestDocument.h"

#include "data/EntityType.h"
#include "data/SCAnimation.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"

namespace bvxtest {

std::shared_ptr<bvxsg::Schema> TestDocument::schema(short id) const
{
    const auto it = schemas.find(id);
    return it == schemas.end() ? std::shared_ptr<bvxsg::Schema>() : it->second;
}

void TestDocument::set(const std::shared_ptr<bvxsg::Schema>& table)
{
    if (!table)
        return;
    schemas[table->type()] = table;
    using std::dynamic_pointer_cast;
    switch (table->type()) {
    case bvxsg::SID_SCENE: scene = dynamic_pointer_cast<bvxsg::SCScene>(table); break;
    case bvxsg::SID_SCENE_RES: res = dynamic_pointer_cast<bvxsg::SCSceneRes>(table); break;
    case bvxsg::SID_SCENE_TOPO: topo = dynamic_pointer_cast<bvxsg::SCSceneTopo>(table); break;
    case bvxsg::SID_INFO: info = dynamic_pointer_cast<bvxsg::SCInfo>(table); break;
    case bvxsg::SID_PMI: pmi = dynamic_pointer_cast<bvxsg::SCPmi>(table); break;
    case bvxsg::SID_SCENE_RT: rt = dynamic_pointer_cast<bvxsg::SCSceneRT>(table); break;
    case bvxsg::SID_ATTRIBUTES: attributes = dynamic_pointer_cast<bvxsg::SCAttributes>(table); break;
    case bvxsg::SID_VIEW: view = dynamic_pointer_cast<bvxsg::SCView>(table); break;
    case bvxsg::SID_ANIMATION: animation = dynamic_pointer_cast<bvxsg::SCAnimation>(table); break;
    case bvxsg::SID_EXT_FILE: extFile = dynamic_pointer_cast<bvxsg::SCExtFile>(table); break;
    case bvxsg::SID_TEMP_GRAPHICS:
        tempGraphics = dynamic_pointer_cast<bvxsg::SCTempGraphics>(table);
        break;
    default: break;
    }
}

void TestDocument::resizeAll()
{
    for (auto& entry : schemas)
        entry.second->resize(std::make_shared<TestResizer>(*this));
}

namespace {

template <typename C>
int lastOf(const C& column)
{
    return column.lastKey();
}

// The scene column when the scene table has entries there, else the resource column.
template <typename A, typename B>
int sceneOrRes(const TestDocument& d, A sceneColumn, B resColumn)
{
    if (d.scene && lastOf(d.scene.get()->*sceneColumn) >= 0)
        return lastOf(d.scene.get()->*sceneColumn);
    if (d.res && lastOf(d.res.get()->*resColumn) >= 0)
        return lastOf(d.res.get()->*resColumn);
    return -1;
}

} // namespace

int TestResizer::lastKey(const short& kind)
{
    using namespace bvxsg;
    const TestDocument& d = m_doc;
    switch (kind) {
    case ET_MESH_MATERIAL: return sceneOrRes(d, &SCScene::meshMaterials, &SCSceneRes::meshMaterials);
    case ET_POLYLINE_MATERIAL:
        return sceneOrRes(d, &SCScene::polylineMaterials, &SCSceneRes::polylineMaterials);
    case ET_TEXTURE: return sceneOrRes(d, &SCScene::textures, &SCSceneRes::textures);
    case ET_FONT: return sceneOrRes(d, &SCScene::fonts, &SCSceneRes::fonts);
    case ET_MESH: return sceneOrRes(d, &SCScene::meshes, &SCSceneRes::meshPrimitives);
    case ET_POLYLINE: return sceneOrRes(d, &SCScene::polylines, &SCSceneRes::polylinePrimitives);
    case ET_POINT: return d.scene ? d.scene->points.lastKey() : -1;
    case ET_TEXT: return d.res ? d.res->texts.lastKey() : -1;
    case ET_NODE: return d.topo ? d.topo->nodes.lastKey() : -1;
    case ET_FACE: return d.topo ? d.topo->faces.lastKey() : -1;
    case ET_EDGE: return d.topo ? d.topo->edges.lastKey() : -1;
    case ET_CURVE: return d.topo ? d.topo->curves.lastKey() : -1;
    case ET_SURFACE: return d.topo ? d.topo->surfaces.lastKey() : -1;
    case ET_TOPO_VERTEX: return d.topo ? d.topo->vertices.lastKey() : -1;
    case ET_PMI: return d.pmi ? d.pmi->pmis.lastKey() : -1;
    case ET_PMI_VIEW: return d.pmi ? d.pmi->views.lastKey() : -1;
    default: return -1;
    }
}

TestDocument makeEmptyDocument(bool withRecords)
{
    TestDocument doc;
    const std::shared_ptr<bvxsg::IFactory> factory = bvxsg::createFactory();
    for (short id : {bvxsg::SID_SCENE_RT, bvxsg::SID_PMI, bvxsg::SID_EXT_FILE, bvxsg::SID_ATTRIBUTES,
                     bvxsg::SID_LAYER, bvxsg::SID_TEMP_GRAPHICS, bvxsg::SID_INFO, bvxsg::SID_VIEW,
                     bvxsg::SID_ANIMATION, bvxsg::SID_SCENE_TOPO, bvxsg::SID_ANALYTICS})
        doc.set(factory->create(id));
    doc.set(factory->create(withRecords ? bvxsg::SID_SCENE : bvxsg::SID_SCENE_RES));
    return doc;
}

} // namespace bvxtest
