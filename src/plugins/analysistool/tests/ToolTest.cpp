// The Analyze command as the program drives it: hints, the command, clicks and keys, with the
// view's real selection and camera tools in the renderer schema and a recorded dialog.
#include "AnalysisFixture.h"

#include "AnalysisActions.h"
#include "AnalyzeTool.h"

#include "renderer/manip/CameraManipulator.h"
#include "renderer/manip/SelectManipulator.h"
#include "renderer/manip/ViewState.h"
#include "renderer/tests/ManipTestSupport.h"

#include "data/SCAnalytics.h"
#include "data/SCSceneRT.h"
#include "data/Polyline.h"
#include "data/SCTempGraphics.h"
#include "testsupport/FakeApplication.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/PickResult.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/Selectors.h"
#include "rendertools/PickFilters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bvxanalysis {
namespace {

using analysistest::AnalysisDoc;

// What the tool asked of its window.
struct DialogLog
{
    // The counts live outside the dialog because the tool discards its dialogs. `made` counts
    // factory calls and `destroyed` counts destroy() calls, not C++ destructors, so a dialog whose
    // create() failed still raises `made`.
    int made = 0, destroyed = 0, shown = 0;
    std::vector<int> populatedKeys;
    bool failCreate = false;
};

// Stands in for the real window and writes what the tool asks of it into the shared log. It holds
// the log by reference, so the log has to outlive every dialog the tool still keeps.
class RecordedDialog : public IAnalysisDialog
{
public:
    explicit RecordedDialog(DialogLog& log) : m_log(log) {}
    bool create() override { return !m_log.failCreate; }
    void populate(const std::vector<std::shared_ptr<IAnalyze>>& sections, int key) override
    {
        EXPECT_EQ(sections.size(), 3u);
        m_log.populatedKeys.push_back(key);
    }
    void show() override { ++m_log.shown; }
    void destroy() override { ++m_log.destroyed; }

private:
    DialogLog& m_log;
};

std::shared_ptr<bvxtest::FakeApplication> makeApp(const std::shared_ptr<bvx::IDocument>& document)
{
    auto app = std::make_shared<bvxtest::FakeApplication>();
    app->document = document;
    return app;
}

class AnalyzeSequences : public ::testing::Test
{
protected:
    // The tool is never handed the renderer or the analytics table directly. Both go into the
    // document, which reaches the tool through the hints and the application.
    void SetUp() override
    {
        d.document->setSchema(bvxsg::SID_RENDERER, renderer);
        d.document->setSchema(bvxsg::SID_ANALYTICS, analytics);
        installTools();
        tool = std::make_unique<AnalyzePlugin>(
            [this](const std::shared_ptr<bvx::IDocument>&, const std::shared_ptr<bvx::IUpdater>&) {
                ++log.made;
                return std::make_shared<RecordedDialog>(log);
            },
            nullptr);
    }

    // The view's tools as a newly shown document has them.
    void installTools()
    {
        // On the first call both pointers are null and nothing is removed. A later call takes the
        // old pair out of the renderer before the new pair goes in, while a test that copied the
        // old pointers can still inspect them.
        if (select)
            renderer->manipulators.remove(select);
        if (camera)
            renderer->manipulators.remove(camera);
        // New filter and selector objects are made on each call, so the pointer comparisons in
        // givenBack() tell the present view's tools from those of an earlier one.
        viewFilter = std::make_shared<bvxglutils::DefFilter>(bvxgl::PICK_DEFAULT);
        viewSelector = std::make_shared<bvxglutils::GraphicsSelector>(d.data.pmi, d.data.rt, renderer);
        select = std::make_shared<bvxgl::SelectManipulator>(d.document, updater, viewFilter, viewSelector);
        camera = std::make_shared<bvxgl::CameraManipulator>(frame, state, nullptr);
        // ROTATE differs from the SELECT operation that borrowed() expects, so a camera that was
        // not restored shows up in givenBack().
        camera->setOperation(bvxgl::CameraManipulator::ROTATE);
        renderer->manipulators.insert(select);
        renderer->manipulators.insert(camera);
    }

    // Delivers a hint synchronously, so its effects can be checked on the next line. In these
    // sequences 3 follows a document being shown, 9 a changed selection, and 5 comes before
    // another document opens.
    void hint(short code)
    {
        bvxui::Hint h(code, d.document);
        tool->OnUpdate(&h);
    }
    void command() { tool->OnCommand(nullptr, 104, app); }
    // Reads the on/off state as the user interface would, through the command update. It also
    // expects the command to be enabled on every call, even before a document has been shown.
    bool checked()
    {
        bvxui::CmdUI state;
        tool->OnUpdateCommand(nullptr, 104, &state);
        EXPECT_TRUE(state.enabled);
        return state.checked;
    }
    // Replaces the whole selection, and an empty list clears it. Writing to the run-time table
    // tells the tool nothing by itself; the hint at the end is what makes it look.
    void selectNodes(std::vector<int> nodes)
    {
        d.data.rt->selection.nodes.clear();
        for (int n : nodes)
            d.data.rt->selection.nodes.insert(n);
        hint(9);
    }
    // Filter and Selector are the tool's own types, whereas the view starts with a DefFilter and a
    // GraphicsSelector, so the casts give null until the tool has put its own in. All three
    // changes must hold together.
    bool borrowed() const
    {
        return std::dynamic_pointer_cast<Filter>(select->getCurrFilter()) &&
               std::dynamic_pointer_cast<Selector>(select->getCurrSelector()) &&
               camera->getOperation() == bvxgl::CameraManipulator::SELECT;
    }
    // Compares object identity, not type: the view must get back the very filter and selector it
    // had, not equivalent new ones.
    bool givenBack() const
    {
        return select->getCurrFilter() == viewFilter && select->getCurrSelector() == viewSelector &&
               camera->getOperation() == bvxgl::CameraManipulator::ROTATE;
    }
    std::wstring analyzeCount() const { return analytics->eventValue(L"analyze"); }

    // Members are initialised in declaration order, and frame, state and app below are built from
    // d.document, so d has to stay first. For the same reason updater and host must precede frame
    // and state.
    AnalysisDoc d;
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    std::shared_ptr<manipdoubles::RecordingUpdater> updater = std::make_shared<manipdoubles::RecordingUpdater>();
    manipdoubles::FakeHost host;
    std::shared_ptr<bvxui::Frame> frame = std::make_shared<bvxui::Frame>(nullptr, d.document, updater);
    std::shared_ptr<bvxgl::ViewState> state = std::make_shared<bvxgl::ViewState>(&host, d.document, updater);
    std::shared_ptr<bvxtest::FakeApplication> app = makeApp(d.document);
    std::shared_ptr<bvxgl::IFilter> viewFilter;
    std::shared_ptr<bvxgl::ISelector> viewSelector;
    std::shared_ptr<bvxgl::SelectManipulator> select;
    std::shared_ptr<bvxgl::CameraManipulator> camera;
    DialogLog log;
    // Declared last so that it is destroyed first, while the log, the document and the view's
    // tools that it may still refer to are alive.
    std::unique_ptr<AnalyzePlugin> tool;
};

TEST_F(AnalyzeSequences, OnKeyKeyGivesTheViewItsToolsBack)
{
    command();   // no document shown yet: no manipulator, nothing happens
    EXPECT_FALSE(checked());
    hint(3);
    ASSERT_TRUE(tool->manipulator());
    EXPECT_TRUE(renderer->manipulators.contains(tool->manipulator()));
    EXPECT_EQ(tool->manipulator()->order(), 1008);

    command();
    EXPECT_TRUE(checked());
    EXPECT_TRUE(borrowed());
    EXPECT_EQ(log.made, 0);   // nothing selected: the dialog waits for a click

    selectNodes({d.part});
    EXPECT_EQ(log.populatedKeys, std::vector<int>{d.part});
    // The event counts openings of the dialog, not switching the tool on: the command above had
    // already run without a dialog.
    EXPECT_EQ(analyzeCount(), L"1");
    selectNodes({d.part, d.instance});   // several nodes: the dialog stays as it is
    EXPECT_EQ(log.populatedKeys.size(), 1u);
    EXPECT_EQ(log.destroyed, 0);

    // The first key closes the dialog, the second switches the tool off.
    EXPECT_EQ(tool->manipulator()->keyDown(bvxgl::NOT_CONSUMED, 'A', 1, 0), bvxgl::CONSUMED);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_TRUE(checked());
    EXPECT_TRUE(borrowed());
    EXPECT_EQ(tool->manipulator()->keyDown(bvxgl::NOT_CONSUMED, 'A', 1, 0), bvxgl::CONSUMED);
    EXPECT_FALSE(checked());
    EXPECT_TRUE(givenBack());
    // Once the tool is off the same key comes back unconsumed, so it stays available to other
    // handlers.
    EXPECT_EQ(tool->manipulator()->keyDown(bvxgl::NOT_CONSUMED, 'A', 1, 0), bvxgl::NOT_CONSUMED);
}

TEST_F(AnalyzeSequences, HintsWhileOnGiveBackTheToolsThatAreStillThere)
{
    hint(3);
    for (short code : {short(18), short(8), short(25)}) {
        // The tool is off at this point, so the hint sent by selectNodes opens nothing; the
        // command that follows does.
        selectNodes({d.part});
        command();   // exactly one node selected: the dialog opens at once
        EXPECT_TRUE(borrowed()) << code;
        EXPECT_EQ(log.shown, 1) << code;
        hint(code);
        EXPECT_FALSE(checked()) << code;
        EXPECT_TRUE(givenBack()) << code;
        EXPECT_EQ(log.destroyed, 1) << code;
        // Resets the counts in place, so each round can expect exactly 1 and references to the log
        // stay valid. The analytics table is not reset, which is why three rounds add up to "3"
        // below.
        log = DialogLog();
    }
    EXPECT_EQ(analyzeCount(), L"3");

    // A newly shown document comes with new tools; the old ones are left alone.
    command();
    // installTools() overwrites the fixture's pointers, so copies are needed to look at the
    // replaced tools afterwards.
    auto oldSelect = select;
    auto oldCamera = camera;
    installTools();
    hint(3);
    EXPECT_FALSE(checked());
    EXPECT_EQ(select->getCurrFilter(), viewFilter);
    EXPECT_EQ(camera->getOperation(), bvxgl::CameraManipulator::ROTATE);
    // The replaced manipulator still carries the tool's filter, which shows that nothing was
    // restored on it.
    EXPECT_TRUE(std::dynamic_pointer_cast<Filter>(oldSelect->getCurrFilter()));
}

TEST_F(AnalyzeSequences, CommandOffAndOpeningAnotherDocument)
{
    hint(3);
    command();
    selectNodes({d.part});
    command();   // off: tools back, dialog gone
    EXPECT_TRUE(givenBack());
    EXPECT_EQ(log.destroyed, 1);

    command();
    selectNodes({d.part});
    hint(5);     // before another document opens
    EXPECT_TRUE(givenBack());
    // The log is cumulative here: one dialog closed by the command, one by hint 5. Showing a
    // document again afterwards does not switch the tool back on.
    EXPECT_EQ(log.destroyed, 2);
    hint(3);
    EXPECT_FALSE(checked());

    // The selection emptied while on closes the dialog; a window that cannot be made is
    // left out but the opening still counts.
    command();
    selectNodes({d.part});
    selectNodes({});
    EXPECT_EQ(log.destroyed, 3);
    log.failCreate = true;
    // Earlier openings in this sequence have already been counted, so the failed one is measured
    // as a difference: `shown` stays put while the event rises by one.
    const std::wstring before = analyzeCount();
    const int shown = log.shown;
    selectNodes({d.part});
    EXPECT_EQ(log.shown, shown);
    EXPECT_EQ(std::stoi(analyzeCount()), std::stoi(before) + 1);
    EXPECT_FALSE(tool->manipulator()->dialog());
}

TEST(AnalyzePick, FilterTakesTheNearestHitsMeshesAndCtrlOnlyClears)
{
    AnalysisDoc d;
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    renderer->renderMode = bvxgl::SHADED;
    d.document->setSchema(bvxsg::SID_RENDERER, renderer);
    Filter filter(d.document);
    EXPECT_EQ(filter.flags(), 39);
    // A picked item packs its kind into the top four bits and its row into the rest. Kind 4 with
    // row 7 is 0x40000007, and the filter reports it as plain mesh row 7.
    const unsigned int mesh = (4u << 28) | 7u, polyline = (3u << 28) | 2u, farMesh = (4u << 28) | 9u;
    // The farther hit is listed first on purpose: taking the first entry would give row 9. Within
    // the nearer hit the polyline is passed over and the mesh kept.
    filter.apply({bvxgl::PickResult(0.5f, 0.6f, {farMesh}), bvxgl::PickResult(0.1f, 0.2f, {polyline, mesh})});
    EXPECT_EQ(filter.get().meshes, std::vector<int>{7});
    // An empty pick must clear the previous result, or row 7 would be selected again by a click on
    // nothing.
    filter.apply({});
    EXPECT_TRUE(filter.get().meshes.empty());

    Selector selector(d.document);
    d.data.rt->selection.nodes.insert(d.part);
    d.data.rt->selection.meshRows.insert(3);
    bvxgl::FilterResult picked;
    picked.meshes = {0};
    // With Ctrl held, the existing nodes and mesh rows are dropped and the picked row 0 is not
    // added.
    selector.apply(bvxgl::KEYFLAG_CONTROL, picked);
    EXPECT_TRUE(d.data.rt->selection.nodes.empty());
    EXPECT_TRUE(d.data.rt->selection.meshRows.empty());
    // The same pick is applied in two render modes: in wireframe it selects no mesh row, in shaded
    // mode it does.
    renderer->renderMode = bvxgl::WIREFRAME;
    selector.apply(0, picked);
    EXPECT_TRUE(d.data.rt->selection.meshRows.empty());
    renderer->renderMode = bvxgl::SHADED;
    selector.apply(0, picked);
    // The picked row stands for its part: the mesh-only node.
    EXPECT_FALSE(d.data.rt->selection.meshRows.empty());
    ASSERT_EQ(d.data.rt->selection.nodes.size(), 1);
    EXPECT_EQ(d.data.rt->selection.nodes.getValue(0), d.mesh);
}

TEST(AnalysisOverlays, BoundsCentreAndInstances)
{
    AnalysisDoc d;
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    d.document->setSchema(bvxsg::SID_RENDERER, renderer);
    auto updater = std::make_shared<manipdoubles::RecordingUpdater>();
    int repaints = 0;
    AnalysisActions actions(d.document, updater, [&repaints] { ++repaints; });
    actions.setNode(d.part);
    d.data.rt->selection.nodes.insert(d.part);

    actions.showBounds(true, false);
    ASSERT_EQ(d.data.tempGraphics->polylines1.size(), 1u);
    EXPECT_TRUE(actions.overlayRegistered());
    // The box in world space: the part's box moved by Sub and Part.
    float minX = 1e9f, minY = 1e9f;
    for (const auto& p : d.data.tempGraphics->polylines1[0]->points) {
        minX = std::min(minX, p[0]);
        minY = std::min(minY, p[1]);
    }
    EXPECT_NEAR(minX, 0.5f, 1e-6f);
    EXPECT_NEAR(minY, 0.25f, 1e-6f);

    // The centre of gravity (10, 5, 20) mm goes through the same world transform.
    actions.showCGPoint(true, true);
    ASSERT_EQ(d.data.tempGraphics->points.size(), 1u);
    // In metres the centre is (0.01, 0.005, 0.02). The placement adds 0.5 in x and 0.25 in y,
    // giving (0.51, 0.255, 0.02).
    EXPECT_NEAR(d.data.tempGraphics->points[0][0], 0.51f, 1e-6f);
    EXPECT_NEAR(d.data.tempGraphics->points[0][1], 0.255f, 1e-6f);
    EXPECT_NEAR(d.data.tempGraphics->points[0][2], 0.02f, 1e-6f);

    // Both overlays share one registration, which ends when the last of them is hidden.
    actions.showBounds(false, true);   // the centre stays, and with it the renderer
    EXPECT_TRUE(d.data.tempGraphics->polylines1.empty());
    EXPECT_TRUE(actions.overlayRegistered());
    actions.showCGPoint(false, false);
    EXPECT_FALSE(actions.overlayRegistered());
    // Four show or hide calls have run so far, and each may repaint more than once, hence a lower
    // bound.
    EXPECT_GE(repaints, 4);

    // The return value tells whether the selection was changed. Showing instances widens it from
    // one node to two and sends hint 9; hiding them narrows it back to the node that was set.
    EXPECT_TRUE(actions.showInstances(true));
    EXPECT_EQ(d.data.rt->selection.nodes.size(), 2);
    EXPECT_EQ(updater->hints, std::vector<short>{9});
    EXPECT_TRUE(actions.showInstances(false));
    ASSERT_EQ(d.data.rt->selection.nodes.size(), 1);
    EXPECT_EQ(d.data.rt->selection.nodes.getValue(0), d.part);
    EXPECT_FALSE(actions.showInstances(false));   // one node: nothing to undo

    actions.setNode(d.cube);   // an entry of one node shows no more instances
    EXPECT_FALSE(actions.showInstances(true));

    actions.setNode(d.part);
    actions.showBounds(true, false);
    // One call removes the box, ends the registration and empties the selection, with no separate
    // showBounds(false) needed first.
    actions.clearAnalysis();
    EXPECT_TRUE(d.data.tempGraphics->polylines1.empty());
    EXPECT_FALSE(actions.overlayRegistered());
    EXPECT_TRUE(d.data.rt->selection.nodes.empty());
}

} // namespace
} // namespace bvxanalysis
