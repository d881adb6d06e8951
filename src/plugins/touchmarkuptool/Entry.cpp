// The plug-in's C entry points. The plug-in is made only where touch input is possible (else
// no object, which the host leaves out); the module gives it the real note dialog and text
// measure.
#include "NoteDialog.h"
#include "TouchMarkupTool.h"

#include "framework/PluginEntry.h"

#include <memory>

namespace {

bvxtouch::TouchMarkupTool* makeTouchTool()
{
    if (!bvxtouch::touchPluginAllowed())
        return nullptr;
    auto tool = std::make_unique<bvxtouch::TouchMarkupTool>();
    tool->setNoteDialog(std::make_shared<bvxtouch::WxNoteDialog>());
    tool->setMeasurer(bvxtouch::noteMeasurer());
    return tool.release();
}

} // namespace

BVX_PLUGIN_ENTRY_MADE_BY(makeTouchTool)
