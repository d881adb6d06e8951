// The two C entry points every canvas plug-in exports: create stores a new factory of the
// plug-in's class in the untyped reference the host hands in (0; kEFail and null when none
// could be made), destroy deletes it (nothing for null) and stores null.
#pragma once

#include "platform/ModuleEntry.h"
#include "renderer/CanvasFactory.h"

#define BVX_CANVAS_PLUGIN_EXPORTS(FactoryClass)                                                              \
    BVX_MODULE_ENTRY(create, destroy, bvxgl::ICanvasFactory, void*, new FactoryClass())
