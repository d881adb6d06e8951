#pragma once
// Set or test one bit of a visibility bit vector; keys outside the vector are left alone
// (changer) or answer false (checker).
#include <vector>

#include "datatools/datatools_export.h"

namespace bvxsgutils {

class DATATOOLS_API VisibilityChanger
{
public:
    VisibilityChanger(std::vector<bool>& bits, bool value) : m_bits(bits), m_value(value) {}
    void operator()(int key)
    {
        if (key >= 0 && static_cast<std::size_t>(key) < m_bits.size())
            m_bits[key] = m_value;
    }

private:
    std::vector<bool>& m_bits;
    bool m_value;
};

class DATATOOLS_API VisibilityChecker
{
public:
    VisibilityChecker(const std::vector<bool>& bits, bool value) : m_bits(bits), m_value(value) {}
    bool operator()(int key) const
    {
        return key >= 0 && static_cast<std::size_t>(key) < m_bits.size() &&
               m_bits[key] == m_value;
    }

private:
    const std::vector<bool>& m_bits;
    bool m_value;
};

} // namespace bvxsgutils
