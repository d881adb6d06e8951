// The C entry points of the 3DS importer plug-in.
#include "TDSImport.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvx3dsload::TDSImport)
