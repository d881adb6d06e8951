// The plug-in's entry points.
#include "MultiClipPlugin.h"

#include <new>

extern "C" __attribute__((visibility("default"))) long createPlugin(bvx::IPlugin*& plugin)
{
    plugin = new (std::nothrow) bvxsection::MultiClipPlugin();
    return plugin ? 0 : 1;  // no object is a failure
}

extern "C" __attribute__((visibility("default"))) long destroyPlugin(bvx::IPlugin*& plugin)
{
    delete plugin;
    plugin = nullptr;
    return 0;
}
