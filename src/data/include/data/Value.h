// Value<T, N>: one class template for every value type; N is the tag that type() reports.
// The nine instances are built into the data library; use them through the aliases below.
#pragma once

#include "data/IValue.h"
#include "data/data_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bvxsg {

template <typename T, int N>
class DATA_API Value : public IValue
{
public:
    // Copies key (null reads as empty) and takes value (moved in; a shared string is shared).
    Value(const wchar_t* key, T value);
    Value(const Value& other);
    Value& operator=(const Value& other);
    ~Value() override;

    ValueType type() const override;
    const wchar_t* key() const override;

    const T& get() const;
    void set(const T& value);

private:
    std::wstring m_key;
    T m_value;
};

typedef Value<bool, 0> BoolValue;
typedef Value<unsigned char, 1> UCharValue;
typedef Value<int, 2> IntValue;
typedef Value<int, 3> Int2Value;
typedef Value<float, 4> FloatValue;
typedef Value<std::shared_ptr<wchar_t>, 5> StringValue;
typedef Value<std::vector<unsigned short>, 6> UShortListValue;
typedef Value<std::vector<wchar_t*>, 7> StringListValue;
typedef Value<std::uint32_t, 8> UInt32Value;

extern template class Value<bool, 0>;
extern template class Value<unsigned char, 1>;
extern template class Value<int, 2>;
extern template class Value<int, 3>;
extern template class Value<float, 4>;
extern template class Value<std::shared_ptr<wchar_t>, 5>;
extern template class Value<std::vector<unsigned short>, 6>;
extern template class Value<std::vector<wchar_t*>, 7>;
extern template class Value<std::uint32_t, 8>;

// A shared wide string for a StringValue: a copy of text (null reads as empty), released by
// array deletion.
DATA_API std::shared_ptr<wchar_t> makeSharedString(const wchar_t* text);

} // namespace bvxsg
