// The plug-in's C entry points. The module gives the tool its real dialogs and cursors.
#include "GdtDialogs.h"
#include "MarkupArt.h"
#include "MarkupPlugin.h"
#include "MarkupTextDlg.h"

#include "framework/PluginEntry.h"

#include <wx/msgdlg.h>

#include <memory>

namespace {

bvxmarkup::MarkupPlugin* makeMarkupPlugin()
{
    auto tool = std::make_unique<bvxmarkup::MarkupPlugin>();
    tool->setDialog(std::make_shared<bvxmarkup::WxNoteDialog>());
    tool->setGdtDialogs(std::make_shared<bvxmarkup::WxGdtDialogs>());
    tool->setCursors(bvxmarkup::markupCursors());
    tool->setMessageBox([](bvx::HWND owner, const std::wstring& text, const std::wstring& caption) {
        wxMessageBox(text, caption, wxOK, static_cast<wxWindow*>(owner));
    });
    return tool.release();
}

} // namespace

BVX_PLUGIN_ENTRY_MADE_BY(makeMarkupPlugin)
