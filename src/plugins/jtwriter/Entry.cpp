// The plug-in's C entry points.
#include "JTWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxjtwriter::JTWriter)
