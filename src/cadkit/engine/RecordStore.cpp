#include "cadkit/engine/RecordStore.h"

#include "platform/TempFiles.h"

#include <cstdlib>
#include <system_error>

namespace bvxcad::engine {

std::unique_ptr<TempFolder> TempFolder::make()
{
    const std::string base = bvxsys::privateTempDir();
    if (base.empty())
        return nullptr;
    std::string pattern = base + "/import.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return nullptr;
    return std::unique_ptr<TempFolder>(new TempFolder(pattern));
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace bvxcad::engine
