// Hooks around one element of a list of leaf renderers.
#pragma once

#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API IRenderCallback
{
public:
    IRenderCallback();
    IRenderCallback(const IRenderCallback&);
    IRenderCallback& operator=(const IRenderCallback&);
    virtual ~IRenderCallback();

    virtual void pre(const int& index) const = 0;
    virtual void post(const int& index) const = 0;
    // Whether element index (of count elements) is to be drawn.
    virtual bool canCall(const int& index, const int& count) const = 0;
};

} // namespace bvxgl
