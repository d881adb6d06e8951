#include "LoaderOpen.h"
#include "ModelDisplay.h"

#include "app/core/BackgroundThread.h"
#include "app/core/PluginLoader.h"
#include "openroad/ImportFactory.h"
#include "openroad/LoadDisplayHelper.h"
#include "openroad/LoadMessages.h"
#include "openroad/ModelPath.h"
#include "openroad/ProgramFactory.h"

#include "framework/IBackgroundTask.h"
#include "framework/IStatusManager.h"
#include "framework/imp/IDisplayer.h"
#include "framework/imp/ImportFactoryManager.h"
#include "framework/ui/Frame.h"
#include "platform/MessageQueue.h"
#include "platform/TextCodec.h"

#include <mutex>
#include <system_error>

namespace bvxopen {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Keeps the last status text of the reader (written on the loader thread); never cancels.
class LastWords : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t* text, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = text ? text : L"";
    }
    void setProgress(int, bool) override { }
    bool isCancelled() override { return false; }
    void reset() override { }
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override { }
    std::wstring last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

private:
    mutable std::mutex m_mutex;
    std::wstring m_last;
};

} // namespace

LoaderOpen::LoaderOpen(const fs::path& binFolder) :
    m_answers(bvxsys::MessageQueue::create()),
    m_importFactories(std::make_shared<bvximp::ImportFactoryManager>()), m_schemas(programFactory())
{
    bvxapp::setProgramFolder(bvxsys::fromUtf8(binFolder.native()));
    const bvxsys::TargetId answers = m_answers->target();
    m_loader = std::make_unique<BackgroundThread>(answers, [answers] { return answers; });
    // No import agent is installed with the program: its built-in agent decides.
    m_importFactories->push_back(std::make_shared<ImportFactory>());
    m_loader->start();
}

LoaderOpen::~LoaderOpen() { m_loader->stop(std::chrono::seconds(30)); }

OpenAnswer LoaderOpen::open(const fs::path& file, const std::shared_ptr<bvx::IDocument>& view,
                            const ModelDisplay& display, int loadMode, std::chrono::seconds timeout)
{
    m_displayTime = {};
    OpenAnswer answer;
    const ModelPath path(file);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        answer.reason = L"The file " + path.text + L" does not exist.";
        return answer;
    }
    auto status = std::make_shared<LastWords>();
    LoadDisplayHelper* helper = m_loader->CreateLoadDisplayHelper(m_importFactories, display.canvases());
    helper->prepare(m_schemas, loadMode, nullptr, status, nullptr);
    const auto frame = std::make_shared<bvxui::Frame>(nullptr, view, nullptr);
    DisplayStatus shown = DisplayStatus::Nothing;
    int last = bvximp::IMPORT_FAILED;
    bool finished = false;
    const Clock::time_point deadline = Clock::now() + timeout;
    if (helper->loadFile(path, -1)) {
        while (!finished) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            bvxsys::Message message;
            if (left.count() <= 0 || !m_answers->get(message, left))
                break;
            if (message.id != WM_LOADER_IMPORTDONE)
                continue;
            bool more = false;
            LoadDisplayHelper::decodeAnswer(message.wParam, last, more);
            helper->setStatus(last);
            // The program runs the importer's task after the open, on the loader thread; it
            // does not hold the first frame.
            delete helper->takePostTask();
            const Clock::time_point start = Clock::now();
            shown = helper->displayPass(last, frame);
            m_displayTime += Clock::now() - start;
            finished = !more && shown != DisplayStatus::NextFile;
        }
    }
    answer.importer = helper->importerName();
    answer.reason = status->last();
    const std::shared_ptr<bvximp::IDisplayer> displayer = helper->getDisplayer(helper->getDocument());
    const bvximp::IPartFileAnswers* parts = displayer ? displayer->partFiles() : nullptr;
    m_loader->DeleteLoadDisplayHelper();
    if (!finished) {
        answer.reason = L"The loader did not answer within " + std::to_wstring(timeout.count()) + L" s.";
    } else if (shown == DisplayStatus::Done) {
        answer.status = OpenStatus::Opened;
        answer.document = view;
    } else {
        answer.status = shown == DisplayStatus::Interrupted ? OpenStatus::Cancelled : openStatus(last);
        if (answer.status == OpenStatus::Opened)
            answer.status = OpenStatus::Failed;
        if (answer.reason.empty() && parts)
            answer.reason = parts->message();
        if (answer.reason.empty())
            answer.reason = answer.importer.empty()
                ? L"No importer opens " + path.text + L"."
                : L"The importer " + answer.importer + L" did not read " + path.text + L".";
    }
    return answer;
}

} // namespace bvxopen
