#include "ObjReader.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "CompanionScan.h"

#include "data/SCExtFile.h"
#include "data/SCFactory.h"
#include "framework/imp/IDocument.h"

namespace bvxobjload {

namespace {

const bvxcadreader::ReaderRow& objRow()
{
    static const bvxcadreader::ReaderRow row{"objloader",
                                             L"OBJ Importer",
                                             L"{02758633-2F26-48E9-A257-DA03FA264E4E}",
                                             L"obj,Wavefront Obj",
                                             {L".obj"},
                                             bvxcadreader::Family::C,
                                             bvxcadreader::FirstWord::None};
    return row;
}

} // namespace

ObjReader::ObjReader() : bvxcadreader::CadReader(objRow()) {}

std::shared_ptr<bvximp::IDocument> ObjReader::createDocument(std::shared_ptr<bvxsg::IFactory> factory,
                                                             const wchar_t* path, bool flag)
{
    std::shared_ptr<bvximp::IDocument> document = CadReader::createDocument(std::move(factory), path, flag);
    if (!document || !path)
        return document;
    auto ext = bvx::schema<bvxsg::SCExtFile>(document);
    if (!ext) {
        ext = std::dynamic_pointer_cast<bvxsg::SCExtFile>(bvxsg::createFactory()->create(4));
        if (!ext)
            return document;
        document->setSchema(bvxsg::SID_EXT_FILE, ext);
    }
    // The companion file list of the external-file table.
    scanCompanionFiles(path, ext->extNames);
    return document;
}

} // namespace bvxobjload
