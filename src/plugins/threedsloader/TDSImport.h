// The 3DS importer plug-in: hands every file to the CAD import back end.
#pragma once

#include "plugins/cadreaders/common/CadReader.h"

namespace bvx3dsload {

class TDSImport : public bvxcadreader::CadReader
{
public:
    TDSImport();
};

} // namespace bvx3dsload
