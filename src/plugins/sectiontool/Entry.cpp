// The plug-in's C entry points.
#include "MultiClipPlugin.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxsection::MultiClipPlugin)
