// Renderers drawn before (pre) and after (post) the scene geometry, which can also be picked.
// The renderer schema keeps pre-renderers highest order() first and post-renderers lowest
// order() first.
#pragma once

#include "rendermodel/IPicker.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API IPreRenderer : public IRenderer, public IPicker
{
public:
    IPreRenderer();
    IPreRenderer(const IPreRenderer&);
    IPreRenderer& operator=(const IPreRenderer&);
    ~IPreRenderer() override;

    // Draw position among the pre-renderers. Default: 1000.
    virtual short order();
};

class RENDERMODEL_API IPostRenderer : public IRenderer, public IPicker
{
public:
    IPostRenderer();
    IPostRenderer(const IPostRenderer&);
    IPostRenderer& operator=(const IPostRenderer&);
    ~IPostRenderer() override;

    // Draw position among the post-renderers. Default: 1000.
    virtual short order();
};

} // namespace bvxgl
