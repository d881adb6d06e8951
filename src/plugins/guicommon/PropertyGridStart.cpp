#include "plugins/guicommon/PropertyGridStart.h"

#include <wx/module.h>
#include <wx/propgrid/propgrid.h>

namespace bvxguitools {

void startPropertyGrid()
{
    if (wxPGGlobalVars)
        return;
    // The grid library's own module, started now and kept for the process (never deleted): the
    // toolkit's module list takes only modules it started itself.
    if (wxClassInfo* info = wxClassInfo::FindClass("wxPGGlobalVarsClassManager")) {
        if (auto* module = dynamic_cast<wxModule*>(info->CreateObject())) {
            if (!module->Init())
                delete module;
        }
    }
}

} // namespace bvxguitools
