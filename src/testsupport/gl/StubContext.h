// A render context that stands for one already current: making it current, or ending its
// frame, does nothing (a view window's context binds no framebuffer of its own).
#pragma once

#include "rendermodel/IRenderContext.h"

namespace bvxtest {

class StubContext : public bvxgl::IRenderContext
{
public:
    bool create() override { return true; }
    void destroy() override {}
    void activate() override {}
    void deactivate() override {}
    bvxgl::DCHandle currentDC() const override { return nullptr; }
    bvxgl::GLRCHandle currentGLRC() const override { return nullptr; }
};

} // namespace bvxtest
