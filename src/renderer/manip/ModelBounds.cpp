#include "renderer/manip/ModelBounds.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"

namespace bvxgl {
namespace manip {

bvxsg::BBox modelBox(const std::shared_ptr<bvx::IDocument>& document, BoxSource source,
                     bool includePmi, bool visibleOnly)
{
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    if (!topo || !rt || !info)
        return bvxsg::BBox();
    const int root = info->rootNode;
    if (source == BoxSource::SceneFirst) {
        auto scene = bvx::schema<bvxsg::SCScene>(document);
        if (scene && scene->boxes.size() > 0)
            return bvxsgutils::BBoxUtils::get(scene, topo, pmi, rt, root, includePmi, visibleOnly);
    }
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    if (res && res->boxes.size() > 0)
        return bvxsgutils::BBoxUtils::get(res, topo, pmi, rt, root, includePmi, visibleOnly);
    return bvxsg::BBox();
}

} // namespace manip
} // namespace bvxgl
