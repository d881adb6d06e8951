// The plug-in's C entry points.
#include "PDFWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxpdfwriter::PDFWriter)
