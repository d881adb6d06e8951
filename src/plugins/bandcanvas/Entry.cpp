// Entry points of the strip canvas plug-in.
#include "plugins/canvascommon/CanvasFactories.h"
#include "plugins/canvascommon/PluginExports.h"

BVX_CANVAS_PLUGIN_EXPORTS(bvxgl::BandCanvasFactory)
