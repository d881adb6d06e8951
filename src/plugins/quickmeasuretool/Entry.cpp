// The plug-in's C entry points.
#include "MeasurePlugin.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxqmeasure::MeasurePlugin)
