// The compare tool without windows: the type list and browse filter, the proposed reference,
// refused files, the comparer's answers (a failure keeps the model on screen), and its texts.
#include "CompareLogic.h"
#include "CompareTool.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "framework/HintCodes.h"
#include "framework/IBackgroundTask.h"
#include "framework/IDocument.h"
#include "framework/SCApplication.h"
#include "framework/SCDocFrame.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "framework/imp/IDocComparer.h"
#include "platform/Module.h"
#include "testsupport/FakeApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace bvxcompare;

// The tool's texts come from its module, loaded as the program loads it.
std::wstring english(unsigned int id)
{
    // Loaded once and kept: the texts are read from it.
    [[maybe_unused]] static const bvxsys::Module module = bvxsys::Module::load(
        std::string(BVX_BIN_DIR) + "/plugins/gui/comparetool.so", bvxsys::Module::Unload::Never);
    // The static above is initialised on the first call only, so the module is loaded before the
    // first text is read. Its result is not looked at here: the environment below turns a failed
    // load into an error. This function is also the text source handed to outcomeText, elapsedText
    // and mismatchText.
    return text(id);
}

// An environment's SetUp runs once before all tests. A fatal failure in it keeps the tests from
// running, so a missing module gives one clear message with the loader's error and not a row of
// unequal strings.
class Texts : public ::testing::Environment {
    void SetUp() override { ASSERT_FALSE(english(T_COMPARE).empty()) << bvxsys::Module::lastError(); }
};
// The variable exists only so that the registration runs during static initialisation, before main
// starts the tests. googletest owns the environment and deletes it; nothing here may do so.
const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new Texts);

// The list is flat, name then pattern, but each string is tested by itself. "STL Files" and
// "*.stl" are both excluded and vanish as a pair, while of the I-DEAS pair only the name goes,
// which leaves "*.arc;*.unv" standing alone. The old collective pair is dropped and built anew
// from the patterns that remain, each followed by a semicolon.
TEST(CompareFormats, ExcludedFormatsDropOutAndTheCollectivePairComesLast)
{
    const std::vector<std::wstring> open = {
        L"All Supported File Formats", L"*.stp;*.step;*.stl",
        L"STEP Files", L"*.stp;*.step",
        L"STL Files", L"*.stl",
        L"Wavefront Obj", L"*.obj",
        L"IGES Files", L"*.igs;*.iges",
        L"I-DEAS Files", L"*.arc;*.unv",   // not the table's pattern text: the pattern stays
    };
    const std::vector<std::wstring> expected = {
        L"STEP Files", L"*.stp;*.step", L"IGES Files", L"*.igs;*.iges", L"*.arc;*.unv",
        L"All Supported File Formats", L"*.stp;*.step;*.igs;*.iges;*.arc;*.unv;",
    };
    EXPECT_EQ(buildFormatList(open, L"All Supported File Formats"), expected);
    // With nothing to offer there is no collective pair either, so the list is empty rather than
    // two strings long.
    EXPECT_TRUE(buildFormatList({}, L"All Supported File Formats").empty());
    for (const wchar_t* t : {L"STL Files", L"*.stl", L"*.wrl;*.vrml", L"Autodesk 3D Studio"})
        EXPECT_TRUE(isExcludedFormat(t));
    // The comparison is exact and minds the case: "*.wrl;*.vrml" is excluded as a whole string,
    // "*.wrl" alone is not.
    for (const wchar_t* t : {L"*.STL", L"*.wrl", L"stl files", L"*.step"})
        EXPECT_FALSE(isExcludedFormat(t));
}

// Each letter becomes a bracket with both cases, while digits, dots and underscores stay: "*.x_t"
// gives "*.[xX]_[tT]". The pair with the empty pattern is left out, and the closing semicolon
// survives in the label but not in the wildcard. The last pair of the list moves to the front.
TEST(CompareFormats, BrowseFilterIsAWildcardOfEitherCaseWithTheCollectivePairFirst)
{
    const std::vector<std::wstring> formats = {L"STEP Files", L"*.stp", L"Empty", L"",
                                               L"All Supported File Formats", L"*.stp;*.x_t;"};
    EXPECT_EQ(browseFilter(formats, L"unused"),
              L"All Supported File Formats(*.stp;*.x_t;)|*.[sS][tT][pP];*.[xX]_[tT]|STEP Files(*.stp)|*.[sS][tT][pP]");
    // The second argument is used only when there are no formats. Its "*.*" becomes "*", which
    // also matches names without a dot, and the closing bars are cut off.
    EXPECT_EQ(browseFilter({}, L"All Files (*.*)|*.*||"), L"All Files (*.*)|*");
    EXPECT_EQ(caseFreePattern(L"*.*;*.3dm"), L"*;*.3[dD][mM]");
}

// The file comes back unchanged when it may be proposed, otherwise an empty string. The extension
// is compared with its case here, so bracket.STL is proposed, unlike in isMeshFile below. The
// result's own name is recognised with and without a folder, as it is no file that could be
// compared again.
TEST(CompareFormats, CurrentModelIsProposedUnlessExcludedOrTheResult)
{
    struct Case {
        const wchar_t* file;
        bool proposed;
    };
    const Case cases[] = {
        {L"/models/engine.CATPart", true}, {L"/models/bracket.stl", false}, {L"/models/bracket.STL", true},
        {L"/models/box.3ds", false},       {L"Compare Models.tmp", false},  {L"/tmp/Compare Models.tmp", false},
        {L"", false},                      {L"/models/shaft.wrl", true},    // only inside "*.wrl;*.vrml"
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposedReference(c.file), c.proposed ? std::wstring(c.file) : std::wstring()) << c.file;
}

TEST(CompareFormats, MeshFilesAreRefusedInAnyCase)
{
    // Only the last extension counts, so b.stl.step passes, and a name without a dot has no
    // extension at all.
    for (const wchar_t* f : {L"a.stl", L"b.STL", L"c.Obj", L"d.3DS"})
        EXPECT_TRUE(isMeshFile(f)) << f;
    for (const wchar_t* f : {L"a.step", L"b.stl.step", L"stl", L"c.igs"})
        EXPECT_FALSE(isMeshFile(f)) << f;
}

TEST(CompareTexts, StatusTableElapsedTimeAndMismatch)
{
    struct Case {
        int status;
        bool result;
        Outcome outcome;
        std::wstring text;
    };
    // The status decides before the result does: -2 with a document is still an unread file, and
    // only 0 needs the document as well. The two mismatches give an empty status text because they
    // are told in a message box, and an unlisted status such as 7 leads to Nothing.
    const Case cases[] = {
        {0, true, Outcome::Show, L""},
        {0, false, Outcome::Failed, L"Compare failed due to inconsistent data."},
        {-1, true, Outcome::Failed, L"Compare failed due to inconsistent data."},
        {-2, true, Outcome::CompareUnread, L"Failed to open /b.step"},   // the comparer answers its last result
        {-3, false, Outcome::ReferenceUnread, L"Failed to open /a.step"},
        {1, false, Outcome::PartVsAssembly, L""},
        {2, false, Outcome::AssemblyVsPart, L""},
        {7, true, Outcome::Nothing, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcomeOf(c.status, c.result), c.outcome) << c.status;
        EXPECT_EQ(outcomeText(c.outcome, L"/a.step", L"/b.step", &english), c.text) << c.status;
    }
    // Below 1000 the time is given in whole milliseconds, from 1000 on in seconds with two
    // decimals: 2345 gives 2.35. The text starts with a space because it is appended to the
    // sentence about the finished comparison.
    EXPECT_EQ(elapsedText(734, &english), L" in 734 milliseconds");
    EXPECT_EQ(elapsedText(2345, &english), L" in 2.35 seconds");
    EXPECT_EQ(elapsedText(1000, &english), L" in 1.00 seconds");
    // The flag says that the first file is the assembly; the names keep the order in which they
    // were passed.
    EXPECT_EQ(mismatchText(L"asm.step", L"part.step", true, &english),
              L"Application has detected that \"asm.step\" is an assembly file and \"part.step\" is a part file "
              L"which is not allowed you can only compare part with part and assembly with assembly");
}

// ---- the tool with a fake comparer and an application that runs tasks when asked

class FakeComparer : public bvximp::IDocComparer {
public:
    // The answer is returned whatever the status is, so a test can pair an error status with a
    // document and check that the document is not shown.
    std::shared_ptr<bvx::IDocument> doComparision(std::shared_ptr<bvxsg::IFactory>, const wchar_t* a, const wchar_t* b,
                                                  bvx::IStatusManager*, Status& result) override
    {
        // Both paths go into one string, so a single comparison checks the files, their order and
        // the number of calls.
        calls.emplace_back(std::wstring(a) + L"|" + b);
        result = Status(status);
        return answer;
    }
    void clearData() override { ++cleared; }
    int status = 0;
    std::shared_ptr<bvx::IDocument> answer;
    std::vector<std::wstring> calls;
    int cleared = 0;
};

// Replaces the loader thread by a stored task. A test can look at the state between the post and
// the answer, and everything runs on one thread.
class TaskApplication : public bvxtest::FakeApplication {
public:
    std::shared_ptr<bvx::IDocument> newDocument(const wchar_t* title) override
    {
        titles.emplace_back(title);
        // The new document becomes the current one at once, as the tool expects when it shows a
        // result. An empty titles list therefore proves that the model was never replaced.
        document = std::make_shared<bvx::IDocument>();
        document->setSchema(bvxsg::SID_DOC_FRAME, std::make_shared<bvx::SCDocFrame>());
        document->setSchema(bvxsg::SID_INFO, std::make_shared<bvxsg::SCInfo>());
        return document;
    }
    void postBackgroundTask(bvx::IBackgroundTask* task, TaskDoneCallback callback) override
    {
        // There is room for one task only: a second post before runPending would overwrite the
        // first.
        pending = task;
        done = callback;
    }
    // The loader thread's run and the answer on the UI thread.
    void runPending()
    {
        // The pointer is cleared before the task runs, because the completion may post the next
        // task when a mismatch asks for files again; clearing it afterwards would lose that task.
        // The caller must make sure that a task is pending.
        bvx::IBackgroundTask* task = pending;
        pending = nullptr;
        task->execute();
        done(task, this);
    }
    std::vector<std::wstring> titles;
    bvx::IBackgroundTask* pending = nullptr;
    TaskDoneCallback done = nullptr;
};

struct ToolFixture : ::testing::Test {
    void SetUp() override
    {
        model->setSchema(bvxsg::SID_INFO, info);
        model->setSchema(bvxsg::SID_DOC_FRAME, frame);
        model->setSchema(bvxsg::SID_ANALYTICS, analytics);
        auto appSchema = std::make_shared<bvx::SCApplication>();
        // The STL pair is there to be filtered out; the dialog must receive the STEP pair and a
        // collective pair made from it alone.
        appSchema->openFilters = {L"STEP Files", L"*.stp;*.step", L"STL Files", L"*.stl"};
        model->setSchema(bvxsg::SID_APPLICATION, appSchema);
        info->setFile(L"/models/box.step");
        app->document = model;
        CompareTool::Windows w;
        // Hands out the queued choices in order. When the queue is empty the default Choice has ok
        // false, which acts as a cancel and ends the loop after a mismatch.
        w.dialog = [this](const std::vector<std::wstring>& formats, const std::wstring& reference) {
            shownFormats = formats;
            proposals.push_back(reference);
            CompareTool::Choice c;
            if (choices.empty())
                return c;
            c = choices.front();
            choices.erase(choices.begin());
            return c;
        };
        w.message = [this](const std::wstring& m, const std::wstring&) { messages.push_back(m); };
        w.title = [this](const std::wstring& t) { title = t; };
        w.display = [this](const std::shared_ptr<bvx::IDocument>& d) { displayed.push_back(d); };
        // An empty pointer stands for a back end module that cannot be bound.
        w.comparer = [this](bvx::HINSTANCE) { return backEnd ? comparer : std::shared_ptr<FakeComparer>(); };
        tool = std::make_unique<CompareTool>(w);
        // The tool is a view too, so it receives the hints it sends itself as well as those a test
        // sends.
        app->updater->addView(tool.get());
    }
    void choose(const wchar_t* a, const wchar_t* b) { choices.push_back({true, a, b}); }
    // Calls the command directly, past the greyed state of the button, so a press during a running
    // comparison reaches the tool.
    void press() { tool->OnCommand(nullptr, CompareTool::kCommand, app); }

    std::shared_ptr<TaskApplication> app = std::make_shared<TaskApplication>();
    std::shared_ptr<bvx::IDocument> model = std::make_shared<bvx::IDocument>();
    std::shared_ptr<bvxsg::SCInfo> info = std::make_shared<bvxsg::SCInfo>();
    std::shared_ptr<bvx::SCDocFrame> frame = std::make_shared<bvx::SCDocFrame>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    std::shared_ptr<FakeComparer> comparer = std::make_shared<FakeComparer>();
    bool backEnd = true;
    std::vector<CompareTool::Choice> choices;
    std::vector<std::wstring> proposals, messages;
    std::vector<std::wstring> shownFormats;
    std::wstring title;
    std::vector<std::shared_ptr<bvx::IDocument>> displayed;
    // Declared last and so destroyed first, while the application and the tables it works with
    // still exist.
    std::unique_ptr<CompareTool> tool;
};

TEST_F(ToolFixture, ResultReplacesTheModelOnlyAfterTheComparerAnswered)
{
    // This document is never shown itself. Its tables move into the one made by newDocument, which
    // is why the info table is looked for there further down.
    auto result = std::make_shared<bvx::IDocument>();
    auto resultInfo = std::make_shared<bvxsg::SCInfo>();
    result->setSchema(bvxsg::SID_INFO, resultInfo);   // any table of the result
    comparer->answer = result;
    choose(L"/models/box.step", L"/models/pocket.step");
    press();
    EXPECT_EQ(proposals, std::vector<std::wstring>{L"/models/box.step"});
    EXPECT_EQ(shownFormats, (std::vector<std::wstring>{L"STEP Files", L"*.stp;*.step", L"All Supported File Formats",
                                                       L"*.stp;*.step;"}));
    // The comparison waits on the loader thread: the model is still there, Compare is greyed.
    ASSERT_TRUE(app->pending);
    EXPECT_EQ(app->document, model);
    EXPECT_TRUE(app->titles.empty());
    bvxui::CmdUI state;
    tool->OnUpdateCommand(nullptr, CompareTool::kCommand, &state);
    EXPECT_FALSE(state.enabled);
    // No choice is queued for this press and none is needed: the tool answers in the status bar
    // before it opens the dialog.
    press();   // a second press while it runs starts nothing
    EXPECT_EQ(app->statusText(), L"A comparison is already running.");

    app->runPending();
    EXPECT_EQ(comparer->calls, std::vector<std::wstring>{L"/models/box.step|/models/pocket.step"});
    EXPECT_EQ(app->titles, std::vector<std::wstring>{L"Compare Models.tmp"});
    ASSERT_NE(app->document, model);
    EXPECT_EQ(app->document->getSchema(bvxsg::SID_INFO), resultInfo);
    EXPECT_EQ(displayed, std::vector<std::shared_ptr<bvx::IDocument>>{app->document});
    EXPECT_EQ(title, L"Compare Models - Brimvex");
    // The question about the model shown, before the comparison and again before its result
    // replaces it; then the new document's hints.
    EXPECT_EQ(
        app->updater->codes,
        (std::vector<short>{bvx::HINT_BEFORE_REPLACE, bvx::HINT_BEFORE_REPLACE, bvx::HINT_BEFORE_REPLACE,
                            bvx::HINT_BEFORE_OPEN, bvx::HINT_25, bvx::HINT_DOCUMENT_DISPLAYED}));
    EXPECT_EQ(app->updater->documents[0], model);
    EXPECT_EQ(app->updater->documents[1], model);
    EXPECT_EQ(frame->allowInsert, 1) << "the question took Insert from the model shown";
    // The time differs from run to run, so only the beginning is compared; rfind from position 0
    // is a starts-with test.
    EXPECT_EQ(app->statusText().rfind(L"Comparison is done in ", 0), 0u) << app->statusText();
    // The event is found in the table of the model that was on screen, not in the result's.
    EXPECT_EQ(analytics->events().count(L"compare"), 1u);
    auto newFrame = bvx::schema<bvx::SCDocFrame>(app->document);
    EXPECT_EQ(newFrame->allowInsert, 0);
    EXPECT_STREQ(bvx::schema<bvxsg::SCInfo>(app->document)->file(),
                 L"Compare Models.tmp");
    tool->OnUpdateCommand(nullptr, CompareTool::kCommand, &state);
    EXPECT_TRUE(state.enabled);
    // The compare's own last hint keeps the comparer's data; a model displayed later frees it.
    EXPECT_FALSE(tool->resultShown());
    // The flag is already down here although the data is still held. The next displayed hint, sent
    // below by hand, frees it exactly once.
    EXPECT_EQ(comparer->cleared, 0);
    app->updater->update(std::make_unique<bvxui::Hint>(bvx::HINT_DOCUMENT_DISPLAYED, app->document).get());
    EXPECT_EQ(comparer->cleared, 1);
}

TEST_F(ToolFixture, FailuresKeepTheModelAndSayWhy)
{
    struct Case {
        int status;
        bool answer;
        bool backEnd;
        const wchar_t* compared;
        std::wstring text;
    };
    const Case cases[] = {
        {-1, false, true, L"/b.step", L"Compare failed due to inconsistent data."},
        {0, false, true, L"/b.step", L"Compare failed due to inconsistent data."},
        {-2, true, true, L"/b.step", L"Failed to open /b.step"},   // the earlier result is answered again
        {-3, false, true, L"/b.step", L"Failed to open /a.step"},
        {0, true, false, L"/b.step", L"Compare is not possible: the comparison module is missing."},
        {0, true, true, L"/b.STL", L"Mesh files have no faces to compare: /b.STL"},
    };
    for (const Case& c : cases) {
        // Each case gets a new tool, which starts without a comparer bound by an earlier case. The
        // application and the lists are not reset, so the checks for empty titles and displayed
        // cover all cases so far.
        SetUp();
        backEnd = c.backEnd;
        comparer->status = c.status;
        comparer->answer = c.answer ? std::make_shared<bvx::IDocument>() : nullptr;
        choose(L"/a.step", c.compared);
        press();
        // A mesh file or a missing module can be refused before any task is posted, and runPending
        // needs one.
        if (app->pending)
            app->runPending();
        EXPECT_EQ(app->document, model) << c.status;
        EXPECT_TRUE(app->titles.empty()) << c.status;
        EXPECT_TRUE(displayed.empty()) << c.status;
        // At most the question about the model shown, which keeps its Insert command.
        for (short code : app->updater->codes)
            EXPECT_EQ(code, bvx::HINT_BEFORE_REPLACE) << c.status;
        EXPECT_EQ(frame->allowInsert, 1) << c.status;
        EXPECT_EQ(app->statusText(), c.text) << c.status;
        EXPECT_FALSE(tool->running());
    }
}

// Two choices are queued: the first meets status 2, the message appears, and the dialog takes the
// second before runPending returns, so a new task is already waiting.
TEST_F(ToolFixture, MismatchShowsTheMessageAndAsksAgain)
{
    comparer->status = 2;
    choose(L"/asm.step", L"/part.step");
    choose(L"/asm.step", L"/asm2.step");
    press();
    app->runPending();
    ASSERT_EQ(messages.size(), 1u);
    // The first quotation mark stands at index 30, right after "Application has detected that ".
    EXPECT_EQ(messages[0].find(L"\"/asm.step\" is an assembly file and \"/part.step\" is a part file"), 30u);
    EXPECT_EQ(proposals.size(), 2u);   // the dialog again
    ASSERT_TRUE(app->pending);
    // The fake reads its status when it is called, so the change still reaches the task already
    // posted.
    comparer->status = 0;
    comparer->answer = std::make_shared<bvx::IDocument>();
    app->runPending();
    EXPECT_EQ(app->titles.size(), 1u);
    // Closing the dialog leaves the loop.
    comparer->status = 1;
    // Only one choice is queued. Status 1 is a mismatch again, the fourth dialog finds the queue
    // empty and counts as cancelled, and the status bar returns to Ready.
    choose(L"/p.step", L"/asm.step");
    press();
    app->runPending();
    EXPECT_EQ(proposals.size(), 4u);
    EXPECT_FALSE(app->pending);
    EXPECT_EQ(app->statusText(), L"Ready");
}

TEST_F(ToolFixture, DeclinedReplaceOrCancelledDialogDoesNothing)
{
    // No view here asks the question, so the cancelling answer is put into the table beforehand.
    // The dialog must not even open.
    frame->replaceAnswer = 1;
    choose(L"/a.step", L"/b.step");
    press();
    EXPECT_TRUE(proposals.empty());
    frame->replaceAnswer = 0;
    // The choice queued for the declined press was never taken and would otherwise be used by the
    // next one.
    choices.clear();
    choices.push_back({false, L"/a.step", L"/b.step"});
    press();
    // Confirmed, but without a compare file: this counts as cancelled too and leaves no text in
    // the status bar.
    choose(L"/a.step", L"");
    press();
    EXPECT_FALSE(app->pending);
    EXPECT_TRUE(comparer->calls.empty());
    EXPECT_TRUE(app->statusTexts.empty());
}

// The program's view on the question before a replace: a modified model is offered for saving
// and the user's answer is left in the frame's table (1: cancelled).
class QuestionView : public bvx::IView {
public:
    void OnUpdate(bvx::IHint* hint) override
    {
        if (!hint || hint->getType() != bvx::HINT_BEFORE_REPLACE)
            return;
        ++asked;
        // The condition reads as (empty or front) ? 0 : 1, so with no answers left the view
        // agrees. A successful compare needs this, as it sends the hint a third time after both
        // answers are used up.
        if (auto f = bvx::schema<bvx::SCDocFrame>(hint->getDocument()))
            f->replaceAnswer = answers.empty() || answers.front() ? 0 : 1;
        if (!answers.empty())
            answers.erase(answers.begin());
    }
    std::vector<bool> answers; // true: saved or let go; false: cancelled
    int asked = 0;
};

TEST_F(ToolFixture, CancelledSaveQuestionKeepsTheModelBeforeAndAfterTheComparison)
{
    QuestionView question;
    app->updater->addView(&question);
    comparer->answer = std::make_shared<bvx::IDocument>();

    // Cancelled before the comparison: nothing runs, the model stays with its Insert command.
    question.answers = {false};
    // The dialog is not reached, so this choice stays queued. The next press takes it, which does
    // no harm because the same pair is queued again.
    choose(L"/a.step", L"/b.step");
    press();
    EXPECT_EQ(question.asked, 1);
    EXPECT_FALSE(app->pending);
    EXPECT_TRUE(comparer->calls.empty());
    EXPECT_EQ(app->document, model);
    EXPECT_EQ(frame->allowInsert, 1);

    // The answer was that question's: the next Compare asks again; cancelled when the result
    // arrives (the model was changed meanwhile), the result is dropped.
    question.answers = {true, false};
    choose(L"/a.step", L"/b.step");
    press();
    ASSERT_TRUE(app->pending);
    app->runPending();
    // One question from the first press and two from this one: before the comparison and when its
    // result arrives.
    EXPECT_EQ(question.asked, 3);
    EXPECT_EQ(app->document, model);
    EXPECT_TRUE(app->titles.empty());
    EXPECT_TRUE(displayed.empty());
    // The cancel is taken back out of the table; left at 1 it would block the next Compare without
    // a question.
    EXPECT_EQ(frame->replaceAnswer, 0);

    // Answered Save or Don't Save: the result replaces the model.
    question.answers = {true, true};
    choose(L"/a.step", L"/b.step");
    press();
    app->runPending();
    EXPECT_EQ(app->titles.size(), 1u);
    EXPECT_NE(app->document, model);
}

} // namespace
