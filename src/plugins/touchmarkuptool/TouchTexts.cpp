#include "TouchTexts.h"

#include "datatools/ResourceLoader.h"
#include "platform/Module.h"

namespace bvxtouch {

std::wstring touchText(unsigned int id, const wchar_t* english)
{
    // Only the tool's own table: never another library's string of the same number.
    const bool loaded = !bvxsys::Module::findLoaded(L"touchmarkuptool.so").isNull();
    std::wstring s;
    if (loaded)
        s = bvxsgutils::ResourceLoader::getString(L"touchmarkuptool.so", id);
    return s.empty() ? std::wstring(english ? english : L"") : s;
}

} // namespace bvxtouch
