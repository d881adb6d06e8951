// The OBJ importer plug-in: hands the file to the CAD import back end, then records the
// model's material library and texture files as companion files of the document.
#pragma once

#include "plugins/cadreaders/common/CadReader.h"

namespace bvxobjload {

class ObjReader : public bvxcadreader::CadReader
{
public:
    ObjReader();
    std::shared_ptr<bvximp::IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                                      bool flag) override;
};

} // namespace bvxobjload
