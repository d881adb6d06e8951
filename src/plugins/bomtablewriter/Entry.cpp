// The C entry points of the bill-of-materials table exporter.
#include "BomTableWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxbomtable::BOMTableWriter)
