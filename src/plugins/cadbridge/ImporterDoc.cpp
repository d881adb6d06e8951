#include "ImporterDoc.h"

#include "DocumentBoxes.h"
#include "ModelConverter.h"
#include "StandardViews.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "framework/IStatusManager.h"
#include "platform/TextCodec.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bvxcadbridge {

namespace {

// Moves the progress bar up by one percent every 200 ms, never past 65, while the kit reads.
class ProgressTicker {
public:
    ProgressTicker(bvx::IStatusManager* status, std::atomic<bool>& loading) : m_status(status), m_loading(loading)
    {
        if (m_status)
            m_thread = std::thread([this] { run(); });
    }
    ~ProgressTicker() { stop(); }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_loading = false;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_loading) {
            const int count = m_status->getProgressCount();
            if (count <= 64)
                m_status->setProgress(count + 1, true);
            m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return !m_loading.load(); });
        }
    }

    bvx::IStatusManager* m_status;
    std::atomic<bool>& m_loading;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

bool hasBody(const std::map<int, std::vector<PropertyBody>>& nodeBodies, const bvxcad::ModelFile* model)
{
    for (const auto& node : nodeBodies)
        for (const PropertyBody& body : node.second)
            if (body.model == model)
                return true;
    return false;
}

} // namespace

ImporterDoc::ImporterDoc(std::shared_ptr<bvxcad::Kit> kit, std::filesystem::path path, bool,
                         const std::wstring& languageFolder, std::filesystem::path importFolder,
                         std::shared_ptr<PropertyInputs> properties)
    : m_kit(std::move(kit)), m_path(std::move(path)), m_languageFolder(bvxsys::toUtf8(languageFolder)),
      m_folder(std::move(importFolder)), m_properties(std::move(properties))
{
}

ImporterDoc::~ImporterDoc() = default;

int ImporterDoc::load(const int& option, const int& loadMode, const std::shared_ptr<bvx::Preferences>& preferences,
                      bvx::IStatusManager* status)
{
    if (m_loaded)
        return -1;
    m_message.clear();
    auto res = bvx::schema<bvxsg::SCSceneRes>(*this);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(*this);
    auto pmi = bvx::schema<bvxsg::SCPmi>(*this);
    auto info = bvx::schema<bvxsg::SCInfo>(*this);
    auto attributes = bvx::schema<bvxsg::SCAttributes>(*this);
    auto ext = bvx::schema<bvxsg::SCExtFile>(*this);
    const bool newNode = ext ? ext->extFlag : true;

    int result = ModelConverter::FAILED;
    if (!m_kit || !res || !topo || !pmi || !info) {
        m_message = L"The document is not ready for loading.";
    } else {
        std::atomic<bool> loading{true};
        ProgressTicker ticker(status, loading);
        ModelConverter converter(*m_kit, m_path, {res, topo, pmi, info, attributes}, loadMode, m_folder);
        result = converter.loadModel(option, m_languageFolder, newNode, preferences, status, &loading);
        ticker.stop();
        m_message = converter.message();
        // The models stay only as long as the converter: this import's property task takes
        // its own reference here to those with bodies, with the bodies and units it needs. A
        // model without one (a mesh file) goes with the converter, and its arrays with it.
        if (result == ModelConverter::OK && m_properties) {
            m_properties->nodeBodies = converter.nodeBodies();
            m_properties->nodeUnits = converter.nodeUnits();
            m_properties->modelFiles.clear();
            for (const std::shared_ptr<const bvxcad::ModelFile>& model : converter.modelFiles())
                if (hasBody(m_properties->nodeBodies, model.get()))
                    m_properties->modelFiles.push_back(model);
            m_properties->attributes = attributes;
        }
        // The task holds the inputs from here on: this document is kept by its importer until
        // the next import, and the models (with their reader processes) must not outlive the
        // task, nor be kept after File New.
        m_properties.reset();
    }
    // The read frees as much as it keeps (the kit's arrays, the edge finder's and the weld's
    // work lists, freed on other threads' heaps): the free pages go back now, so that a large
    // model does not hold them through the phases that follow.
    malloc_trim(0);
    if (status) {
        status->setProgress(95, true);
        if (!m_message.empty())
            status->setStatusText(m_message.c_str(), true);
    }
    if (option == -1 && result == ModelConverter::OK) {
        if (auto view = bvx::schema<bvxsg::SCView>(*this))
            addStandardViews(*view, info->viewCode);
        info->setFile(bvxsys::fromUtf8(m_path.string()).c_str());
        finishBoxes(*res, *topo, *info);
    }
    m_loaded = true;
    if (status)
        status->reset();
    return result;
}

} // namespace bvxcadbridge
