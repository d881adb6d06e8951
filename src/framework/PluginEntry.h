// The two C entry points every plug-in library exports: "createPlugin" makes the library's
// plug-in object (class T, default-constructed), "destroyPlugin" deletes it. One line in the
// plug-in's source: BVX_PLUGIN_ENTRY(mynamespace::MyPlugin)
#pragma once

#include "framework/IPlugin.h"

#include <new>

#define BVX_PLUGIN_ENTRY(T)                                                                      \
    extern "C" __attribute__((visibility("default"))) long createPlugin(bvx::IPlugin*& plugin)   \
    {                                                                                             \
        plugin = new (std::nothrow) T();                                                          \
        return 0;                                                                                 \
    }                                                                                             \
    extern "C" __attribute__((visibility("default"))) long destroyPlugin(bvx::IPlugin*& plugin)  \
    {                                                                                             \
        delete plugin;                                                                            \
        plugin = nullptr;                                                                         \
        return 0;                                                                                 \
    }
