#include "SlideWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxslides::SlideWriter)
