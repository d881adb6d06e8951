#include "TolvaPlugin.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxtolva::TolvaPlugin)
