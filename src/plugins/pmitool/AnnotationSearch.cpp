#include "AnnotationSearch.h"

#include "data/PMI.h"
#include "data/SCPmi.h"
#include "data/Value.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"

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

namespace {

// Whether the folded t is in text, folded into buffer (reused between calls).
bool containsFolded(const wchar_t* text, const std::wstring& t, std::wstring& buffer)
{
    buffer.assign(text);
    for (wchar_t& c : buffer)
        c = wchar_t(std::towlower(wint_t(c)));
    return buffer.find(t) != std::wstring::npos;
}

// The keys of the attributes' owners and of the names that contain text (a PMI found once is
// not compared again). ownerAt(a) < 0 skips attribute a; textAt / nameAt answer a C string.
template <class OwnerAt, class TextAt, class NameAt>
std::vector<int> matches(const std::wstring& text, int attributes, OwnerAt ownerAt, TextAt textAt, int names,
                         NameAt nameAt)
{
    if (text.empty())
        return {};
    const std::wstring t = foldCase(text);
    std::set<int> keys;
    std::wstring buffer;
    for (int a = 0; a < attributes; ++a) {
        const int owner = ownerAt(a);
        if (owner >= 0 && !keys.count(owner) && containsFolded(textAt(a), t, buffer))
            keys.insert(owner);
    }
    for (int key = 0; key < names; ++key)
        if (!keys.count(key) && containsFolded(nameAt(key), t, buffer))
            keys.insert(key);
    return std::vector<int>(keys.begin(), keys.end());
}

} // namespace

std::vector<int> findMatches(const std::wstring& text, const std::vector<std::pair<int, std::wstring>>& attributes,
                             const std::vector<std::wstring>& names)
{
    return matches(
        text, int(attributes.size()), [&](int a) { return attributes[std::size_t(a)].first; },
        [&](int a) { return attributes[std::size_t(a)].second.c_str(); }, int(names.size()),
        [&](int k) { return names[std::size_t(k)].c_str(); });
}

std::vector<int> findMatches(const std::wstring& text, const bvxsg::SCPmi& pmi,
                             const bvxgl::SCMarkup* markups)
{
    const auto& values = pmi.attributes;
    const auto ownerAt = [&](int a) {
        const auto& v = values.getValue(a);
        return v && v->get() && a < pmi.ints2.size() ? pmi.ints2.getValue(a) : -1;
    };
    std::vector<int> found = matches(
        text, values.size(), ownerAt, [&](int a) { return values.getValue(a)->get().get(); }, pmi.pmis.size(),
        [&](int k) { return pmi.pmis.getValue(k) ? pmi.pmis.getValue(k)->name() : L""; });
    if (!markups)
        return found;
    // A note's text lives in its markup, not among the PMI's attributes.
    std::vector<std::pair<int, std::wstring>> texts;
    for (const auto& [key, markup] : markups->markupsByPmi)
        if (markup && key < pmi.pmis.size())
            for (const bvxsg::Text& t : markup->m_texts)
                texts.emplace_back(key, t.get());
    std::set<int> keys(found.begin(), found.end());
    for (int key : findMatches(text, texts, {}))
        keys.insert(key);
    return std::vector<int>(keys.begin(), keys.end());
}

} // namespace bvxpmi
