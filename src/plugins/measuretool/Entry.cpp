// The plug-in's C entry points.
#include "AdvanceMeasure.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxmeasure::AdvanceMeasure)
