// The resource module's pictures ("<program folder>/share/resbrimvex/<id>.png").
#pragma once

#include <wx/string.h>

namespace bvxview {

wxString pictureFile(int id);

} // namespace bvxview
