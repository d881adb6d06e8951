/*
 * Carries load requests to the loader thread and their answers back, and owns the staging document
 * that tables pass through on the way. A request stores its path and option and then posts a
 * message; an answer is posted to whatever target the callback names at that moment. One
 * non-recursive mutex guards the request, the settings, the held answer, the kept loader and
 * displayer, and the table transfers. It is released before a message is posted or a displayer
 * runs, because a displayer calls back into these methods.
 */
#include "openroad/LoadDisplayHelper.h"

#include "openroad/CanvasFactories.h"
#include "openroad/LoadMessages.h"

#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/imp/CopyDocument.h"
#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ILoader.h"
#include "framework/imp/ImportFactoryManager.h"

#include <optional>

namespace bvxopen {

LoadDisplayHelper::LoadDisplayHelper(bvxsys::TargetId loaderThread, std::shared_ptr<ICanvasFactories> canvasFactories,
                                     std::shared_ptr<bvximp::ImportFactoryManager> importFactories,
                                     AnswerTarget answerTarget)
    : m_thread(loaderThread), m_canvasFactories(std::move(canvasFactories)),
      m_importFactories(std::move(importFactories)), m_answerTarget(std::move(answerTarget)),
      m_staging(std::make_shared<bvx::DocumentImpl>())
{
}

LoadDisplayHelper::~LoadDisplayHelper() = default;

void LoadDisplayHelper::prepare(std::shared_ptr<bvxsg::IFactory> factory, const int& loadMode,
                                std::shared_ptr<bvx::Preferences> preferences,
                                std::shared_ptr<bvx::IStatusManager> status, LoadDoneCallback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_factory = std::move(factory);
    m_loadMode = loadMode;
    m_preferences = std::move(preferences);
    m_statusManager = std::move(status);
    m_callback = callback;
}

int LoadDisplayHelper::load(const wchar_t* path, const int& option)
{
    // A null path asks again for the path already stored, with the new option.
    if (!path)
        return request(nullptr, option);
    const ModelPath file(path);
    return request(&file, option);
}

int LoadDisplayHelper::loadFile(const ModelPath& path, int option) { return request(&path, option); }

// Returns 1 when the message was posted and 0 when it was not; the outcome of the load itself
// arrives later through loaded.
int LoadDisplayHelper::request(const ModelPath* path, int option)
{
    {
        // The message carries neither path nor option, so both must be stored before it is posted.
        // The block ends the lock ahead of the post.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (path)
            m_path = *path;
        m_option = option;
    }
    // The weak reference does not keep this object alive while the message waits, and it is empty
    // unless a shared_ptr owns the object.
    return bvxsys::postMessage(m_thread, WM_LOADER_IMPORT, 0, 0, weak_from_this())
               ? 1
               : 0;
}

std::shared_ptr<bvx::IStatusManager> LoadDisplayHelper::getStatusManager() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusManager;
}

std::shared_ptr<bvx::Preferences> LoadDisplayHelper::getPreferences() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_preferences;
}

std::shared_ptr<bvxsg::IFactory> LoadDisplayHelper::getFactory() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_factory;
}

void LoadDisplayHelper::setPreferences(std::shared_ptr<bvx::Preferences> preferences)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_preferences = std::move(preferences);
}

std::wstring LoadDisplayHelper::getPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path.text;
}

std::wstring LoadDisplayHelper::importerName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_importer;
}

void LoadDisplayHelper::setImporterName(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_importer = name;
}

ModelPath LoadDisplayHelper::path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

int LoadDisplayHelper::getLoadMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loadMode;
}

int LoadDisplayHelper::getOption() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_option;
}

void LoadDisplayHelper::setPath(const ModelPath& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
}


// Packs the status into the low 32 bits and the more flag into bit 32, which needs a 64-bit
// uintptr_t. A status of -1 with more set becomes 0x1FFFFFFFF. Going through uint32_t stops a
// negative status from extending its sign into the upper half, where it would read as more.
std::uintptr_t LoadDisplayHelper::encodeAnswer(int status, bool more)
{
    return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(status)) | (more ? (std::uintptr_t(1) << 32) : 0);
}

void LoadDisplayHelper::decodeAnswer(std::uintptr_t wParam, int& status, bool& more)
{
    status = static_cast<int>(static_cast<std::uint32_t>(wParam & 0xFFFFFFFFu));
    more = (wParam >> 32) != 0;
}

void LoadDisplayHelper::post(int status, bool more)
{
    // Stored before the post, so the handler of the message finds it set. While answers are held
    // this is the status being sent, not the newest one received.
    m_status.store(status);
    const bvxsys::TargetId target = m_answerTarget ? m_answerTarget() : 0;
    bvxsys::postMessage(target, WM_LOADER_IMPORTDONE, encodeAnswer(status, more), 0, weak_from_this());
}

// While answers are held, each one waits until the next arrives, because only then is it known
// that more follow. For answers A, B and C, A goes out when B arrives and B when C arrives, both
// with more set; C stays until releaseAnswers sends it without the flag.
void LoadDisplayHelper::loaded(const int& status)
{
    std::optional<int> send;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_holding) {
            send = status;
        } else {
            if (m_hasHeld) {
                send = m_held;
                more = true;
            }
            m_held = status;
            m_hasHeld = true;
        }
    }
    // Posted outside the lock, so the answer target callback may use the locking getters.
    if (send)
        post(*send, more);
}

// Starts a new series; an answer still held from an earlier one is dropped unsent.
void LoadDisplayHelper::holdAnswers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = true;
    m_hasHeld = false;
}

void LoadDisplayHelper::releaseAnswers()
{
    bool send;
    int status;
    {
        // Taking the held answer and ending the hold under one lock means an answer arriving at
        // the same time is either taken here or posted directly, never left behind. With nothing
        // held, nothing is posted.
        std::lock_guard<std::mutex> lock(m_mutex);
        send = m_hasHeld;
        status = m_held;
        m_holding = false;
        m_hasHeld = false;
    }
    if (send)
        post(status, false);
}

bool LoadDisplayHelper::display(std::shared_ptr<bvx::IFrame> frame)
{
    if (!frame || !m_canvasFactories)
        return false;
    const std::shared_ptr<bvx::IDocument> document = frame->getDocument();
    return document && m_canvasFactories->display(document, getFactory());
}

// The first loader made is kept, so later calls get it whatever path or document they pass; a call
// that yields none leaves the next one to try again. The factories run under the lock and must not
// call this object's locking methods.
std::shared_ptr<bvximp::ILoader> LoadDisplayHelper::getLoader(const wchar_t* path,
                                                              std::shared_ptr<bvx::IDocument> document)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loader && m_importFactories)
        if (auto factory = m_importFactories->forLoader(path, document))
            m_loader = factory->createLoader(path, document);
    return m_loader;
}

// Kept like the loader, which lets a displayer carry counters from one file's pass to the next.
std::shared_ptr<bvximp::IDisplayer> LoadDisplayHelper::getDisplayer(std::shared_ptr<bvx::IDocument> document)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_displayer && m_importFactories)
        if (auto factory = m_importFactories->forDisplayer(document))
            m_displayer = factory->createDisplayer(document);
    return m_displayer;
}

DisplayStatus LoadDisplayHelper::displayPass(int status, const std::shared_ptr<bvx::IFrame>& frame)
{
    // getDisplayer has released the lock by the time the displayer runs, which it must, since the
    // displayer calls getOption, copyIn and clearStaging on this object. Having no displayer
    // counts as a failed pass.
    const std::shared_ptr<bvximp::IDisplayer> displayer = getDisplayer(getDocument());
    return displayer ? displayStatus(displayer->display(status, this, this, frame)) : DisplayStatus::Failed;
}

// Copies rather than moves, since the source may be the document on show: ExtFileDisplayer calls
// this before asking for the next part file, so that the load adds to the tables gathered so far.
void LoadDisplayHelper::copyIn(const std::shared_ptr<bvx::IDocument>& source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bvximp::copyTables(source, m_staging);
}

// Unlike copyIn, this moves the tables, so the source should not be relied on for them afterwards.
void LoadDisplayHelper::handOver(const std::shared_ptr<bvx::IDocument>& source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bvximp::moveTables(source, m_staging);
}

// Moves the staged tables into the target; a later pass that needs them again has to bring them
// back with copyIn.
void LoadDisplayHelper::copyOut(const std::shared_ptr<bvx::IDocument>& target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bvximp::moveTables(m_staging, target);
}

void LoadDisplayHelper::clearStaging()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_staging->clear();
}

} // namespace bvxopen
