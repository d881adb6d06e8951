#include "plugins/meshformats/ModelPaths.h"

namespace bvxmesh {

bool staysInFolder(const std::wstring& name)
{
    if (name.empty() || name[0] == L'/' || name[0] == L'\\')
        return false;
    std::wstring part;
    for (wchar_t c : name + L"/") {
        if (c == L'/' || c == L'\\') {
            if (part == L"..")
                return false;
            part.clear();
        } else {
            part += c;
        }
    }
    return true;
}

} // namespace bvxmesh
