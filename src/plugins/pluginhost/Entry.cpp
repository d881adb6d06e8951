// The plug-in library's entry points.
#include "PluginHost.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxhost::PluginHost)
