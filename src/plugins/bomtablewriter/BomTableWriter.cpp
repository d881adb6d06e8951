#include "BomTableWriter.h"

#include "BomCsv.h"
#include "BomPdf.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/SCAnalytics.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "datatools/ResourceLoader.h"
#include "framework/FilePath.h"
#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "framework/Preferences.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"
#include "plugins/meshformats/ReplacingFile.h"

#include <map>

namespace bvxbomtable {

namespace {

const wchar_t* const kPdfExtension = L".bompdf";

} // namespace

std::wstring tableText(unsigned int id)
{
    const std::wstring s = bvxsgutils::ResourceLoader::getString(L"bomtablewriter.so", id);
    if (!s.empty())
        return s;
    static const std::map<unsigned int, std::wstring> english = {
        {101, L".csv"}, {102, L".pdf"}, {103, L" \nBOM Table : "}, {104, L" Level"},
        {105, L"\n\"Item No.\""}, {106, L",\"Part Number\""}, {107, L",\"Quantity\""},
        {108, L"BOM_STRATEGY"}, {109, L"BOM_ATTRIBUTES"}, {124, L"Part"}, {125, L"Top"},
        {126, L"SubAssembly"}, {128, L"Item No."}, {129, L"Part Number"}, {130, L"Quantity"},
        {131, L"Dimension"}, {132, L"Model"}, {133, L"Assembly Structure"}};
    const auto it = english.find(id);
    return it == english.end() ? std::wstring() : it->second;
}

BOMTableWriter::BOMTableWriter() : bvxexp::PlainExporter(L"{2A6CEE49-BB75-4337-A745-3CCE629AE33D}") {}

void BOMTableWriter::getSupportedFormats(wchar_t* buffer, int size) const
{
    if (buffer && size > 0)
        buffer[0] = L'\0';
}

bool BOMTableWriter::canExport(const wchar_t* path) const
{
    if (!path)
        return false;
    const std::wstring ext = bvx::FilePath(path).getExt();
    return bvxsys::equalNoCase(ext, tableText(101)) || bvxsys::equalNoCase(ext, kPdfExtension);
}

bvxexp::IDelayExporter::Status BOMTableWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                    std::shared_ptr<bvx::Preferences> options, bvx::IStatusManager* status)
{
    if (!path || !document)
        return FAILURE;
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!info || !bvxsgutils::BOMUtils::offersBom(info.get(), topo.get()))
        return FAILURE;
    const auto analytics = bvx::schema<bvxsg::SCAnalytics>(document);

    // The open document's table is read as a snapshot (the viewer may rebuild it meanwhile);
    // without one the table is built for this save only, with the options given.
    std::shared_ptr<bvxsg::SCBom> bom;
    if (const auto own = bvx::schema<bvxsg::SCBom>(document)) {
        bom = std::make_shared<bvxsg::SCBom>(own->snapshot());
    } else {
        if (!topo)
            return FAILURE;
        bom = std::make_shared<bvxsg::SCBom>(topo);
        for (unsigned int i = 0; options && i < options->count(); ++i) {
            const auto value = options->getValue(i);
            if (!value)
                continue;
            if (value->type() == bvxsg::IValue::VT_INT2 && bvxsys::equalNoCase(value->key(), tableText(108)))
                bom->strategy = static_cast<const bvxsg::Value<int, 3>&>(*value).get();
            else if (value->type() == bvxsg::IValue::VT_BOOL && bvxsys::equalNoCase(value->key(), tableText(109)))
                bom->withAttributes = static_cast<const bvxsg::Value<bool, 0>&>(*value).get() ? 1 : 0;
        }
        bvxsgutils::BOMUtils::createBOM(topo, bom, info->rootNode);
    }

    Status result = FAILURE;
    const bvx::FilePath parts(path);
    if (bvxsys::equalNoCase(parts.getExt(), kPdfExtension)) {
        // The target's own name with ".pdf": the viewer names it so.
        const std::wstring pdf = parts.getDrive() + parts.getDir() + parts.getFName() + tableText(102);
        result = createPdf(pdf, document, *bom, status);
    } else {
        CsvInput in;
        in.bom = bom.get();
        in.topology = topo;
        in.attributes = bvx::schema<bvxsg::SCAttributes>(document).get();
        in.rootKey = info->rootNode;
        in.text = tableText;
        bvxmesh::ReplacingFile file(bvxsys::toUtf8(path));
        if (file.isOpen() && file.write(bomCsv(in)) && file.commit())
            result = SUCCESS;
        else
            file.discard();
    }
    if (analytics)
        analytics->addEvent(L"fileexported-bom");
    return result;
}

} // namespace bvxbomtable
