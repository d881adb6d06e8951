#include "app/window/ProgramPictures.h"

#include "app/core/PluginLoader.h"
#include "resbrimvex/Pictures.h"

namespace bvxview {

wxString pictureFile(int id)
{
    wxString folder(bvxapp::programFolder());
    if (!folder.empty() && !folder.EndsWith("/"))
        folder += "/";
    return folder + bvxres::kPictureFolder + wxString::Format("%d.png", id);
}

} // namespace bvxview
