// One headless GL context of size x size pixels for a benchmark program, made on first use and
// made current at every call; empty where none can be made.
#pragma once

#include "renderer/RenderContexts.h"

#include <memory>

namespace benchsupport {

inline std::shared_ptr<bvxgl::RCBitmap> headlessContext(unsigned int size)
{
    static std::shared_ptr<bvxgl::RCBitmap> c;
    static bool tried = false;
    if (!tried) {
        tried = true;
        c = std::make_shared<bvxgl::RCBitmap>(size, size);
        if (!c->create())
            c.reset();
    }
    if (c)
        c->activate();
    return c;
}

} // namespace benchsupport
