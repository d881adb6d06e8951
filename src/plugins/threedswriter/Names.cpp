#include "Names.h"

namespace bvx3ds {

namespace {

constexpr std::size_t kLength = 10;

// Names are written one byte per character: only characters 1 to 255 have a single-byte form.
bool singleByte(const std::wstring& name)
{
    for (wchar_t c : name)
        if (c < 1 || c > 255)
            return false;
    return true;
}

} // namespace

std::wstring NameRegistry::base(const std::wstring& name) const
{
    return singleByte(name) ? name : m_replacement;
}

bool NameRegistry::claim(const std::wstring& name, std::wstring& given)
{
    const std::wstring candidate = base(name).substr(0, kLength);
    if (!m_used.insert(candidate).second)
        return false;
    given = candidate;
    return true;
}

std::wstring NameRegistry::makeUniqueName(const std::wstring& name)
{
    std::wstring given;
    if (claim(name, given))
        return given;
    const std::wstring whole = base(name);
    unsigned& counter = m_numbers[whole.substr(0, kLength)];
    for (;;) {
        const std::wstring number = L"_" + std::to_wstring(++counter);
        const std::size_t keep = number.size() < kLength ? kLength - number.size() : 0;
        const std::wstring candidate = whole.substr(0, keep) + number;
        if (m_used.insert(candidate).second)
            return candidate;
    }
}

} // namespace bvx3ds
