#include "data/SCFactory.h"

#include "data/SCAnalytics.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCAnimation.h"
#include "data/SCInfo.h"
#include "data/SCLayer.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"

namespace bvxsg {

SCFactory::~SCFactory() = default;

std::shared_ptr<Schema> SCFactory::create(const short& type)
{
    switch (type) {
    case SID_SCENE: return std::make_shared<SCScene>();
    case SID_SCENE_RT: return std::make_shared<SCSceneRT>();
    case SID_PMI: return std::make_shared<SCPmi>();
    case SID_EXT_FILE: return std::make_shared<SCExtFile>();
    case SID_ATTRIBUTES: return std::make_shared<SCAttributes>();
    case SID_LAYER: return std::make_shared<SCLayer>();
    case SID_TEMP_GRAPHICS: return std::make_shared<SCTempGraphics>();
    case SID_INFO: return std::make_shared<SCInfo>();
    case SID_VIEW: return std::make_shared<SCView>();
    case SID_ANIMATION: return std::make_shared<SCAnimation>();
    case SID_SCENE_TOPO: return std::make_shared<SCSceneTopo>();
    case SID_SCENE_RES: return std::make_shared<SCSceneRes>();
    case SID_ANALYTICS: return std::make_shared<SCAnalytics>();
    default: return std::shared_ptr<Schema>();
    }
}

std::shared_ptr<IFactory> createFactory()
{
    return std::shared_ptr<IFactory>(new SCFactory());
}

} // namespace bvxsg
