#include "framework/SCFactory.h"

#include "data/SchemaIds.h"
#include "framework/SCApplication.h"
#include "framework/SCDocFrame.h"
#include "framework/SCFileDataCache.h"

namespace bvx {

SCFactory::SCFactory(std::shared_ptr<bvxsg::IFactory> next) : bvxsg::ChainedFactory(std::move(next)) {}

SCFactory::~SCFactory() = default;

std::shared_ptr<bvxsg::Schema> SCFactory::createOwn(const short& type)
{
    switch (type) {
    case bvxsg::SID_APPLICATION: return std::make_shared<SCApplication>();
    case bvxsg::SID_DOC_FRAME: return std::make_shared<SCDocFrame>();
    case bvxsg::SID_FILE_DATA_CACHE: return std::make_shared<SCFileDataCache>();
    default: return {};
    }
}

std::shared_ptr<bvxsg::IFactory> createFactory(std::shared_ptr<bvxsg::IFactory> next)
{
    return std::make_shared<SCFactory>(std::move(next));
}

} // namespace bvx
