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
#include "platform/ModuleEntry.h"

namespace bvx {

// The answer of a create function that made no object.
constexpr long kPluginNotCreated = bvxsys::kEFail;

} // namespace bvx

#define BVX_PLUGIN_ENTRY(T, ...)                                                                             \
    BVX_MODULE_ENTRY(createPlugin, destroyPlugin, bvx::IPlugin, bvx::IPlugin*, new T(__VA_ARGS__))
#define BVX_PLUGIN_ENTRY_MADE_BY(make)                                                                       \
    BVX_MODULE_ENTRY(createPlugin, destroyPlugin, bvx::IPlugin, bvx::IPlugin*, make())
