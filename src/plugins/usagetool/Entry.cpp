// The plug-in's C entry points.
#include "UsageTool.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxusage::UsageTool)
