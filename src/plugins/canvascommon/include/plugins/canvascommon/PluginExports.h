// The two C entry points every canvas plug-in exports: create stores a new factory of the
// plug-in's class in the reference, destroy deletes it (nothing for null) and stores null.
// Both answer 0.
#pragma once

#include "renderer/CanvasFactory.h"

#define BVX_CANVAS_PLUGIN_EXPORTS(FactoryClass)                                                    \
    extern "C" {                                                                                   \
    __attribute__((visibility("default"))) long create(void*& object)                             \
    {                                                                                              \
        object = static_cast<bvxgl::ICanvasFactory*>(new FactoryClass());                          \
        return 0;                                                                                  \
    }                                                                                              \
    __attribute__((visibility("default"))) long destroy(void*& object)                            \
    {                                                                                              \
        if (object) {                                                                              \
            delete static_cast<bvxgl::ICanvasFactory*>(object);                                    \
            object = nullptr;                                                                      \
        }                                                                                          \
        return 0;                                                                                  \
    }                                                                                              \
    }
