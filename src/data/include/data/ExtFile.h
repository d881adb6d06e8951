// A file that an assembly refers to, with its load status.
#pragma once

#include "data/data_export.h"

#include <cstdint>
#include <string>
#include <utility>

namespace bvxsg {

class DATA_API ExtFile
{
public:
    enum EFStatus : std::int32_t { EF_FAILED = -1, EF_NOT_LOADED = 0, EF_LOADED = 1 };

    ExtFile() = default;
    ExtFile(std::wstring filePath, EFStatus fileStatus, std::wstring why = {})
        : path(std::move(filePath)), status(fileStatus), reason(std::move(why))
    {
    }

    std::wstring path;
    EFStatus status = EF_NOT_LOADED;
    std::wstring reason; // why the file could not be read (EF_FAILED), for the user
};

} // namespace bvxsg
