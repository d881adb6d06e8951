// A named, typed value: an attribute of the model or a preference.
#pragma once

#include "data/data_export.h"

#include <cstdint>

namespace bvxsg {

class DATA_API IValue
{
public:
    // The value-type tag; each tag belongs to one Value<T, N> instance (see Value.h).
    enum ValueType : std::int32_t {
        VT_BOOL = 0,          // Value<bool, 0>
        VT_UCHAR = 1,         // Value<unsigned char, 1>
        VT_INT = 2,           // Value<int, 2>
        VT_INT2 = 3,          // Value<int, 3> (same type as 2, a distinct tag)
        VT_FLOAT = 4,         // Value<float, 4>
        VT_STRING = 5,        // Value<std::shared_ptr<wchar_t>, 5>
        VT_USHORT_LIST = 6,   // Value<std::vector<unsigned short>, 6>
        VT_STRING_LIST = 7,   // Value<std::vector<wchar_t*>, 7> (strings not owned)
        VT_UINT32 = 8         // Value<std::uint32_t, 8> (32-bit unsigned, e.g. a colour)
    };

    IValue() = default;
    IValue(const IValue&) = default;
    IValue& operator=(const IValue&) = default;
    virtual ~IValue();

    virtual ValueType type() const = 0;
    // The value's name; never null.
    virtual const wchar_t* key() const = 0;
};

} // namespace bvxsg
