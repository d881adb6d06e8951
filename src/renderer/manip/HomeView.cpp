#include "renderer/manip/HomeView.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCAnimation.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/MovementUtils.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCRenderer.h"

#include <algorithm>

namespace bvxgl {
namespace manip {

bool restoreHomeState(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    const auto animation = bvx::schema<bvxsg::SCAnimation>(document);
    if (!topo || !rt || !animation || !bvx::schema<SCRenderer>(document))
        return false;
    bvxsgutils::MovementUtils::resetTransform(topo->nodeTree, topo->nodeTransform,
                                              bvx::schema<bvxsg::SCScene>(document),
                                              bvx::schema<bvxsg::SCSceneRes>(document), rt,
                                              bvx::schema<bvxsg::SCInfo>(document), animation);
    std::fill(rt->visibility.nodeVisible.begin(), rt->visibility.nodeVisible.end(), true);
    std::fill(rt->visibility.pmiVisible.begin(), rt->visibility.pmiVisible.end(), false);
    return true;
}

void initManipulators(const std::shared_ptr<SCRenderer>& renderer)
{
    if (!renderer)
        return;
    const ManipulatorSet manipulators = renderer->manipulators;  // init may change the set
    for (const auto& m : manipulators)
        m->init();
}

} // namespace manip
} // namespace bvxgl
