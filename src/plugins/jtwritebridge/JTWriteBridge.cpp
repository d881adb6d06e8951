#include "JTWriteBridge.h"

#include "JTExportOptions.h"
#include "JTSceneWriter.h"
#include "JTUpdateWriter.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "jtkit/writer/JtUpdate.h"

#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "framework/FilePath.h"
#include "framework/IApplication.h"
#include "framework/SCApplication.h"
#include "framework/exp/ExportFailure.h"
#include "rendertools/MarkupBaking.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace bvxjtwrite {

namespace {

bool sameFile(const std::wstring& a, const std::wstring& b)
{
    std::error_code ec;
    const auto pa = bvxsys::toUtf8(a), pb = bvxsys::toUtf8(b);
    return pa == pb || std::filesystem::equivalent(pa, pb, ec);
}

// Records why the export failed: the reason of a file that could not be written, else the
// library's own message.
bvxexp::IDelayExporter::Status failed(const std::string& message, int writeError)
{
    if (writeError)
        bvxexp::setExportWriteFailure(writeError);
    else if (!message.empty())
        bvxexp::setExportFailure(bvxsys::fromUtf8(message));
    return bvxexp::IDelayExporter::FAILURE;
}

} // namespace

bvxexp::IDelayExporter::Status JTWriteBridge::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                   std::shared_ptr<bvx::Preferences> preferences,
                                                   bvx::IStatusManager* status)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(document);
    const auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    const JTExportOptions options = JTExportOptions::read(preferences);
    if (!path || !*path || !info || !info->file())
        return FAILURE;
    if (!options.exportHidden && runtime) {
        // Without the runtime table every node counts as visible.
        bool any = false;
        for (bool bit : runtime->visibility.nodeVisible)
            any = any || bit;
        if (!any)
            return FAILURE;
    }
    // Markups among the PMI the user added are baked into lines and texts first, so the PMI
    // writers carry them like any other PMI. That changes the open document's tables, which the
    // view draws: it happens on the view's thread when there is a program.
    if (pmi && !pmi->addedPmis.empty()) {
        const std::vector<int> added(pmi->addedPmis.begin(), pmi->addedPmis.end());
        const auto bake = [&] { bvxglutils::MarkupBaking::bakeAll(document, added, L"Arial Unicode MS"); };
        const auto app = bvx::schema<bvx::SCApplication>(document);
        if (app && app->application)
            app->application->runOnUiThread(bake);
        else
            bake();
    }
    const std::wstring source = info->file();
    const bool jtSource = bvxsys::equalNoCase(bvx::FilePath(source.c_str()).getExt(), L".jt");
    const bool changed = (attributes && attributes->attributeValue != 0) ||
                         (pmi && (!pmi->addedPmis.empty() || !pmi->addedViews.empty()));
    const bool hasExtFiles = hasExternalFiles(document);
    // New PMI goes into a JT 9 or later source only as a new file, and so do edits of a source
    // the update does not rewrite (big-endian).
    const bool addingPmi = pmi && (!pmi->addedPmis.empty() || !pmi->addedViews.empty());
    const bool inPlace =
        jtSource && (!changed || bvxjt::detail::updatesInPlace(bvxsys::toUtf8(source), addingPmi));
    if (inPlace && (changed || (!hasExtFiles && !sameFile(source, path)))) {
        // Edits go into the source file's own segments; an unchanged source saved under
        // another name is copied the same way.
        JTUpdateWriter writer(document, options);
        if (writer.run(path))
            return SUCCESS;
        return failed(writer.error(), writer.writeError());
    }
    JTSceneWriter writer(document, options);
    switch (writer.run(path, status)) {
    case JTSceneWriter::Result::Written: return SUCCESS;
    case JTSceneWriter::Result::Cancelled: return CANCELLED;
    case JTSceneWriter::Result::NothingToWrite: return static_cast<Status>(kNothingWritten);
    default: return failed(writer.error(), writer.writeError());
    }
}

} // namespace bvxjtwrite
