// The C entry points of the STL exporter plug-in.
#include "STLSaver.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxstl::STLSaver)
