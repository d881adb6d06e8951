// The view's hint table over a test-builder document: set-up installs the visibility
// predicates and the view's manipulators once, reset cleans every table, saves take the
// model path unless it is a comparison result, and the ask-to-save answer.
#include "WindowTestSupport.h"

#include "app/window/ViewHints.h"
#include "app/window/ViewToolsFactory.h"
#include "data/NULLDeleter.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/SCDocFrame.h"
#include "framework/ui/Hint.h"
#include "renderer/manip/SectionActivator.h"
#include "rendermodel/Camera.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/StandardAssembly.h"

#include <gtest/gtest.h>

namespace {

class Target : public bvxview::IHintTarget
{
public:
    int repaints = 0, resizes = 0, rescans = 0;
    void repaintView() override { ++repaints; }
    void resizeToClient() override { ++resizes; }
    void requestRescan() override { ++rescans; }
};

class Manip : public bvxgl::IManipulator
{
public:
    explicit Manip(short order) : IManipulator(nullptr), m_order(order) {}
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    short order() override { return m_order; }
    bool setCursor() override { return false; }
    void init() override { ++inits; }
    int inits = 0;

private:
    short m_order;
};

class ViewHintsTest : public ::testing::Test
{
protected:
    ViewHintsTest() : f(bvxtest::buildStandardAssembly(bvxtest::GeometryForm::Records, k))
    {
        renderer->camera = std::make_shared<bvxgl::Camera>();
        f.document.setSchema(bvxsg::SID_RENDERER, renderer);
        tools.highlight = highlight;
        tools.select = select;
        tools.customize = [this](bvx::IDocument&) { ++customized; };
        tools.drop = [this] { ++dropped; };
        hints = std::make_unique<bvxview::ViewHints>(target, tools);
        hints->setDocument(f.link);
    }
    void send(short code)
    {
        bvxui::Hint hint(code, bvxsg::borrowed(f.document));
        hints->onUpdate(&hint);
    }

    bvxtest::StandardKeys k;
    wintest::Fixture f;
    Target target;
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<Manip> highlight = std::make_shared<Manip>(801);
    std::shared_ptr<Manip> select = std::make_shared<Manip>(1000);
    bvxview::ViewTools tools;
    int customized = 0, dropped = 0;
    std::unique_ptr<bvxview::ViewHints> hints;
};

TEST_F(ViewHintsTest, SetUpInsertsTheViewsManipulatorsOnceAndTakesTheModelPath)
{
    f.model.info->setFile(L"/models/a.stp");
    for (short code : {bvx::HINT_NEW_DOCUMENT, bvx::HINT_DOCUMENT_DISPLAYED, bvx::HINT_DISPLAY_STAGE_1, bvx::HINT_25}) {
        send(code);
        EXPECT_EQ(renderer->manipulators.size(), 2u) << code;
    }
    EXPECT_EQ(customized, 4);
    EXPECT_EQ(highlight->inits, 4);
    EXPECT_EQ(f.states.path, L"/models/a.stp");
    EXPECT_EQ(target.repaints, 4);
    EXPECT_EQ(f.model.view->viewValue2, -1);
    EXPECT_EQ(f.model.view->viewValue1, 0);
    // The predicates are on the chains: a row of a hidden part no longer passes (an empty
    // chain passes every row).
    bvxsg::SCSceneRT& rt = *f.model.rt;
    const int row = rt.mesh.rows.insert(bvxsg::RuntimeRow());
    rt.mesh.rowKeys1.insert(row, k.partA1, -1);
    EXPECT_TRUE(rt.visibility.filter1.apply(row));
    if (rt.visibility.nodeVisible.size() <= static_cast<std::size_t>(k.partA1))
        rt.visibility.nodeVisible.resize(static_cast<std::size_t>(k.partA1) + 1, true);
    rt.visibility.nodeVisible[static_cast<std::size_t>(k.partA1)] = false;
    EXPECT_FALSE(rt.visibility.filter1.apply(row));
}

TEST_F(ViewHintsTest, ResetDropsFiltersAndCleansEveryTable)
{
    send(bvx::HINT_DOCUMENT_DISPLAYED);
    f.model.rt->selection.nodes.insert(k.partA1);
    send(bvx::HINT_BEFORE_OPEN);
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(renderer->manipulators.empty());  // the renderer table's cleanup
    EXPECT_TRUE(f.model.rt->selection.nodes.empty());
}

TEST_F(ViewHintsTest, ARunTimeTableReplacedGoesWithItsPredicates)
{
    // Every display gives the document a fresh run-time table and sets up its predicates: the
    // one replaced must not be kept alive by the predicates in its own chains.
    send(bvx::HINT_DOCUMENT_DISPLAYED);
    const std::weak_ptr<bvxsg::SCSceneRT> replaced = f.model.rt;
    ASSERT_FALSE(f.model.rt->visibility.filter1.empty());
    f.model.set(std::make_shared<bvxsg::SCSceneRT>());
    f.document.setSchema(bvxsg::SID_SCENE_RT, f.model.rt);
    send(bvx::HINT_DOCUMENT_DISPLAYED);
    EXPECT_TRUE(replaced.expired()) << "the replaced run-time table outlives its document";
}

TEST_F(ViewHintsTest, SavedTakesThePathUnlessItIsAComparisonResult)
{
    struct Row
    {
        const wchar_t* file;
        bool taken;
    };
    for (const Row& r : {Row{L"/m/part.jt", true}, Row{L"compare models.TMP", false}, Row{L"", false}}) {
        f.states = wintest::States();
        f.states.modified = true;
        f.model.info->setFile(r.file);
        send(bvx::HINT_DOCUMENT_SAVED);
        EXPECT_EQ(f.states.saves, r.taken ? 1 : 0) << r.file;
        EXPECT_EQ(!f.states.path.empty(), r.taken) << r.file;
        EXPECT_FALSE(f.states.modified);
    }
}

TEST_F(ViewHintsTest, AskToSaveAnswersThroughTheDocFrameTable)
{
    auto frame = std::make_shared<bvx::SCDocFrame>();
    f.document.setSchema(bvxsg::SID_DOC_FRAME, frame);
    f.states.modified = false;
    send(bvx::HINT_BEFORE_REPLACE);
    EXPECT_EQ(frame->replaceAnswer, 0);  // nothing to save: no question
    f.states.modified = true;
    f.states.answer = 0;
    send(bvx::HINT_BEFORE_REPLACE);
    EXPECT_EQ(frame->replaceAnswer, 1);
    EXPECT_TRUE(f.states.modified);
    // "Don't Save": the replacement may go on, but the edits stay marked until it happens, so
    // that a replacement that fails leaves them for the next question.
    f.states.answer = 1;
    send(bvx::HINT_BEFORE_REPLACE);
    EXPECT_EQ(frame->replaceAnswer, 0);
    EXPECT_TRUE(f.states.modified);
    const int asked = f.states.asked;
    // The sender asks once more for the same replacement: the let-go edits are not asked
    // about again, an edit made since is.
    frame->replaceAnswer = bvx::SCDocFrame::kAskedBefore;
    send(bvx::HINT_BEFORE_REPLACE);
    EXPECT_EQ(frame->replaceAnswer, 0);
    EXPECT_EQ(f.states.asked, asked);
    f.states.setModified(true);
    f.states.answer = -1;
    frame->replaceAnswer = bvx::SCDocFrame::kAskedBefore;
    send(bvx::HINT_BEFORE_REPLACE);
    EXPECT_EQ(frame->replaceAnswer, 1);
    EXPECT_EQ(f.states.asked, asked + 1);
    // A fresh question (another Compare) asks whatever was answered before.
    f.states.answer = 1;
    send(bvx::HINT_BEFORE_REPLACE);
    frame->replaceAnswer = 0;
    send(bvx::HINT_BEFORE_REPLACE);
    EXPECT_EQ(f.states.asked, asked + 3);
    EXPECT_TRUE(f.states.modified);
}

TEST_F(ViewHintsTest, OtherCodesRepaintOnlyAndRescanIsForwarded)
{
    send(bvx::HINT_RESCAN_REQUEST);
    EXPECT_EQ(target.rescans, 1);
    hints->onUpdate(nullptr);
    send(bvx::HINT_DISPLAY_STAGE_2);
    send(17807);
    EXPECT_EQ(target.repaints, 4);
    EXPECT_TRUE(renderer->manipulators.empty());
    send(bvx::HINT_PMI_FROM_MARKUP);
    EXPECT_TRUE(f.states.modified);
}

} // namespace

// A full set-up gives the clipping table a fresh section-profile builder; the load display's
// camera fit keeps the one it has.
TEST_F(ViewHintsTest, FullSetUpGivesTheClippingTableAProfiler)
{
    auto clipping = std::make_shared<bvxgl::SCClipping>();
    f.document.setSchema(bvxsg::SID_CLIPPING, clipping);
    tools.installClipProfiler = bvxview::makeViewTools(&f.document, nullptr).installClipProfiler;
    hints = std::make_unique<bvxview::ViewHints>(target, tools);
    hints->setDocument(f.link);

    send(bvx::HINT_DOCUMENT_DISPLAYED);
    const auto first = clipping->profiler;
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::BasicClipProfiler>(first));
    send(bvx::HINT_DISPLAY_FIT);
    EXPECT_EQ(clipping->profiler, first);
    send(bvx::HINT_NEW_DOCUMENT);
    EXPECT_NE(clipping->profiler, first);
    EXPECT_TRUE(clipping->profiler);
}
