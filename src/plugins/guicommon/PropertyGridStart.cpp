#include "plugins/guicommon/PropertyGridStart.h"

#include <wx/module.h>
#include <wx/propgrid/propgrid.h>

#include <memory>

namespace bvxguitools {

void startPropertyGrid()
{
    if (wxPGGlobalVars)
        return;
    // The grid library's own module, started now and kept for the process (never deleted): the
    // toolkit's module list takes only modules it started itself.
    if (wxClassInfo* info = wxClassInfo::FindClass("wxPGGlobalVarsClassManager")) {
        std::unique_ptr<wxObject> made(info->CreateObject());
        if (auto* module = dynamic_cast<wxModule*>(made.get()); module && module->Init())
            (void)made.release(); // kept for the process
    }
}

} // namespace bvxguitools
