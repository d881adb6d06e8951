#include "DelayImporter.h"

#include "ComputePropTask.h"
#include "ImporterDoc.h"
#include "bvxcad/kit.h"

#include "data/IFactory.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "platform/TempFiles.h"
#include "platform/TextCodec.h"

#include <cstdlib>

namespace bvxcadbridge {

namespace {

// A new folder "import.XXXXXX" in the process's private temporary folder; empty on failure.
std::filesystem::path makeImportFolder()
{
    const std::string base = bvxsys::privateTempDir();
    if (base.empty())
        return {};
    std::string pattern = base + "/import.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return std::filesystem::path(pattern);
}

} // namespace

DelayImporter::DelayImporter(std::shared_ptr<bvxcad::Kit> kit, std::wstring languageFolder)
    : m_kit(std::move(kit)), m_languageFolder(std::move(languageFolder))
{
}

DelayImporter::~DelayImporter()
{
    m_task.reset();
    m_current.reset();
    for (const std::filesystem::path& folder : m_folders) {
        std::error_code ec;
        if (bvxsys::isInPrivateTempDir(folder.string()))
            std::filesystem::remove_all(folder, ec);
    }
}

std::shared_ptr<bvximp::IDocument> DelayImporter::createDocument(std::shared_ptr<bvxsg::IFactory> factory,
                                                                 const wchar_t* path, bool flag)
{
    if (!factory)
        return {};
    const std::filesystem::path folder = makeImportFolder();
    if (!folder.empty())
        m_folders.push_back(folder);
    // One task per import, holding that import's own inputs.
    auto properties = std::make_shared<PropertyInputs>();
    m_task = std::make_unique<ComputePropTask>(m_kit, properties);
    // The file's path takes the form the kit reads once, here where it enters this back end.
    auto doc = std::make_shared<ImporterDoc>(m_kit, std::filesystem::path(bvxsys::toUtf8(path ? path : L"")), flag,
                                             m_languageFolder, folder, properties);
    for (short id : {bvxsg::SID_SCENE_RES, bvxsg::SID_SCENE_TOPO, bvxsg::SID_INFO, bvxsg::SID_PMI, bvxsg::SID_ATTRIBUTES,
                     bvxsg::SID_ANIMATION, bvxsg::SID_VIEW})
        doc->setSchema(id, factory->create(id));
    m_current = doc;
    return doc;
}

bvx::IBackgroundTask* DelayImporter::postCompute()
{
    return m_task.release();
}

void DelayImporter::prepare()
{
    if (m_kit)
        m_kit->prepare();
}

} // namespace bvxcadbridge
