// The plug-in's C entry points.
#include "UsageWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxusagewriter::UsageWriter)
