#include "app/core/FilterStrings.h"

std::vector<std::wstring> FilterStrings::importItems() const
{
    std::vector<std::wstring> items;
    std::wstring::size_type start = 0;
    while (start < importFilter.size()) {
        const auto end = importFilter.find(L'\0', start);
        if (end == std::wstring::npos) {
            items.push_back(importFilter.substr(start));
            break;
        }
        if (end > start)
            items.push_back(importFilter.substr(start, end - start));
        start = end + 1;
    }
    return items;
}
