// A named layer record (no table stores it; SCLayer holds a number).
#pragma once

#include "data/data_export.h"

#include <string>

namespace bvxsg {

class DATA_API Layer
{
public:
    std::wstring name;
};

} // namespace bvxsg
