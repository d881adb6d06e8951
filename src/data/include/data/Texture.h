// A texture: the image file it is read from.
#pragma once

#include "data/data_export.h"

#include <string>

namespace bvxsg {

class DATA_API Texture
{
public:
    std::wstring path;   // a file the source names, or a temporary file the importer wrote
};

} // namespace bvxsg
