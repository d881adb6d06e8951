// The plug-in's C entry points.
#include "SectionPlugin.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxqsection::SectionPlugin)
