// The maker's product list from outside: the merge into a list of installed entries must fail
// cleanly and never open anything but web links.
#include "plugins/pluginhost/core/HostSettings.h"
#include "plugins/pluginhost/core/ProductList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bvxhost::ProductList list;
    const bvxhost::Version v{1, 9, 0, 0};
    list.push_back(std::make_shared<bvxhost::PlugInHelper>(L"{11111111-1111-1111-1111-111111111111}", L"Alpha", L"",
                                                           v, L"", L"", L"", L""));
    list.push_back(std::make_shared<bvxhost::PlugInHelper>(nullptr));
    std::wstring notice, link;
    bvxhost::mergeProductList(std::string(reinterpret_cast<const char*>(data), size), list, notice, link);
    for (const auto& entry : list) {
        const std::wstring target = bvxhost::messageTarget(*entry);
        if (!target.empty() && !bvxhost::isWebLink(target))
            std::abort();
        (void)entry->getName();
    }
    return 0;
}
