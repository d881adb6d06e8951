// The plug-in's two entry points. The plug-in is made only where touch input is possible; the
// module gives it the real note dialog and text measure.
#include "NoteDialog.h"
#include "TouchMarkupTool.h"

#include <new>

extern "C" __attribute__((visibility("default"))) long createPlugin(bvx::IPlugin*& plugin)
{
    plugin = nullptr;
    if (!bvxtouch::touchPluginAllowed())
        return static_cast<long>(0x80004005);
    auto* tool = new (std::nothrow) bvxtouch::TouchMarkupTool();
    if (tool) {
        tool->setNoteDialog(std::make_shared<bvxtouch::WxNoteDialog>());
        tool->setMeasurer(bvxtouch::noteMeasurer());
    }
    plugin = tool;
    return tool ? 0 : static_cast<long>(0x80004005);
}

extern "C" __attribute__((visibility("default"))) long destroyPlugin(bvx::IPlugin*& plugin)
{
    delete plugin;
    plugin = nullptr;
    return 0;
}
