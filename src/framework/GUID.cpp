#include "framework/GUID.h"

#include "platform/Uuid.h"

#include <cstring>

namespace bvx {

namespace {
constexpr std::size_t kSize = 16;
}

GUID::GUID() : m_bytes(new unsigned char[kSize])
{
    const bvxsys::Uuid id = bvxsys::Uuid::generate();
    std::memcpy(m_bytes.get(), id.bytes().data(), kSize);
}

GUID::GUID(const wchar_t* text) : m_bytes(new unsigned char[kSize]())
{
    if (!text || text[0] != L'{')
        return;
    // Only the 36 characters after the brace are read; the closing brace is not.
    std::wstring body;
    for (std::size_t i = 1; i <= 36 && text[i]; ++i)
        body += text[i];
    if (const auto id = bvxsys::Uuid::parse(body))
        std::memcpy(m_bytes.get(), id->bytes().data(), kSize);
}

GUID::GUID(const GUID& other) : m_bytes(new unsigned char[kSize])
{
    std::memcpy(m_bytes.get(), other.m_bytes.get(), kSize);
}

GUID& GUID::operator=(const GUID& other)
{
    if (this != &other)
        std::memcpy(m_bytes.get(), other.m_bytes.get(), kSize);
    return *this;
}

GUID::~GUID() = default;

bool GUID::operator==(const GUID& other) const
{
    return std::memcmp(m_bytes.get(), other.m_bytes.get(), kSize) == 0;
}

bool GUID::isNull() const
{
    for (std::size_t i = 0; i < kSize; ++i)
        if (m_bytes[i])
            return false;
    return true;
}

std::wstring GUID::toString() const
{
    bvxsys::Uuid::Bytes b;
    std::memcpy(b.data(), m_bytes.get(), kSize);
    return L"{" + bvxsys::Uuid(b).toWString() + L"}";
}

} // namespace bvx
