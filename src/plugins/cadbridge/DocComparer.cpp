#include "DocComparer.h"

#include "KitProgress.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "framework/imp/ImportCodes.h"

#include "DocumentBoxes.h"
#include "ImporterDoc.h"
#include "ModelConverter.h"
#include "StandardViews.h"
#include "Strings.h"

#include "bvxcad/kit.h"
#include "data/IFactory.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "framework/IStatusManager.h"
#include "platform/TempFiles.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace bvxcadbridge {

namespace {

// The single-precision 0.001 the comparison has always used, in model units.
constexpr double kTolerance = static_cast<double>(0.001f);
constexpr const char* kResultFile = "compareresult.prc";

// The kit's progress of one read: the count moves up by one per step while it is below the
// phase's limit (25 while the first file is read, 50 while the second is); a read that must
// wait for another one says so in the status text. Without a file name (the comparison
// itself) the status text is left alone.
class CompareProgress : public bvxcad::Progress {
public:
    CompareProgress(bvx::IStatusManager* status, int limit, std::wstring fileName)
        : m_status(status), m_limit(limit), m_fileName(std::move(fileName))
    {
    }
    void title(std::string_view utf8) override
    {
        if (!m_status || m_fileName.empty())
            return;
        m_status->setStatusText(readStatusText(utf8, m_fileName).c_str(), true);
    }
    void size(std::int64_t) override {}
    void step() override
    {
        if (!m_status)
            return;
        const int count = m_status->getProgressCount();
        if (count < m_limit)
            m_status->setProgress(count + 1, true);
    }
    void end() override {}
    bool cancelled() const override { return false; }

private:
    bvx::IStatusManager* m_status;
    int m_limit;
    std::wstring m_fileName;
};

void progress(bvx::IStatusManager* status, int percent)
{
    if (status)
        status->setProgress(percent, true);
}

std::wstring fileNameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

struct Read {
    std::shared_ptr<const bvxcad::ModelFile> model;
    bool assembly = false;
};

// Reads one file of the comparison with the import's default options.
Read readModel(bvxcad::Kit& kit, const wchar_t* path, int limit, const std::string& languageFolder,
               bvx::IStatusManager* status)
{
    Read read;
    if (!path || !*path)
        return read;
    const std::wstring wide(path);
    try {
        bvxcad::LoadOptions options;
        options.quality = 2;
        options.substituteFont = "Meiryo";
        if (!languageFolder.empty())
            options.fontFolders.push_back(languageFolder);
        CompareProgress relay(status, limit, fileNameOf(wide));
        const bvxcad::Result r = kit.load(std::filesystem::path(bvxsys::toUtf8(wide)), options, &relay, read.model);
        if (r.status != bvxcad::Status::Ok && r.status != bvxcad::Status::Partial)
            read.model.reset();
        if (read.model)
            read.assembly = countOccurrences(read.model->roots) >= 2 && !isSldprtFile(bvxsys::toUtf8(wide));
    } catch (const std::exception&) {
        read.model.reset();
    }
    return read;
}

// Boxes, tolerance and standard views of the converted result, as a loaded document has them.
void finish(ConverterSchemas s, bvxsg::SCView* views)
{
    finishBoxes(*s.res, *s.topo, *s.info);
    if (views)
        addStandardViews(*views, s.info->viewCode);
}

} // namespace

struct DocComparer::Models {
    std::shared_ptr<const bvxcad::ModelFile> first, second, result;
};

DocComparer::DocComparer(std::shared_ptr<bvxcad::Kit> kit, std::wstring languageFolder)
    : m_kit(std::move(kit)), m_languageFolder(std::move(languageFolder))
{
}

DocComparer::~DocComparer() = default;

void DocComparer::clearData()
{
    m_result.reset();
    m_models.reset();
}

std::shared_ptr<bvx::IDocument> DocComparer::doComparision(std::shared_ptr<bvxsg::IFactory> factory,
                                                           const wchar_t* first, const wchar_t* second,
                                                           bvx::IStatusManager* status, Status& result)
{
    const auto answer = [&](int value) {
        result = static_cast<Status>(value);
        return std::shared_ptr<bvx::IDocument>(m_result);
    };
    if (!m_kit)
        return answer(FIRST_UNREAD);
    const std::string languageFolder = bvxsys::toUtf8(m_languageFolder);
    progress(status, 5);
    const Read a = readModel(*m_kit, first, 25, languageFolder, status);
    if (!a.model)
        return answer(FIRST_UNREAD);
    const Read b = readModel(*m_kit, second, 50, languageFolder, status);
    progress(status, 50);
    if (!b.model)
        return answer(SECOND_UNREAD);
    if (a.assembly != b.assembly)
        return answer(a.assembly ? ASSEMBLY_VS_PART : PART_VS_ASSEMBLY);

    std::shared_ptr<const bvxcad::ModelFile> compared;
    CompareProgress quiet(status, 50, std::wstring());
    const bvxcad::Result r = m_kit->compare(*a.model, *b.model, kTolerance, &quiet, compared);
    progress(status, 80);
    if (r.status != bvxcad::Status::Ok && r.status != bvxcad::Status::Partial)
        compared.reset();
    if (!compared || !compared->comparison || !factory) {
        progress(status, 99);
        return answer(NO_RESULT);
    }

    // The new result replaces the last one, with the models it was made from.
    const std::filesystem::path firstPath(bvxsys::toUtf8(first));
    m_result = std::make_shared<ImporterDoc>(m_kit, firstPath, true, m_languageFolder, std::filesystem::path());
    m_models = std::make_unique<Models>(Models{a.model, b.model, compared});
    for (short id : {bvxsg::SID_SCENE_RES, bvxsg::SID_SCENE_TOPO, bvxsg::SID_INFO, bvxsg::SID_PMI, bvxsg::SID_ATTRIBUTES,
                     bvxsg::SID_ANIMATION, bvxsg::SID_VIEW})
        m_result->setSchema(id, factory->create(id));
    const ConverterSchemas s{bvx::schema<bvxsg::SCSceneRes>(*m_result),
                             bvx::schema<bvxsg::SCSceneTopo>(*m_result),
                             bvx::schema<bvxsg::SCPmi>(*m_result),
                             bvx::schema<bvxsg::SCInfo>(*m_result),
                             bvx::schema<bvxsg::SCAttributes>(*m_result)};
    if (!s.res || !s.topo || !s.pmi || !s.info)
        return answer(NO_RESULT);
    {
        ModelConverter converter(*m_kit, firstPath, s, bvximp::LOAD_MODE_COMPARISON, std::filesystem::path());
        if (converter.convertComparison(compared, -1) != ModelConverter::OK)
            return answer(NO_RESULT);
    }
    finish(s, bvx::schema<bvxsg::SCView>(*m_result).get());
    result = static_cast<Status>(SUCCESS);

    // The result model as a file for other tools, in this process's private temporary folder;
    // the kit may have no writer for it, which leaves no file.
    const std::string temp = bvxsys::privateTempDir();
    if (!temp.empty()) {
        const std::filesystem::path file = std::filesystem::path(temp) / kResultFile;
        std::error_code ec;
        std::filesystem::remove(file, ec);
        progress(status, 90);
        m_kit->exportPrc(*compared, file);
        if (status)
            status->showProgress(false, true);
    }
    progress(status, 99);
    return m_result;
}

} // namespace bvxcadbridge
