#pragma once
// Conversions at the edges where narrow text is needed (outside kits, mail, zip entries, file
// formats). Narrow text is UTF-8 throughout; nothing is ever cut to a fixed length.
#include "datatools/datatools_export.h"

#include <string>
#include <vector>

namespace bvxsgutils {

class DATATOOLS_API StringUtils
{
public:
    // Wide to narrow (UTF-8): empty for a null pointer or for text holding a value that is no
    // Unicode scalar (a lone surrogate, above U+10FFFF). U+DC80..U+DCFF, which stand for bytes
    // that were not UTF-8 (bvxsys::fromUtf8), go back out as those bytes.
    static std::basic_string<char> convert(const wchar_t* text);
    // Narrow to wide: well-formed UTF-8 as UTF-8, any other text as Windows-1252, byte by byte
    // (text from files written on Windows); empty for a null pointer.
    static std::basic_string<wchar_t> convert(const char* text);
    // Into a caller's buffer: the number of characters (or bytes) written without the
    // terminator, which is written only when it fits; whole characters only. A null buffer
    // writes nothing and gives the length the whole text needs. -1 for a null source, a size of
    // 0 or less, or wide text that does not convert.
    static int convert(const char* text, wchar_t* buffer, int size);
    static int convert(const wchar_t* text, char* buffer, int size);

    // UTF-8 of the whole text; values that are no Unicode scalar become U+FFFD, except
    // U+DC80..U+DCFF, which go back out as the bytes they stand for. Empty for a null pointer.
    static std::basic_string<char> toUTF8(const wchar_t* text);
    // The number of UTF-8 bytes of the text (without terminator); the bytes are written only
    // when buffer is not null and size is at least that number, with no terminator. -1 for a
    // null source.
    static int toUTF8(const wchar_t* text, char* buffer, int size);

    // Splits text in place at any of the delimiter characters; runs of delimiters give no empty
    // elements. Empty when either pointer is null.
    static std::vector<std::wstring> tokenize(wchar_t* text, const wchar_t* delimiters);

    StringUtils& operator=(const StringUtils&) { return *this; }
};

} // namespace bvxsgutils
