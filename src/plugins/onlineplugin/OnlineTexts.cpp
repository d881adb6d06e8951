#include "OnlineTexts.h"

#include "datatools/ResourceLoader.h"

namespace bvxtolva {

std::wstring text(unsigned int id)
{
    return bvxsgutils::ResourceLoader::getString(L"onlineplugin.so", id);
}

} // namespace bvxtolva
