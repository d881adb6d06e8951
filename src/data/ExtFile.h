// A file that an assembly refers to, with its load status.
#pragma once

#include "data/data_export.h"

#include <cstdint>
#include <string>

namespace bvxsg {

class DATA_API ExtFile
{
public:
    enum EFStatus : std::int32_t { EF_FAILED = -1, EF_NOT_LOADED = 0, EF_LOADED = 1 };

    std::wstring path;
    EFStatus status = EF_NOT_LOADED;
};

} // namespace bvxsg
