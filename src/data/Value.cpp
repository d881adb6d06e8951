/*
 * Implements the named, typed values and makes the shared strings that one kind of them holds. The
 * template bodies are defined here, so other sources can link only the combinations of type and
 * tag instantiated below.
 */
#include "data/Value.h"

#include <cwchar>
#include <utility>

namespace bvxsg {

IValue::~IValue() = default;

template <typename T, int N>
Value<T, N>::Value(const wchar_t* key, T value) : m_key(key ? key : L""), m_value(std::move(value))
{
}

template <typename T, int N>
Value<T, N>::Value(const Value& other) : IValue(other), m_key(other.m_key), m_value(other.m_value)
{
}

template <typename T, int N>
Value<T, N>& Value<T, N>::operator=(const Value& other)
{
    m_key = other.m_key;
    m_value = other.m_value;
    return *this;
}

template <typename T, int N>
Value<T, N>::~Value() = default;

template <typename T, int N>
IValue::ValueType Value<T, N>::type() const
{
    return static_cast<ValueType>(N);
}

template <typename T, int N>
const wchar_t* Value<T, N>::key() const
{
    return m_key.c_str();
}

template <typename T, int N>
const T& Value<T, N>::get() const
{
    return m_value;
}

template <typename T, int N>
void Value<T, N>::set(const T& value)
{
    m_value = value;
}

template class Value<bool, 0>;
template class Value<unsigned char, 1>;
template class Value<int, 2>;
template class Value<int, 3>;
template class Value<float, 4>;
// Copies of such a value share one character buffer; set() swaps the pointer of its own object and
// leaves the other copies alone.
template class Value<std::shared_ptr<wchar_t>, 5>;
template class Value<std::vector<unsigned short>, 6>;
template class Value<std::vector<wchar_t*>, 7>;
template class Value<std::uint32_t, 8>;

std::shared_ptr<wchar_t> makeSharedString(const wchar_t* text)
{
    if (!text)
        text = L"";
    const size_t n = std::wcslen(text);
    // The buffer comes from new[], so the deleter must use delete[]; a shared_ptr<wchar_t> would
    // otherwise call plain delete.
    std::shared_ptr<wchar_t> s(new wchar_t[n + 1], std::default_delete<wchar_t[]>());
    // n + 1 takes the terminator along: for "ab", n is 2 and 3 characters are copied.
    std::wmemcpy(s.get(), text, n + 1);
    return s;
}

} // namespace bvxsg
