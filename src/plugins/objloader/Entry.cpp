// The C entry points of the OBJ importer plug-in.
#include "ObjReader.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxobjload::ObjReader)
