// Something that draws.
#pragma once

#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

// Abstract base that lets callers draw anything through render() and delete it through this type,
// thanks to the virtual destructor.
class RENDERMODEL_API IRenderer
{
public:
    IRenderer();
    IRenderer(const IRenderer&);
    IRenderer& operator=(const IRenderer&);
    virtual ~IRenderer();

    virtual void render() const = 0;
};

} // namespace bvxgl
