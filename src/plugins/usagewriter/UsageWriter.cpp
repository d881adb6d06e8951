#include "UsageWriter.h"

#include "data/SCAnalytics.h"
#include "data/SchemaIds.h"
#include "datatools/ResourceLoader.h"
#include "framework/FilePath.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "platform/TextCase.h"
#include "webclient/RestJSON.h"


namespace bvxusagewriter {

UsageWriter::UsageWriter() : bvxexp::PlainExporter(L"{DB1AFD53-ABAC-4E93-9BBB-04038EED5407}") {}

void UsageWriter::getSupportedFormats(wchar_t* buffer, int size) const
{
    if (buffer && size > 0)
        buffer[0] = L'\0';
}

bool UsageWriter::canExport(const wchar_t* path) const
{
    if (!path)
        return false;
    std::wstring extension = bvxsgutils::ResourceLoader::getString(L"usagewriter.so", 102);
    if (extension.empty())
        extension = L".anlt";
    return bvxsys::equalNoCase(bvx::FilePath(path).getExt(), extension);
}

bvxexp::IDelayExporter::Status UsageWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                 std::shared_ptr<bvx::Preferences>, bvx::IStatusManager*)
{
    std::shared_ptr<bvxsg::SCAnalytics> analytics;
    if (document)
        analytics = bvx::schema<bvxsg::SCAnalytics>(document);
    if (analytics && path)
        bvxweb::RestJSON::saveAnalyticFile(analytics, path);
    return SUCCESS;
}

} // namespace bvxusagewriter
