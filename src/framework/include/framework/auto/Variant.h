// The values automation commands take and give.
#pragma once
#include "framework/framework_export.h"

#include <cstdint>
#include <string>
#include <variant>

namespace bvxauto {

/// The value an automation command takes or gives: nothing, a flag, a 32-bit signed
/// or unsigned integer, a double or a text.
class FRAMEWORK_API Variant {
public:
    enum Type { EMPTY = 0, BOOL, INT32, UINT32, DOUBLE, TEXT };

    Variant() = default;
    Variant(bool v) : m_value(v) {}
    Variant(std::int32_t v) : m_value(v) {}
    Variant(std::uint32_t v) : m_value(v) {}
    Variant(double v) : m_value(v) {}
    Variant(std::wstring v) : m_value(std::move(v)) {}
    Variant(const wchar_t* v) : m_value(std::wstring(v ? v : L"")) {}
    Variant(const char*) = delete; // would silently become a flag

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isEmpty() const { return type() == EMPTY; }

    /// The value when of that type, else `fallback`.
    bool toBool(bool fallback = false) const { return get<bool>(fallback); }
    std::int32_t toInt32(std::int32_t fallback = 0) const { return get<std::int32_t>(fallback); }
    std::uint32_t toUInt32(std::uint32_t fallback = 0) const { return get<std::uint32_t>(fallback); }
    double toDouble(double fallback = 0.0) const { return get<double>(fallback); }
    std::wstring toText(const std::wstring& fallback = {}) const { return get<std::wstring>(fallback); }

    bool operator==(const Variant& o) const { return m_value == o.m_value; }
    bool operator!=(const Variant& o) const { return m_value != o.m_value; }

private:
    template <class T>
    T get(const T& fallback) const
    {
        const T* p = std::get_if<T>(&m_value);
        return p ? *p : fallback;
    }

    std::variant<std::monostate, bool, std::int32_t, std::uint32_t, double, std::wstring> m_value;
};

} // namespace bvxauto
