/*
 * Turns a path into a display document in stages whose results gather in one OpenResult. The
 * constructor fills the importer list, create picks from it and obtains an unread document, load
 * runs that document's passes and copies the outcome, and open chains the two. A status other than
 * 0 means failure, and load makes the display document only when the last pass answered 0.
 * populate is a separate step that the caller runs on the display document afterwards.
 */
#include "ModelOpener.h"
#include "DocumentTables.h"

#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/DLLFuncPtrHelper.h"
#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "framework/imp/CopyDocument.h"
#include "framework/imp/IDocument.h"
#include "framework/imp/ImportHelper.h"
#include "framework/imp/ImportManager.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace bvxopen {

namespace {

namespace fs = std::filesystem;

// Keeps the importer's last status text; never cancels.
class Status : public bvx::IStatusManager
{
public:
    // Null becomes an empty text, since a wstring must not be assigned a null pointer.
    void setStatusText(const wchar_t* text, bool) override { last = text ? text : L""; }
    void setProgress(int, bool) override {}
    bool isCancelled() override { return false; }
    void reset() override {}
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override {}
    std::wstring last;
};

// The shared libraries of a folder, sorted by name.
std::vector<fs::path> libraries(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing or unreadable folder sets ec instead of throwing, so the loop ends at once and the
    // list is empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".so")
            files.push_back(it->path());
    // Directory order is unspecified; sorting keeps the order in which importers are registered
    // the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

ModelOpener::ModelOpener(const std::wstring& binFolder)
    // Parented on the framework library, whose folder is the program's: the importers find
    // their back ends in plugins/etc beside it.
    : m_importers(std::make_shared<bvximp::ImportManager>(bvxsys::Module::findLoaded("libframework.so")))
{
    const fs::path folder = fs::path(bvxsys::toUtf8(binFolder)) / "plugins" / "importer";
    for (const fs::path& file : libraries(folder)) {
        auto binding = std::make_shared<bvximp::ImportHelper::Binding>(bvxsys::fromUtf8(file.string()),
                                                                      "createPlugin", "destroyPlugin");
        // A library whose binding is not valid is skipped without a message, and the remaining
        // ones are still tried.
        if (binding->isValid())
            m_importers->push_back(std::make_shared<bvximp::ImportHelper>(binding));
    }
}

ModelOpener::~ModelOpener() = default;

std::size_t ModelOpener::importerCount() const { return m_importers->size(); }

// The status keeps its default of -1 even on success, because nothing has been read yet; success
// shows in imported being set.
OpenResult ModelOpener::create(const std::wstring& path) const
{
    OpenResult o;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(bvxsys::toUtf8(path)), ec)) {
        o.message = L"The file " + path + L" does not exist.";
        return o;
    }
    const std::shared_ptr<bvximp::ImportHelper> importer = m_importers->getPlugin(path.c_str());
    if (!importer) {
        o.message = L"No importer opens " + path + L".";
        return o;
    }
    o.importer = importer->getName();
    o.imported = importer->createDocument(bvxsg::createFactory(), path.c_str(), true);
    if (!o.imported)
        o.message = L"The importer " + o.importer + L" made no document for " + path + L".";
    return o;
}

// Without an imported document this returns before touching message, so in open the reason that
// create gave survives.
int ModelOpener::load(OpenResult& o, int loadMode) const
{
    if (!o.imported)
        return o.status = -1;
    if (o.imported->isLoaded()) {
        o.message = L"The document was loaded before its first pass.";
        return o.status = -1;
    }
    Status status;
    const int option = -1;
    const std::shared_ptr<bvx::Preferences> preferences;
    o.status = -1;
    // A pass can answer 0 and leave the document unfinished, hence the loop. If the second pass
    // answers 5, no third one runs and the caller gets 5.
    while (!o.imported->isLoaded()) {
        o.status = o.imported->load(option, loadMode, preferences, &status);
        if (o.status != 0)
            break;
    }
    // Taken on success and failure alike; it is empty when the importer set no text.
    o.message = status.last;
    if (o.status == 0) {
        o.document = std::make_shared<bvx::DocumentImpl>();
        bvximp::copy(o.imported, o.document, true);
    }
    return o.status;
}

OpenResult ModelOpener::open(const std::wstring& path, int loadMode) const
{
    OpenResult o = create(path);
    load(o, loadMode);
    return o;
}

// All three schemas are checked before anything changes, so a false answer leaves the document as
// it was.
bool populate(bvx::IDocument& document)
{
    auto res = schemaOf<bvxsg::SCSceneRes>(document, bvxsg::SID_SCENE_RES);
    auto topo = schemaOf<bvxsg::SCSceneTopo>(document, bvxsg::SID_SCENE_TOPO);
    auto info = schemaOf<bvxsg::SCInfo>(document, bvxsg::SID_INFO);
    if (!res || !topo || !info)
        return false;
    // An existing PMI table is kept, whereas the run-time table below is replaced on every call.
    if (!schemaOf<bvxsg::SCPmi>(document, bvxsg::SID_PMI))
        document.setSchema(bvxsg::SID_PMI, std::make_shared<bvxsg::SCPmi>());
    // An empty table, as the program's table factory makes it: the canvas's optimiser (or the
    // built-in canvas) fills its rows over the whole tree, so filling them here first would
    // only be done twice.
    document.setSchema(bvxsg::SID_SCENE_RT, std::make_shared<bvxsg::SCSceneRT>());
    return true;
}

} // namespace bvxopen
