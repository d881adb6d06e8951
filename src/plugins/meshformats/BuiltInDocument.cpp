#include "BuiltInDocument.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneTopo.h"
#include "framework/SchemaOf.h"

namespace bvxmesh {

BuiltInDocument::~BuiltInDocument() = default;

int BuiltInDocument::load(const int& parentKey, const int&, const std::shared_ptr<bvx::Preferences>&,
                          bvx::IStatusManager*)
{
    if (m_loaded)
        return -1;
    m_loaded = true;
    const auto scene = bvx::schema<bvxsg::SCScene>(*this);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(*this);
    const auto info = bvx::schema<bvxsg::SCInfo>(*this);
    if (!scene || !topo || !info)
        return 0;
    if (parentKey == -1)
        info->setFile(m_path.c_str());
    read(*scene, *topo, parentKey);
    return 0;
}

} // namespace bvxmesh
