#include "HostTexts.h"

#include "datatools/ResourceLoader.h"
#include "platform/StringTable.h"

namespace bvxhost {

std::wstring hostText(unsigned int id)
{
    // Read from this plug-in's table only: another module's text of the same id is no answer.
    return bvxsys::loadString(std::string("pluginhost.so"), id, bvxsgutils::ResourceLoader::getCurrentLocale())
        .value_or(std::wstring());
}

std::wstring hostLabel(unsigned int id, const wchar_t* fallback)
{
    std::wstring text = hostText(id);
    return text.empty() ? std::wstring(fallback) : text;
}

} // namespace bvxhost
