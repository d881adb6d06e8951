#include "openroad/ModelOpener.h"

#include "openroad/ReadFile.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "framework/SCFactory.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDisplayHelper.h"
#include "framework/imp/ILoadHelper.h"
#include "framework/imp/ImportHelper.h"
#include "framework/imp/ImportManager.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/SCFactory.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace bvxopen {

namespace {

namespace fs = std::filesystem;

// Keeps the importer's last status text; never cancels.
class LastText : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t* text, bool) override { last = text ? text : L""; }
    void setProgress(int, bool) override { }
    bool isCancelled() override { return false; }
    void reset() override { }
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override { }
    std::wstring last;
};

// One open on the caller's thread: the load step's questions answered from what the open was
// given, each pass's status kept, the staging document the answer's.
class DirectOpen : public bvximp::ILoadHelper, public bvximp::IDisplayHelper {
public:
    DirectOpen(const fs::path& path, int loadMode, std::shared_ptr<bvxsg::IFactory> schemas) :
        m_path(bvxsys::fromUtf8(path.native())), m_loadMode(loadMode), m_schemas(std::move(schemas)),
        m_status(std::make_shared<LastText>()), m_staging(std::make_shared<bvx::DocumentImpl>())
    { }
    // bvximp::ILoadHelper: nothing is posted, the caller runs the load step itself.
    int load(const wchar_t*, const int&) override { return 0; }
    int getLoadMode() const override { return m_loadMode; }
    std::shared_ptr<bvx::IStatusManager> getStatusManager() const override { return m_status; }
    std::shared_ptr<bvx::Preferences> getPreferences() const override { return nullptr; }
    std::shared_ptr<bvxsg::IFactory> getFactory() const override { return m_schemas; }
    // bvximp::IDisplayHelper
    void loaded(const int& status) override { m_last = status; }
    bool display(std::shared_ptr<bvx::IFrame>) override { return false; }
    std::shared_ptr<bvx::IDocument> getDocument() const override { return m_staging; }
    std::wstring getPath() const override { return m_path; }
    int getOption() const override { return -1; }

    int last() const { return m_last; }
    const std::wstring& lastText() const { return m_status->last; }

private:
    const std::wstring m_path; // the importers' form of the path, made once
    const int m_loadMode;
    const std::shared_ptr<bvxsg::IFactory> m_schemas;
    const std::shared_ptr<LastText> m_status;
    const std::shared_ptr<bvx::IDocument> m_staging;
    int m_last = bvximp::IMPORT_FAILED;
};

// The shared libraries of a folder, sorted by name.
std::vector<fs::path> libraries(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".so")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::shared_ptr<bvxsg::IFactory> programFactory()
{
    return bvxglr::createFactory(bvx::createFactory(bvxgl::createFactory()));
}

ModelOpener::ModelOpener(const fs::path& binFolder)
    // Parented on the framework library, whose folder is the program's: the importers find
    // their back ends in plugins/etc beside it.
    :
    m_importers(std::make_shared<bvximp::ImportManager>(bvxsys::Module::findLoaded("libframework.so"))),
    m_schemas(programFactory())
{
    for (const fs::path& file : libraries(binFolder / "plugins" / "importer")) {
        auto binding = std::make_shared<bvximp::ImportHelper::Binding>(bvxsys::fromUtf8(file.native()),
                                                                       "createPlugin", "destroyPlugin");
        if (binding->isValid())
            m_importers->push_back(std::make_shared<bvximp::ImportHelper>(binding));
    }
    // As the program's loader thread does once it has loaded them.
    prepareImporters(m_importers.get());
}

ModelOpener::~ModelOpener() = default;

std::size_t ModelOpener::importerCount() const { return m_importers->size(); }

OpenAnswer ModelOpener::open(const fs::path& path, int loadMode) const
{
    OpenAnswer answer;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        answer.reason = L"The file " + bvxsys::fromUtf8(path.native()) + L" does not exist.";
        return answer;
    }
    const ImporterChoice choice = chooseImporter(m_importers.get(), path);
    if (!choice.importer) {
        answer.status = choice.status;
        answer.reason = !choice.reason.empty()
            ? choice.reason
            : L"No importer opens " + bvxsys::fromUtf8(path.native()) + L".";
        return answer;
    }
    answer.importer = choice.importer->getName();
    DirectOpen direct(path, loadMode, m_schemas);
    readFile(choice.importer, direct, direct);
    answer.status = openStatus(direct.last());
    answer.reason = direct.lastText();
    if (answer.status == OpenStatus::Opened)
        answer.document = direct.getDocument();
    else if (answer.reason.empty())
        answer.reason =
            L"The importer " + answer.importer + L" did not read " + bvxsys::fromUtf8(path.native()) + L".";
    return answer;
}

bool populate(bvx::IDocument& document)
{
    auto res = bvx::schema<bvxsg::SCSceneRes>(&document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(&document);
    auto info = bvx::schema<bvxsg::SCInfo>(&document);
    if (!res || !topo || !info)
        return false;
    if (!bvx::schema<bvxsg::SCPmi>(&document))
        document.setSchema(bvxsg::SID_PMI, std::make_shared<bvxsg::SCPmi>());
    // An empty table, as the program's table factory makes it: the canvas's optimiser (or the
    // built-in canvas) fills its rows over the whole tree, so filling them here first would
    // only be done twice.
    document.setSchema(bvxsg::SID_SCENE_RT, std::make_shared<bvxsg::SCSceneRT>());
    return true;
}

} // namespace bvxopen
