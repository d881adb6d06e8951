// The hand-written splitter of the service's flat JSON replies: it cuts each object of a reply
// into tokens by a pattern of delimiter characters given by the caller, two per token (its
// opening and its closing character). Objects end at their first "}": nested objects are not
// taken apart, and a pattern must follow the field order of the reply. It never fails: an
// object whose delimiters are missing is dropped.
#pragma once

#include "webclient/webclient_export.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class JsonEntry;

// The raw text of a reply.
class WEBCLIENT_API Json {
public:
    Json() = default;
    explicit Json(const std::wstring& text) : m_text(text) {}

    // Appends text; a null pointer appends nothing.
    void append(const wchar_t* text);
    void clear() { m_text.clear(); }
    const std::wstring& text() const { return m_text; }

    // Cuts every object into tokens by the count delimiters of pattern (count even, >= 2) and
    // appends one entry per complete object to out.
    void as_arr(const int& count, const wchar_t* pattern, std::vector<std::shared_ptr<JsonEntry>>& out) const;

private:
    std::wstring m_text;
};

// The tokens of one object, in the order they were cut.
class WEBCLIENT_API JsonEntry {
public:
    explicit JsonEntry(const std::vector<std::wstring>& tokens) : m_tokens(tokens) {}

    // The token after the first token equal to key; empty when there is none or it is last.
    std::wstring getValue(const std::wstring& key) const;
    const std::vector<std::wstring>& tokens() const { return m_tokens; }

private:
    std::vector<std::wstring> m_tokens;
};

namespace bvxweb {

class WEBCLIENT_API JSON {
public:
    // The element of text that begins at start (an object up to its first "}", a quoted text
    // with its quotes, an array up to the "]" before a "," or the end, else up to the next ",");
    // end receives the index just past it. A start at or past the end gives an empty Json and
    // leaves end alone.
    static Json getArrElem(const std::wstring& text, std::size_t start, std::size_t& end);
    // The member whose key's opening quote is at start: the bare key and its value (as
    // getArrElem from past the quote and the colon); end receives the value's end.
    static std::pair<std::wstring, Json> getObjField(const std::wstring& text, std::size_t start, std::size_t& end);
};

} // namespace bvxweb
