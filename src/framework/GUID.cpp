#include "framework/GUID.h"

#include "platform/Uuid.h"

#include <cstring>

namespace bvx {

GUID::GUID()
{
    std::memcpy(m_bytes, bvxsys::Uuid::generate().bytes().data(), sizeof m_bytes);
}

GUID::GUID(const wchar_t* text)
{
    if (!text || text[0] != L'{')
        return;
    // Only the 36 characters after the brace are read; the closing brace is not.
    std::wstring body;
    for (std::size_t i = 1; i <= 36 && text[i]; ++i)
        body += text[i];
    if (const auto id = bvxsys::Uuid::parse(body))
        std::memcpy(m_bytes, id->bytes().data(), sizeof m_bytes);
}

bool GUID::operator==(const GUID& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, sizeof m_bytes) == 0;
}

bool GUID::isNull() const
{
    for (unsigned char b : m_bytes)
        if (b)
            return false;
    return true;
}

std::wstring GUID::toString() const
{
    bvxsys::Uuid::Bytes b;
    std::memcpy(b.data(), m_bytes, sizeof m_bytes);
    return L"{" + bvxsys::Uuid(b).toWString() + L"}";
}

} // namespace bvx
