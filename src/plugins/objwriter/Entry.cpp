// The C entry points of the OBJ exporter plug-in.
#include "OBJWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxobj::OBJWriter)
