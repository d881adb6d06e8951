// Click selection and hover highlighting against a scripted pick canvas: what counts as a
// click, that the visibility chains come back as they were, and that switching the hover
// off leaves nothing hidden.
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/manip/SelectManipulator.h"
#include "renderer/manip/SelectionRenderers.h"
#include "ManipTestSupport.h"

#include "data/SCSceneTopo.h"
#include "datatools/PairVisibility.h"
#include "rendermodel/IPickCanvas.h"
#include "rendertools/PickFilters.h"

#include <gtest/gtest.h>

using namespace bvxgl;
using manipdoubles::ViewDoc;

namespace {

// Answers every pick with the hits it was given; records the chains it saw while drawing.
class ScriptedCanvas : public IPickCanvas
{
public:
    explicit ScriptedCanvas(std::shared_ptr<bvxsg::SCSceneRT> rt) : m_rt(std::move(rt)) {}
    bool OnCreate() override { return true; }
    void OnDestroy() override {}
    void OnDraw() const override
    {
        ++draws;
        meshChainDuringPick = m_rt->visibility.filter1.size();
        meshRowPassed = m_rt->visibility.filter1.apply(7);
    }
    void OnSize(unsigned int, unsigned int, unsigned int, unsigned int) override {}
    void Invalidate() override {}
    void Set(int, int, int size, unsigned short) override { lastSize = size; }
    const std::vector<PickResult>& Get() const override { return hits; }

    std::vector<PickResult> hits;
    mutable int draws = 0;
    mutable int meshChainDuringPick = -1;
    mutable bool meshRowPassed = false;
    int lastSize = 0;

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
};

struct Never : bvxsg::IPairFunctor
{
    bool apply(const int&) const override { return false; }
};

class Clicks : public ::testing::Test
{
protected:
    ViewDoc v;
    std::shared_ptr<ScriptedCanvas> canvas = std::make_shared<ScriptedCanvas>(v.rt);
    std::shared_ptr<bvxglutils::DefFilter> filter = std::make_shared<bvxglutils::DefFilter>(static_cast<PICKFLAGS>(63));
    void SetUp() override
    {
        v.doc->setSchema(bvxsg::SID_SCENE_TOPO, std::make_shared<bvxsg::SCSceneTopo>());
        v.renderer->pickCanvas = canvas;
        canvas->hits = {PickResult(0.1f, 0.2f, {0x40000007u})};
    }
};

} // namespace

TEST_F(Clicks, OnlyAStillLeftClickPicksAndTellsTheViews)
{
    SelectManipulator select(v.doc, v.updater, filter, nullptr);
    select.init();
    EXPECT_EQ(select.order(), 1000);

    struct Case { const char* what; bool move; MouseButton button; FrameStatus incoming; int status; int picks; };
    const Case cases[] = {
        {"still left click", false, BUTTON_LEFT, NOT_CONSUMED, CONSUMED, 1},
        {"a drag is not a click", true, BUTTON_LEFT, NOT_CONSUMED, NOT_CONSUMED, 0},
        {"right click", false, BUTTON_RIGHT, NOT_CONSUMED, NOT_CONSUMED, 0},
        {"consumed before", false, BUTTON_LEFT, CONSUMED, CONSUMED, 0},
        {"the next click works again", false, BUTTON_LEFT, NOT_CONSUMED, CONSUMED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = canvas->draws;
        const std::size_t hints = v.updater->hints.size();
        select.mouseButtonDown(NOT_CONSUMED, KEYFLAG_LBUTTON, c.button, 10, 10);
        if (c.move)
            select.mouseMotion(KEYFLAG_LBUTTON, 11, 10);
        EXPECT_EQ(select.mouseButtonUp(c.incoming, 0, c.button, 10, 10), c.status);
        EXPECT_EQ(canvas->draws - before, c.picks);
        EXPECT_EQ(v.updater->hints.size() - hints, static_cast<std::size_t>(c.picks));
    }
    EXPECT_EQ(canvas->lastSize, 2);
    EXPECT_EQ(filter->get().meshes, (std::vector<int>{7}));
}

TEST_F(Clicks, PickabilityReplacesVisibilityOnlyDuringThePick)
{
    auto hidden = std::make_shared<Never>();
    v.rt->visibility.filter1.push_front(hidden);
    v.rt->visibility.filter2.push_front(hidden);
    SelectManipulator select(v.doc, v.updater, filter, nullptr);
    select.init();
    select.mouseButtonDown(NOT_CONSUMED, KEYFLAG_LBUTTON, BUTTON_LEFT, 5, 5);
    select.mouseButtonUp(NOT_CONSUMED, 0, BUTTON_LEFT, 5, 5);
    EXPECT_EQ(canvas->meshChainDuringPick, 1);  // only the pick predicate
    EXPECT_TRUE(canvas->meshRowPassed);         // a row without keys is pickable
    EXPECT_EQ(v.rt->visibility.filter1.size(), 1);
    EXPECT_FALSE(v.rt->visibility.filter1.apply(7));  // the hiding predicate is back
    EXPECT_EQ(v.rt->visibility.filter2.size(), 1);
    EXPECT_EQ(v.rt->visibility.filter3.size(), 0);
}

TEST_F(Clicks, InitRegistersTheSelectionRenderersOnceAndTheDestructorRemovesThem)
{
    {
        SelectManipulator select(v.doc, v.updater, filter, nullptr);
        select.init();
        select.init();
        EXPECT_EQ(v.renderer->preRenderers.size(), 1u);
        EXPECT_EQ(v.renderer->postRenderers.size(), 1u);
        EXPECT_TRUE(v.renderer->preRenderers.contains(select.preSelectionRenderer()));
    }
    EXPECT_TRUE(v.renderer->preRenderers.empty());
    EXPECT_TRUE(v.renderer->postRenderers.empty());
}

TEST_F(Clicks, HoverThenOffLeavesNothingHidden)
{
    HighlightManipulator hover(v.doc, nullptr);
    hover.customize(std::make_shared<bvxglutils::HighlightFilter>(v.rt, static_cast<PICKFLAGS>(39)), nullptr);
    EXPECT_EQ(hover.mouseMotion(0, 20, 20), NOT_CONSUMED);  // inactive: no pick
    EXPECT_EQ(canvas->draws, 0);
    hover.setActive(true);
    hover.setActive(true);
    EXPECT_EQ(v.renderer->preRenderers.size(), 1u);
    EXPECT_EQ(hover.mouseMotion(0, 20, 20), CONSUMED);
    EXPECT_EQ(canvas->lastSize, 5);
    hover.preRenderer()->render();  // the frame hides the hovered row from the scene pass
    EXPECT_FALSE(v.rt->visibility.filter1.apply(7));
    EXPECT_TRUE(v.rt->visibility.filter1.apply(8));

    hover.setActive(false);
    EXPECT_TRUE(v.renderer->preRenderers.empty());
    EXPECT_TRUE(v.renderer->postRenderers.empty());
    EXPECT_EQ(v.rt->visibility.filter1.size(), 0);
    EXPECT_TRUE(v.rt->visibility.filter1.apply(7));

    // Escape deactivates without unregistering; a held button stops the hover pick.
    hover.setActive(true);
    EXPECT_EQ(hover.keyDown(NOT_CONSUMED, KEY_ESCAPE, 1, 0), NOT_CONSUMED);
    EXPECT_FALSE(hover.isActive());
    EXPECT_EQ(v.renderer->preRenderers.size(), 1u);
    hover.setActive(true);
    hover.mouseButtonDown(NOT_CONSUMED, KEYFLAG_LBUTTON, BUTTON_LEFT, 1, 1);
    const int draws = canvas->draws;
    EXPECT_EQ(hover.mouseMotion(KEYFLAG_LBUTTON, 2, 2), NOT_CONSUMED);
    EXPECT_EQ(canvas->draws, draws);
}

// The frame hides the hovered row from the scene pass; the pick image drawn after a camera
// motion must still hold it, or the next hover and a click find what lies behind.
TEST_F(Clicks, TheHoveredRowStaysInThePickImage)
{
    HighlightManipulator hover(v.doc, nullptr);
    hover.customize(std::make_shared<bvxglutils::HighlightFilter>(v.rt, static_cast<PICKFLAGS>(39)), nullptr);
    hover.setActive(true);
    hover.mouseMotion(0, 20, 20);
    hover.preRenderer()->render();
    ASSERT_FALSE(v.rt->visibility.filter1.apply(7));
    EXPECT_EQ(hover.mouseMotion(0, 21, 20), CONSUMED);
    EXPECT_TRUE(canvas->meshRowPassed) << "the hover pick drew the image without the hovered row";

    // A pick pass of any other manipulator draws the pre-renderers' pick step first.
    hover.preRenderer()->render();
    ASSERT_FALSE(v.rt->visibility.filter1.apply(7));
    hover.preRenderer()->pick(nullptr, nullptr);
    EXPECT_TRUE(v.rt->visibility.filter1.apply(7));
    hover.preRenderer()->render();  // and the next frame hides it again
    EXPECT_FALSE(v.rt->visibility.filter1.apply(7));
}

TEST_F(Clicks, HoverOverEmptySpaceClearsTheHighlight)
{
    HighlightManipulator hover(v.doc, nullptr);
    hover.customize(std::make_shared<bvxglutils::HighlightFilter>(v.rt, static_cast<PICKFLAGS>(39)), nullptr);
    hover.setActive(true);
    hover.mouseMotion(0, 20, 20);
    hover.preRenderer()->render();
    canvas->hits.clear();
    EXPECT_EQ(hover.mouseMotion(0, 90, 90), NOT_CONSUMED);
    EXPECT_TRUE(v.rt->visibility.filter1.apply(7));
}
