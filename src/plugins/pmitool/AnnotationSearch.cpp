#include "AnnotationSearch.h"

#include <cwctype>
#include <set>

namespace bvxpmi {

std::wstring foldCase(const std::wstring& text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = wchar_t(std::towlower(wint_t(c)));
    return out;
}

std::vector<int> findMatches(const std::wstring& text, const std::vector<std::pair<int, std::wstring>>& attributes,
                             const std::vector<std::wstring>& names)
{
    if (text.empty())
        return {};
    const std::wstring t = foldCase(text);
    std::set<int> keys;
    for (const auto& [owner, value] : attributes)
        if (owner >= 0 && foldCase(value).find(t) != std::wstring::npos)
            keys.insert(owner);
    for (int key = 0; key < int(names.size()); ++key)
        if (foldCase(names[std::size_t(key)]).find(t) != std::wstring::npos)
            keys.insert(key);
    return std::vector<int>(keys.begin(), keys.end());
}

} // namespace bvxpmi
