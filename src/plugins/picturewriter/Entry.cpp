// The plug-in's C entry points.
#include "PictureWriter.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxpicture::PictureWriter)
