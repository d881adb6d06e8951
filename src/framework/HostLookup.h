#pragma once
// Look-ups over a plug-in host whose elements are wrappers of one type.
#include <memory>
#include <string>
#include <vector>

namespace bvx {

/// The first element that is a `Helper` and satisfies `accept`, or empty.
template <class Helper, class Host, class Accept>
std::shared_ptr<Helper> findHelper(const Host& host, Accept accept)
{
    for (const auto& element : host) {
        auto helper = std::dynamic_pointer_cast<Helper>(element);
        if (helper && accept(*helper))
            return helper;
    }
    return {};
}

/// The library paths of the host's wrappers, in list order.
template <class Helper, class Host>
std::vector<std::wstring> helperFiles(const Host& host)
{
    std::vector<std::wstring> files;
    for (const auto& element : host)
        if (const auto helper = std::dynamic_pointer_cast<Helper>(element))
            files.emplace_back(helper->file());
    return files;
}

} // namespace bvx
