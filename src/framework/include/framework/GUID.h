// Plug-in identities: random identifiers and their braced text form.
#pragma once
#include "framework/framework_export.h"

#include <string>

namespace bvx {

/// 128-bit identifier by which every plug-in is known.  Text form: "{" + 36 lower-case
/// hexadecimal characters in groups of 8-4-4-4-12 + "}".
class FRAMEWORK_API GUID {
public:
    /// A new random identifier.
    GUID();
    /// Parses the braced text form (upper or lower case).  The 36 characters after the
    /// opening brace are read; a text that is not an identifier gives the nil value.
    explicit GUID(const wchar_t* text);

    bool operator==(const GUID& other) const;
    bool operator!=(const GUID& other) const { return !(*this == other); }
    /// True for the all-zero (nil) identifier.
    bool isNull() const;
    /// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in lower case.
    std::wstring toString() const;

    const unsigned char* bytes() const { return m_bytes; }

private:
    unsigned char m_bytes[16] = {};
};

} // namespace bvx
