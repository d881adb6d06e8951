// The C entry points of the 3DS exporter plug-in.
#include "Exporter3ds.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvx3ds::exporter3ds)
