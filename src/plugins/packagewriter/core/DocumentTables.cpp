#include "plugins/packagewriter/core/DocumentTables.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"

namespace bvxpkg {

DocumentTables DocumentTables::of(const bvx::IDocument& d)
{
    DocumentTables t;
    t.scene = std::dynamic_pointer_cast<bvxsg::SCScene>(d.getSchema(bvxsg::SID_SCENE));
    t.res = std::dynamic_pointer_cast<bvxsg::SCSceneRes>(d.getSchema(bvxsg::SID_SCENE_RES));
    t.topo = std::dynamic_pointer_cast<bvxsg::SCSceneTopo>(d.getSchema(bvxsg::SID_SCENE_TOPO));
    t.info = std::dynamic_pointer_cast<bvxsg::SCInfo>(d.getSchema(bvxsg::SID_INFO));
    t.pmi = std::dynamic_pointer_cast<bvxsg::SCPmi>(d.getSchema(bvxsg::SID_PMI));
    t.rt = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(d.getSchema(bvxsg::SID_SCENE_RT));
    return t;
}

} // namespace bvxpkg
