// The plug-in's C entry points.
#include "PackageWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxpkgwriter::PackageWriter)
