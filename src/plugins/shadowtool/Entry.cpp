// The plug-in's C entry points.
#include "ShadowTool.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxshadow::ShadowTool)
