#include "framework/SCApplication.h"

#include "data/SchemaIds.h"
#include "framework/CommandLineInfo.h"

namespace bvx {

SCApplication::SCApplication()
    : bvxsg::Schema(bvxsg::SID_APPLICATION), commandLine(std::make_shared<CommandLineInfo>())
{
}

SCApplication::SCApplication(const SCApplication&) = default;
SCApplication& SCApplication::operator=(const SCApplication&) = default;
SCApplication::~SCApplication() = default;

short SCApplication::type() const
{
    return typeId();
}

void SCApplication::cleanup() {}

} // namespace bvx
