// The program's schema factory: the framework's tables over the renderer's over the scene's.
#pragma once

#include "openroad/openroad_export.h"

#include <memory>

namespace bvxsg {
class IFactory;
}

namespace bvxopen {

OPENROAD_API std::shared_ptr<bvxsg::IFactory> programFactory();

} // namespace bvxopen
