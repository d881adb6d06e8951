/*
 * Runs a comparison from the command to the displayed result. OnCommand leads to compare, which
 * asks for the files and posts a CompareTask; its completion callback hands the answer to finish,
 * and finish calls show, reports a failure or opens the dialog again. m_running admits one
 * comparison at a time. show and mayReplace send hints that come back to OnUpdate, where
 * m_resultShown and m_asking tell the tool's own hints from others, so the order of flags and
 * hints matters.
 */
#include "CompareTool.h"

#include "CompareLogic.h"
#include "data/NULLDeleter.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/IActionFunctor.h"
#include "data/SCAnalytics.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "framework/DLLFuncPtrHelper.h"
#include "framework/IApplication.h"
#include "framework/IBackgroundTask.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IStatusManager.h"
#include "framework/IUpdater.h"
#include "framework/HintCodes.h"
#include "framework/SCApplication.h"
#include "framework/SCDocFrame.h"
#include "framework/SCFactory.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "framework/imp/CopyDocument.h"
#include "framework/imp/DocCompareHelper.h"
#include "renderer/CanvasFactory.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/SCFactory.h"
#include "rendermodel/SCRenderer.h"

#include <chrono>

namespace bvxcompare {

namespace {

// A steady clock keeps the measured time right when the system time is changed; only differences
// between two values mean anything.
unsigned long long nowMs()
{
    return (unsigned long long)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Texts after a comparison go the way the comparer's own progress texts went (the program
// posts those to the status bar), so they come after them.
void say(bvx::IApplication* app, const std::wstring& text)
{
    if (bvx::IStatusManager* status = app->getStatusManager())
        status->setStatusText(text.c_str(), false);
    else
        app->setStatusText(text.c_str());
}

// The result document and the optimizer in displayResult both get their factory from here, so the
// two work with the same chain of factories.
std::shared_ptr<bvxsg::IFactory> documentFactory()
{
    return bvxglr::createFactory(bvx::createFactory(bvxgl::createFactory()));
}

} // namespace

// Cleared when the tool goes, so an answer that arrives later finds no tool.
struct CompareTool::Alive {
    // A plain pointer read without a lock: the completion callback and the tool's destructor must
    // run on the same thread.
    CompareTool* tool = nullptr;
};

// Travels with the task: compare fills in the names and the start time, run the result and the
// status, and finish reads them all. The starting status of -1 counts as a failure.
struct CompareTool::Answer {
    std::wstring reference;
    std::wstring compared;
    std::shared_ptr<bvx::IDocument> result;
    int status = -1;
    unsigned long long start = 0;
};

namespace {

// Carries everything the background work needs, so run does not touch the tool, which may be gone
// by then.
class CompareTask : public bvx::IBackgroundTask {
public:
    STATUS run() override
    {
        // Starting from -1 makes a comparer that leaves the status alone count as failed. run
        // itself reports SUCCESS in any case; a failed comparison is told by answer.status only.
        bvximp::IDocComparer::Status status = bvximp::IDocComparer::Status(-1);
        answer.result = comparer->doComparision(documentFactory(), answer.reference.c_str(), answer.compared.c_str(),
                                                statusManager, status);
        answer.status = int(status);
        return SUCCESS;
    }

    // Shared, so the comparer stays alive until the task ends even if the tool is destroyed
    // meanwhile.
    std::shared_ptr<bvximp::IDocComparer> comparer;
    bvx::IStatusManager* statusManager = nullptr;
    CompareTool::Answer answer;
    // Held without its type; the completion callback casts it back to Alive, so nothing else may
    // be stored here.
    std::shared_ptr<void> alive;   // CompareTool::Alive
};

} // namespace

CompareTool::CompareTool(Windows windows)
    : bvxui::IGUIPlugin(L"{344DCF82-A071-4A52-8704-4692167341F2}"), m_windows(std::move(windows)),
      m_alive(std::make_shared<Alive>())
{
    m_alive->tool = this;
}

CompareTool::~CompareTool()
{
    m_alive->tool = nullptr;
}

void CompareTool::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (m_windows.ribbon && resources)
        m_windows.ribbon(ribbon, resources);
}

void CompareTool::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (state)
        state->enabled = !(localId == kCommand && m_running);
}

void CompareTool::OnCommand(bvx::HWND, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (localId != kCommand || !app || !app->getDocument())
        return;
    // The button is disabled during a comparison, but a command that still gets here must not
    // start a second one on the same comparer.
    if (m_running) {
        app->setStatusText(text(T_RUNNING).c_str());
        return;
    }
    // The program's view answers "no" here while the user declined to replace the document.
    const auto frame = bvx::schema<bvx::SCDocFrame>(app->getDocument());
    if (frame && frame->replaceAnswer != 0)
        return;
    compare(app);
}

// The steps run from cheap to costly: dialog, refused files, binding the comparer, and only then
// the question about unsaved work, so the user is not asked to save for a comparison that cannot
// start. Each early return comes before m_running is set and leaves the tool ready for the next
// command.
void CompareTool::compare(const std::shared_ptr<bvx::IApplication>& app)
{
    const std::shared_ptr<bvx::IDocument> doc = app->getDocument();
    // Built on first use and kept; a list that came out empty is tried again at the next command.
    if (m_formats.empty())
        if (const auto appSchema = bvx::schema<bvx::SCApplication>(doc))
            m_formats = buildFormatList(appSchema->openFilters, text(T_ALL_SUPPORTED));
    const auto info = bvx::schema<bvxsg::SCInfo>(doc);
    if (!m_windows.dialog)
        return;
    const Choice choice = m_windows.dialog(m_formats, proposedReference(info ? info->file() : L""));
    if (!choice.ok || choice.reference.empty() || choice.compared.empty())
        return;
    for (const std::wstring* file : {&choice.reference, &choice.compared})
        if (isMeshFile(*file)) {
            app->setStatusText((text(T_MESH_REFUSED) + *file).c_str());
            return;
        }
    // Bound at the first comparison and kept for later ones. A failed binding leaves the pointer
    // empty, so the next command tries again.
    if (!m_comparer && m_windows.comparer)
        m_comparer = m_windows.comparer(getParent());
    if (!m_comparer) {
        app->setStatusText(text(T_NO_BACK_END).c_str());
        return;
    }
    // The comparison replaces the model: unsaved work is offered for saving first, as Close
    // does; a cancel leaves the model and starts nothing.
    if (!mayReplace(app.get()))
        return;
    auto* task = new CompareTask;
    task->comparer = m_comparer;
    task->statusManager = app->getStatusManager();
    task->answer.reference = choice.reference;
    task->answer.compared = choice.compared;
    task->answer.start = nowMs();
    task->alive = m_alive;
    // Set before the task is posted, so that an answer cannot arrive ahead of the flag and leave
    // it standing.
    m_running = true;
    m_resultShown = false;
    app->setStatusText(text(T_COMPUTING).c_str());
    if (bvx::IStatusManager* status = app->getStatusManager())
        status->showProgress(true, true);
    // The callback captures nothing and reaches the tool only through the task's Alive. It also
    // takes ownership of the task, which is deleted on return whether or not the tool still
    // exists.
    app->postBackgroundTask(task, [](bvx::IBackgroundTask* done, bvx::IApplication* application) {
        std::unique_ptr<CompareTask> own(static_cast<CompareTask*>(done));
        if (CompareTool* tool = std::static_pointer_cast<Alive>(own->alive)->tool)
            tool->finish(own->answer, application);
    });
}

void CompareTool::finish(const Answer& answer, bvx::IApplication* app)
{
    // Cleared before anything else: the mismatch branch may call compare, which sets it again for
    // a new task, and clearing it later would undo that.
    m_running = false;
    if (!app)
        return;
    if (bvx::IStatusManager* status = app->getStatusManager())
        status->showProgress(false, true);
    const Outcome outcome = outcomeOf(answer.status, answer.result != nullptr);
    switch (outcome) {
    case Outcome::Show:
        show(answer, app);
        break;
    case Outcome::PartVsAssembly:
    case Outcome::AssemblyVsPart: {
        // Status 2 arrives here as AssemblyVsPart and makes the flag true: the reference is the
        // assembly. Status 1 makes it false.
        const std::wstring message =
            mismatchText(answer.reference, answer.compared, outcome == Outcome::AssemblyVsPart, &text);
        if (m_windows.message)
            m_windows.message(message, text(T_CAPTION));
        say(app, text(T_READY));
        // The dialog again, as long as the user wants to pick other files.
        if (const std::shared_ptr<bvx::IDocument> doc = app->getDocument()) {
            // compare wants a shared pointer and only a plain one is at hand. It is used during
            // the call only, as the posted callback does not hold it. Cancelling the dialog ends
            // the round.
            compare(bvxsg::borrowed(*app));
        }
        break;
    }
    case Outcome::Nothing:
        break;
    default:
        m_resultShown = false;
        say(app, outcomeText(outcome, answer.reference, answer.compared, &text));
        break;
    }
}

void CompareTool::hint(bvx::IApplication* app, short code)
{
    const std::shared_ptr<bvx::IUpdater> updater = app->getUpdater();
    if (!updater)
        return;
    // The hint lives on the stack, so a receiver must not keep its address once update returns.
    if (const std::shared_ptr<bvx::IFrame> frame = app->getFrame()) {
        bvxui::Hint h(code, frame);
        updater->update(&h);
    } else {
        bvxui::Hint h(code, app->getDocument());
        updater->update(&h);
    }
}

// Sends the question as a hint and reads the answer from the frame right afterwards, so the views
// must answer before update returns. Any value other than 0 and kAskedBefore means no. Without a
// frame there is nowhere to leave an answer and the replacement goes ahead.
bool CompareTool::mayReplace(bvx::IApplication* app, bool again)
{
    const auto frame = bvx::schema<bvx::SCDocFrame>(app->getDocument());
    if (!frame)
        return true;
    // The program's view asks on this hint and leaves its answer in the frame's table.
    frame->replaceAnswer = again ? bvx::SCDocFrame::kAskedBefore : 0;
    // Raised around this one hint only: show sends the same code for the real replacement, and
    // there OnUpdate must act on it.
    m_asking = true;
    hint(app, bvx::HINT_BEFORE_REPLACE);
    m_asking = false;
    // Nobody to ask (no view answered) lets the replace go, as a question answered yes does.
    const bool yes = frame->replaceAnswer == 0 || frame->replaceAnswer == bvx::SCDocFrame::kAskedBefore;
    // The answer is this question's only: the next Compare asks again.
    frame->replaceAnswer = 0;
    return yes;
}

void CompareTool::show(const Answer& answer, bvx::IApplication* app)
{
    // Changes made while the comparer ran are offered for saving too; kept, they keep the model.
    if (!mayReplace(app, true)) {
        say(app, text(T_READY));
        return;
    }
    // Fetched while the former document is still the application's; after newDocument the same
    // call would look in the new one.
    const auto analytics = bvx::schema<bvxsg::SCAnalytics>(app->getDocument());
    app->newDocument(kResultName);
    m_resultShown = false;
    // The order counts: on these two hints OnUpdate sets allowInsert to 0 and then to 1, and
    // HINT_25 further down sets it back to 0 because m_resultShown is true by then. The result
    // thus ends with Insert closed.
    hint(app, bvx::HINT_BEFORE_REPLACE);
    hint(app, bvx::HINT_BEFORE_OPEN);
    const std::shared_ptr<bvx::IDocument> target = app->getDocument();
    if (!target)
        return;
    bvximp::copy(answer.result, target, true);
    if (m_windows.display)
        m_windows.display(target);
    // Must be set before the last two hints: OnUpdate needs it to close Insert on HINT_25 and to
    // keep the comparer's data on HINT_DOCUMENT_DISPLAYED.
    m_resultShown = true;
    if (m_windows.title)
        m_windows.title(text(T_TITLE));
    hint(app, bvx::HINT_25);
    // The time runs from posting the task to this point, so it includes showing the result and any
    // wait at the second question about saving.
    say(app, text(T_DONE) + elapsedText((unsigned long)(nowMs() - answer.start), &text));
    if (analytics)
        analytics->addEvent(L"compare");
    // Comes last because OnUpdate uses up m_resultShown on it; the next such hint is taken as
    // another model and clears the comparer's data.
    hint(app, bvx::HINT_DOCUMENT_DISPLAYED);
}

void CompareTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    const std::shared_ptr<bvx::IDocument> doc = hint->getDocument();
    const auto frame = bvx::schema<bvx::SCDocFrame>(doc);
    switch (hint->getType()) {
    case bvx::HINT_DOCUMENT_DISPLAYED:
        // While a comparison runs the data is left alone, as the background task is working with
        // that same comparer.
        if (m_resultShown)
            m_resultShown = false;   // the compare's own last hint
        else if (m_comparer && !m_running)
            m_comparer->clearData();   // another model is shown: the comparer's data goes
        break;
    case bvx::HINT_BEFORE_REPLACE:
        // The question about the model shown leaves its Insert command as it is.
        if (frame && !m_asking)
            frame->allowInsert = 0;
        break;
    case bvx::HINT_25:
        if (m_resultShown && frame)
            frame->allowInsert = 0;
        // This is the name proposedReference turns away, so a result is not offered as the
        // reference of the next comparison.
        if (const auto info = bvx::schema<bvxsg::SCInfo>(doc))
            info->setFile(kResultName);
        break;
    case bvx::HINT_BEFORE_OPEN:
        if (frame)
            frame->allowInsert = 1;
        break;
    default:
        break;
    }
}

// Gives an empty pointer when the module's two functions cannot be bound or the helper built on
// them is not valid; compare then reports that there is no back end.
std::shared_ptr<bvximp::IDocComparer> bindComparer(const std::wstring& modulePath)
{
    auto binding = std::make_shared<bvx::DLLFuncPtrHelper<bvximp::IDocComparer>>(modulePath, "createDocComparer",
                                                                                  "destroyDocComparer");
    if (!binding->isValid())
        return {};
    auto helper = std::make_shared<bvximp::DocCompareHelper>(binding);
    if (!helper->isValid())
        return {};
    return helper;
}

// Lets a canvas factory that fits the document set up its renderer. Without a factory or a
// renderer it returns before changing anything. programFolder must end with a separator, since the
// module paths are appended directly.
void displayResult(const std::shared_ptr<bvx::IDocument>& document, const std::wstring& programFolder)
{
    auto manager = std::make_shared<bvxgl::CanvasFactoryManager>();
    const bvxgl::CanvasFactoryCreator creator(manager);
    for (const wchar_t* file : {L"vbocanvas.so", L"bandcanvas.so"})
        creator(programFolder + L"plugins/canvas/" + file);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    const auto infra = bvx::schema<bvxgl::SCRenderInfra>(document);
    const std::shared_ptr<bvxgl::ICanvasFactory> factory = manager->get(document);
    if (!factory || !renderer)
        return;
    if (infra)
        infra->canvasFactory = factory;
    renderer->optimizer = factory->createOptimizer(documentFactory(), document);
    renderer->canvases.clear();   // the empty document's set-up goes with it
    // A canvas is kept only if its OnCreate succeeds; after a failure the list stays empty. The
    // pick canvas below is handled the same way, except that a failure leaves the previous one in
    // place.
    if (auto canvas = factory->createCanvas(renderer->renderContext, document))
        if (canvas->OnCreate())
            renderer->canvases.push_back(canvas);
    if (auto pick = factory->createPickCanvas(renderer->renderContext, document))
        if (pick->OnCreate())
            renderer->pickCanvas = pick;
    // Runs after the canvases are in place; the factory may have given no optimizer, hence the
    // test.
    if (renderer->optimizer)
        renderer->optimizer->execute(-1);
}

} // namespace bvxcompare
