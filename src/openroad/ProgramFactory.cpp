#include "openroad/ProgramFactory.h"

#include "framework/SCFactory.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/SCFactory.h"

namespace bvxopen {

std::shared_ptr<bvxsg::IFactory> programFactory()
{
    return bvxglr::createFactory(bvx::createFactory(bvxgl::createFactory()));
}

} // namespace bvxopen
