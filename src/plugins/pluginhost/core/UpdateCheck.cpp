#include "UpdateCheck.h"

#include "HostSettings.h"
#include "TextHelpers.h"

#include "framework/FileUtils.h"
#include "framework/WebDownloader.h"
#include "ProductList.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace bvxhost {

const wchar_t* const kWorkspaceKey = L"Software\\Brimvex\\brimvex\\Workspace";

int updateInterval(const std::optional<std::wstring>& updateDays)
{
    const std::optional<std::int64_t> days = updateDays ? parseInt64(*updateDays) : std::nullopt;
    if (!days || *days == 0)
        return 15;
    if (*days < 0)
        return -1;
    return *days > 36500 ? 36500 : static_cast<int>(*days);
}

bool isUpdateDue(const std::optional<std::wstring>& updateDate, const std::optional<std::wstring>& updateDays,
                 bool listExists, std::int64_t now)
{
    const int interval = updateInterval(updateDays);
    if (interval < 0)
        return false;
    const std::optional<std::int64_t> last = updateDate ? parseInt64(*updateDate) : std::nullopt;
    if (!last || !listExists)
        return true;
    const std::optional<LocalDate> from = localDate(*last);
    const std::optional<LocalDate> to = localDate(now);
    if (!from || !to)
        return true;
    return elapsedDays(*from, *to) >= interval;
}

std::wstring localProductList()
{
    return bvxsys::fromUtf8(bvxsys::userDataFolder()) + L"/products.xml";
}

std::wstring productListToRead()
{
    const std::wstring own = localProductList();
    std::error_code ec;
    if (std::filesystem::is_regular_file(bvxsys::toUtf8(own), ec))
        return own;
    return bvx::FileUtils::getProcessPath(bvx::HINSTANCE()) + L"products.xml";
}

ListFetcher serviceFetcher()
{
    const HostSettings settings = readHostSettings();
    if (settings.productsRoot.empty())
        return {};
    return [root = settings.productsRoot](const std::wstring& target) {
        if (bvxsys::ensureUserDataFolder().empty())
            return false;
        bvx::DownloadInfo info;
        info.name = L"products.xml";
        info.file = target;
        info.params = {{L"/downloads/Brimvex/products.xml", L""}};
        info.maxBytes = kProductListMaxBytes;
        return bvx::Downloader(root).downloadFile(info, nullptr) == bvx::Success;
    };
}

bool checkForUpdate(const ListFetcher& fetch)
{
    if (!fetch)
        return false;
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, true);
    const std::wstring list = localProductList();
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(bvxsys::toUtf8(list), ec);
    const std::int64_t time = now();
    if (!isUpdateDue(key.readText(L"UpdateDate"), key.readText(L"UpdateDays"), exists, time))
        return false;
    if (!fetch(list))
        return false;
    key.writeText(L"UpdateDate", formatInt64(time));
    return true;
}

} // namespace bvxhost
