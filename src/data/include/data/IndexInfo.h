// One shared index buffer of the resource table.
#pragma once

#include "data/data_export.h"

#include <memory>

namespace bvxsg {

class DATA_API IndexInfo
{
public:
    int count = 0;                 // number of indices
    std::shared_ptr<int[]> data;   // vertex numbers of the paired vertex buffer; shared by copies
};

} // namespace bvxsg
