// The plug-in's C entry points.
#include "ViewPlugin.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxviewtool::ViewPlugin)
