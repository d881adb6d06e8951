// An OpenGL context and the surface it draws on.
#pragma once

#include "rendermodel/Handles.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API IRenderContext
{
public:
    IRenderContext();
    IRenderContext(const IRenderContext&);
    IRenderContext& operator=(const IRenderContext&);
    virtual ~IRenderContext();

    virtual bool create() = 0;
    virtual void destroy() = 0;
    // Makes the context current.
    virtual void activate() = 0;
    // Ends a frame; a window context swaps its buffers.
    virtual void deactivate() = 0;
    virtual DCHandle currentDC() const = 0;
    virtual GLRCHandle currentGLRC() const = 0;

    // Bits asked of a pixel format.
    static const unsigned int colorDepth;    // 24
    static const unsigned int zDepth;        // 24
    static const unsigned int stencilDepth;  // 8
};

} // namespace bvxgl
