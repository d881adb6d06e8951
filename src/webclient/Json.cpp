#include "webclient/Json.h"

#include <algorithm>

namespace {

using Pos = long long;
constexpr Pos kNone = -1;

Pos find(const std::wstring& text, wchar_t c, Pos from)
{
    if (from < 0)
        from = 0;
    const std::size_t at = text.find(c, static_cast<std::size_t>(from));
    return at == std::wstring::npos ? kNone : static_cast<Pos>(at);
}

} // namespace

void Json::append(const wchar_t* text)
{
    if (text)
        m_text += text;
}

void Json::as_arr(const int& count, const wchar_t* pattern, std::vector<std::shared_ptr<JsonEntry>>& out) const
{
    if (!pattern || count < 2 || count % 2 != 0)
        return;
    const std::wstring& t = m_text;
    for (Pos b = find(t, L'{', 0); b != kNone; ) {
        const Pos c = find(t, L'}', b + 1);
        if (c == kNone)
            return;
        std::vector<std::wstring> tokens;
        Pos p = find(t, pattern[0], b);
        bool complete = false;
        if (p != kNone && p < c) {
            for (int i = 0;; i += 2) {
                const Pos q = find(t, pattern[i + 1], p + 1);
                if (q == kNone)
                    tokens.push_back(t.substr(static_cast<std::size_t>(p + 1)));
                else if (q <= c)
                    tokens.push_back(t.substr(static_cast<std::size_t>(p + 1), static_cast<std::size_t>(q - p - 1)));
                if (i + 2 == count) {
                    complete = true;
                    break;
                }
                // Without a closing character the search starts again at the beginning.
                p = find(t, pattern[i + 2], q == kNone ? 0 : q + 1);
                if (p == kNone || p >= c)
                    break;
            }
        }
        if (complete)
            out.push_back(std::make_shared<JsonEntry>(tokens));
        b = find(t, L'{', c);
    }
}

std::wstring JsonEntry::getValue(const std::wstring& key) const
{
    for (std::size_t i = 0; i < m_tokens.size(); ++i)
        if (m_tokens[i] == key)
            return i + 1 < m_tokens.size() ? m_tokens[i + 1] : std::wstring();
    return {};
}

namespace bvxweb {

Json JSON::getArrElem(const std::wstring& text, std::size_t start, std::size_t& end)
{
    if (start >= text.size())
        return Json();
    std::size_t stop;
    switch (text[start]) {
    case L'{': {
        const std::size_t close = text.find(L'}', start);
        stop = close == std::wstring::npos ? text.size() : close + 1;
        break;
    }
    case L'"': {
        const std::size_t close = text.find(L'"', start + 1);
        stop = close == std::wstring::npos ? text.size() : close + 1;
        break;
    }
    case L'[': {
        std::size_t at = start;
        for (;;) {
            const std::size_t close = text.find(L']', at);
            if (close == std::wstring::npos) {
                at = text.size();
                break;
            }
            at = close + 1;
            if (at + 1 >= text.size() || text[at] == L',')
                break;
        }
        stop = std::min(at, text.size());
        break;
    }
    default: {
        const std::size_t comma = text.find(L',', start);
        stop = comma == std::wstring::npos ? text.size() : comma;
        break;
    }
    }
    end = stop;
    return Json(text.substr(start, stop - start));
}

std::pair<std::wstring, Json> JSON::getObjField(const std::wstring& text, std::size_t start, std::size_t& end)
{
    if (start >= text.size())
        return {};
    const std::size_t close = text.find(L'"', start + 1);
    if (close == std::wstring::npos) {
        end = text.size();
        return {text.substr(start + 1), Json()};
    }
    std::wstring key = text.substr(start + 1, close - start - 1);
    Json value = getArrElem(text, close + 2, end);
    return {std::move(key), std::move(value)};
}

} // namespace bvxweb
