#include "platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace bvxsys {

std::string userDataFolder()
{
    if (const char* own = std::getenv("BRIMVEX_DATA_HOME"); own && *own)
        return own;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        return std::string(xdg) + "/brimvex";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.local/share/brimvex";
}

std::string ensureUserDataFolder()
{
    const std::string folder = userDataFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return {};
        ::chmod(folder.c_str(), 0700);
    }
    return folder;
}

} // namespace bvxsys
