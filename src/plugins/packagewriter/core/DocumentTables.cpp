#include "plugins/packagewriter/core/DocumentTables.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"

namespace bvxpkg {

DocumentTables DocumentTables::of(const bvx::IDocument& d)
{
    DocumentTables t;
    t.scene = bvx::schema<bvxsg::SCScene>(d);
    t.res = bvx::schema<bvxsg::SCSceneRes>(d);
    t.topo = bvx::schema<bvxsg::SCSceneTopo>(d);
    t.info = bvx::schema<bvxsg::SCInfo>(d);
    t.pmi = bvx::schema<bvxsg::SCPmi>(d);
    t.rt = bvx::schema<bvxsg::SCSceneRT>(d);
    return t;
}

} // namespace bvxpkg
