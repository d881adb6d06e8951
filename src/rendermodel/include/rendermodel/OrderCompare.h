// Orderings of the renderer schema's sets by the elements' order() values.
#pragma once

#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxgl {

class IManipulator;
class IPostRenderer;
class IPreRenderer;

// Highest order first. Equal orders are equivalent.
struct RENDERMODEL_API gtorder
{
    gtorder& operator=(const gtorder&);
    bool operator()(const std::shared_ptr<IPreRenderer>& a,
                    const std::shared_ptr<IPreRenderer>& b) const;
};

// Lowest order first. Equal orders are equivalent.
struct RENDERMODEL_API ltorder
{
    ltorder& operator=(const ltorder&);
    bool operator()(const std::shared_ptr<IManipulator>& a,
                    const std::shared_ptr<IManipulator>& b) const;
    bool operator()(const std::shared_ptr<IPostRenderer>& a,
                    const std::shared_ptr<IPostRenderer>& b) const;
};

} // namespace bvxgl
