// The plug-in's two entry points. The module gives the tool its real note dialog and cursors.
#include "MarkupArt.h"
#include "MarkupPlugin.h"
#include "MarkupTextDlg.h"

#include <wx/msgdlg.h>

#include <new>

extern "C" __attribute__((visibility("default"))) long createPlugin(bvx::IPlugin*& plugin)
{
    auto* tool = new (std::nothrow) bvxmarkup::MarkupPlugin();
    if (tool) {
        tool->setDialog(std::make_shared<bvxmarkup::WxNoteDialog>());
        tool->setCursors(bvxmarkup::markupCursors());
        tool->setMessageBox([](bvx::HWND owner, const std::wstring& text, const std::wstring& caption) {
            wxMessageBox(text, caption, wxOK, static_cast<wxWindow*>(owner));
        });
    }
    plugin = tool;
    // A plug-in that could not be made is a failure, not an empty success.
    return tool ? 0 : static_cast<long>(0x80004005);
}

extern "C" __attribute__((visibility("default"))) long destroyPlugin(bvx::IPlugin*& plugin)
{
    delete plugin;
    plugin = nullptr;
    return 0;
}
