// The plug-in's entry points.
#include "SectionPlugin.h"

#include <new>

extern "C" __attribute__((visibility("default"))) long createPlugin(bvx::IPlugin*& plugin)
{
    plugin = new (std::nothrow) bvxqsection::SectionPlugin();
    return plugin ? 0 : 1;  // no object is a failure
}

extern "C" __attribute__((visibility("default"))) long destroyPlugin(bvx::IPlugin*& plugin)
{
    delete plugin;
    plugin = nullptr;
    return 0;
}
