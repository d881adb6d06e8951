// The plug-in's C entry points.
#include "PmiTool.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxpmi::PmiTool)
