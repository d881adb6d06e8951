// The two C entry points every plug-in library exports, written once for all of them in the
// plug-in's Entry.cpp:
//   BVX_PLUGIN_ENTRY(mynamespace::MyPlugin)              the object made as MyPlugin()
//   BVX_PLUGIN_ENTRY(mynamespace::MyPlugin, args...)     the object made as MyPlugin(args...)
//   BVX_PLUGIN_ENTRY_MADE_BY(mynamespace::makePlugin)    the object a function makes (null: none)
// "createPlugin" stores the new object and returns 0. When no object could be made (no memory,
// an exception, a make function that answered null) it stores null and returns
// bvx::kPluginNotCreated: every host takes a null object, or any other answer than 0, as a
// library that made no plug-in, and leaves it out. "destroyPlugin" deletes the object (nothing
// for null), stores null and returns 0.
#pragma once

#include "framework/IPlugin.h"

#include <cstdint>

namespace bvx {

// The answer of a create function that made no object (E_FAIL, as the back ends answer).
constexpr long kPluginNotCreated = static_cast<long>(static_cast<std::int32_t>(0x80004005u));

// Stores what make() returns in plugin; 0, or kPluginNotCreated with null stored when it made
// nothing. No exception leaves it: it is called from the host through a C function.
template <class Make> long createPluginObject(IPlugin*& plugin, Make make) noexcept
{
    plugin = nullptr;
    try {
        plugin = make();
    } catch (...) {
        plugin = nullptr;
    }
    return plugin ? 0 : kPluginNotCreated;
}

inline long destroyPluginObject(IPlugin*& plugin) noexcept
{
    delete plugin;
    plugin = nullptr;
    return 0;
}

} // namespace bvx

// The entry points over one expression that makes the object.
#define BVX_PLUGIN_ENTRY_POINTS_(...)                                                                        \
    extern "C" __attribute__((visibility("default"))) long createPlugin(bvx::IPlugin*& plugin)               \
    {                                                                                                        \
        return bvx::createPluginObject(plugin, [] { return static_cast<bvx::IPlugin*>(__VA_ARGS__); });      \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) long destroyPlugin(bvx::IPlugin*& plugin)              \
    {                                                                                                        \
        return bvx::destroyPluginObject(plugin);                                                             \
    }

#define BVX_PLUGIN_ENTRY(T, ...) BVX_PLUGIN_ENTRY_POINTS_(new T(__VA_ARGS__))
#define BVX_PLUGIN_ENTRY_MADE_BY(make) BVX_PLUGIN_ENTRY_POINTS_(make())
