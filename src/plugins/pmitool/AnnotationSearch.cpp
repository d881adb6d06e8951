#include "AnnotationSearch.h"

#include "data/PMI.h"
#include "data/SCPmi.h"
#include "data/Value.h"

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

std::vector<int> findMatches(const std::wstring& text, const bvxsg::SCPmi& pmi)
{
    if (text.empty())
        return {};
    std::vector<std::pair<int, std::wstring>> attributes;
    attributes.reserve(std::size_t(pmi.attributes.size()));
    for (int a = 0; a < pmi.attributes.size(); ++a) {
        const auto& value = pmi.attributes.getValue(a);
        if (value && value->get() && a < pmi.ints2.size())
            attributes.emplace_back(pmi.ints2.getValue(a), value->get().get());
    }
    std::vector<std::wstring> names;
    names.reserve(std::size_t(pmi.pmis.size()));
    for (int k = 0; k < pmi.pmis.size(); ++k)
        names.emplace_back(pmi.pmis.getValue(k) ? pmi.pmis.getValue(k)->name() : L"");
    return findMatches(text, attributes, names);
}

} // namespace bvxpmi
