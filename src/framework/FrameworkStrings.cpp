#include "framework/FrameworkStrings.h"

#include "datatools/ResourceLoader.h"

namespace bvx {

std::wstring frameworkString(unsigned int id, const wchar_t* fallback)
{
    std::wstring text = bvxsgutils::ResourceLoader::getString(L"libframework.so", id);
    if (text.empty() && fallback)
        text = fallback;
    return text;
}

} // namespace bvx
