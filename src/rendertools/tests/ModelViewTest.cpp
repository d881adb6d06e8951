// Model views: applying (twice, -1, a missing table), capturing, and markup removal.
#include "rendertools/MarkupUtils.h"
#include "rendertools/ViewActivator.h"
#include "rendertools/ViewHelper.h"

#include "data/IActionFunctor.h"
#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/StandardAssembly.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bvxglutils;

namespace {

class SectionLog : public bvxsg::IActionFunctor
{
public:
    bool execute(const int& key) override { keys.push_back(key); return true; }
    std::vector<int> keys;
};

class CountingManipulator : public bvxgl::IManipulator
{
public:
    CountingManipulator() : bvxgl::IManipulator(nullptr) {}
    int inits = 0;
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    void init() override { ++inits; }
    short order() override { return 800; }
    bool setCursor() override { return false; }
};

struct ViewFixture
{
    bvxtest::StandardKeys k;
    bvxtest::TestDocument doc = bvxtest::buildStandardAssembly(bvxtest::GeometryForm::Records, k);
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxgl::SCClipping> clipping = std::make_shared<bvxgl::SCClipping>();
    std::shared_ptr<bvxgl::SCMeasure> measure = std::make_shared<bvxgl::SCMeasure>();
    std::shared_ptr<bvxgl::SCMarkup> markup = std::make_shared<bvxgl::SCMarkup>();
    std::shared_ptr<SectionLog> sections = std::make_shared<SectionLog>();
    std::shared_ptr<CountingManipulator> manipulator = std::make_shared<CountingManipulator>();

    ViewFixture()
    {
        renderer->camera = std::make_shared<bvxgl::Camera>();
        renderer->manipulators.insert(manipulator);
        doc.pmi->shared = sections;
        clipping->planes.push_back({0, 0, 1, 0});
        // The root's box (the standard assembly carries none).
        bvxsg::BBox box;
        box.min = {-10, -10, -10};
        box.max = {10, 10, 10};
        box.valid = true;
        const int key = doc.scene->boxes.insert(box);
        doc.topo->nodeBox.insert(k.root, key, -1);
    }
    ViewActivator activator()
    {
        return ViewActivator(doc.scene, doc.topo, doc.pmi, doc.info, doc.view, doc.rt, renderer, clipping, measure,
                             markup);
    }
    bool nodeShown(int n) const { return doc.rt->visibility.nodeVisible[static_cast<size_t>(n)]; }
    bool pmiShown(int p) const { return doc.rt->visibility.pmiVisible[static_cast<size_t>(p)]; }
};

} // namespace

TEST(ViewActivator, AppliedTwiceReturnsToNormalDisplay)
{
    ViewFixture f;
    ViewActivator a = f.activator();
    ASSERT_TRUE(a.execute(f.k.view));
    EXPECT_EQ(f.doc.view->viewValue2, f.k.view);
    EXPECT_TRUE(f.nodeShown(f.k.partA1));
    EXPECT_TRUE(f.nodeShown(f.k.partA2));
    EXPECT_TRUE(f.nodeShown(f.k.subA));     // on the path to a listed node
    EXPECT_FALSE(f.nodeShown(f.k.partB1));
    EXPECT_TRUE(f.pmiShown(f.k.note));
    EXPECT_TRUE(f.clipping->planes.empty());   // sections dropped first

    ASSERT_TRUE(a.execute(f.k.view));
    EXPECT_EQ(f.doc.view->viewValue2, -1);
    EXPECT_TRUE(f.nodeShown(f.k.partB1));      // the owner's (root's) whole subtree
    EXPECT_FALSE(f.pmiShown(f.k.note));
    EXPECT_EQ(f.manipulator->inits, 1);
}

TEST(ViewActivator, MinusOneHidesEverything)
{
    ViewFixture f;
    f.doc.view->viewValue2 = 4;
    ViewActivator a = f.activator();
    ASSERT_TRUE(a.execute(-1));
    for (bool shown : f.doc.rt->visibility.nodeVisible)
        EXPECT_FALSE(shown);
    EXPECT_EQ(f.sections->keys, std::vector<int>{-1});
    EXPECT_EQ(f.doc.view->viewValue2, 4);
}

TEST(ViewActivator, MissingTableOrUnknownViewChangesNothing)
{
    ViewFixture f;
    const std::vector<bool> before = f.doc.rt->visibility.nodeVisible;
    ViewActivator noView(f.doc.scene, f.doc.topo, f.doc.pmi, f.doc.info, nullptr, f.doc.rt, f.renderer, f.clipping,
                         f.measure, f.markup);
    EXPECT_FALSE(noView.execute(f.k.view));
    EXPECT_FALSE(f.activator().execute(42));
    EXPECT_EQ(f.doc.rt->visibility.nodeVisible, before);
    EXPECT_FALSE(f.clipping->planes.empty());
}

TEST(ViewActivator, KeptInTheViewTableGoesWithIt)
{
    // The window keeps the activator in the view table whose views it activates: when the
    // document lets the table go (another model opened), the two must not hold each other, with
    // every table the activator holds.
    ViewFixture f;
    f.doc.view->shared = std::make_shared<ViewActivator>(f.activator());
    const std::weak_ptr<bvxsg::SCView> view = f.doc.view;
    const std::weak_ptr<bvxsg::IActionFunctor> activator = f.doc.view->shared;
    ASSERT_TRUE(f.doc.view->shared->execute(f.k.view));
    EXPECT_EQ(f.doc.view->viewValue2, f.k.view);
    f.doc = bvxtest::TestDocument();
    EXPECT_TRUE(view.expired()) << "the view table outlives its document";
    EXPECT_TRUE(activator.expired());
}

TEST(ViewActivator, CameraFollowsTheViewAndSectionsApply)
{
    ViewFixture f;
    auto& view = *f.doc.pmi->views.getValue(f.k.view);
    view.cameraPoint1 = {50, 0, 0};
    view.cameraPoint2 = {0, 0, 0};
    f.doc.pmi->viewLists2.addChild(f.k.view, 3);
    f.doc.pmi->viewLists2.addChild(f.k.view, 5);
    f.clipping->activePlane = 1;
    ASSERT_TRUE(f.activator().execute(f.k.view));
    bvxgl::CameraHelper::Vector eye, target, dir, up;
    bvxgl::CameraHelper::getEyeTargetUp(f.renderer->camera, eye, target, dir, up, false);
    // Looking along -x, as the view's eye and target say (the fit sets the distance).
    EXPECT_LT(dir[0], 0.0f);
    EXPECT_NEAR(std::abs(dir[1]) + std::abs(dir[2]), 0.0f, 1e-3f);
    EXPECT_EQ(f.sections->keys, (std::vector<int>{3, 5}));
    EXPECT_EQ(f.clipping->activePlane, -1);
}

TEST(ViewHelper, CreatedViewsAreRecordedAndActive)
{
    ViewFixture f;
    const int first = ViewHelper::createCurrentView(f.k.root, f.doc.pmi, f.doc.view, f.renderer, L"Mine");
    const int second = ViewHelper::createCurrentView(f.k.root, f.doc.pmi, f.doc.view, f.renderer, L"Mine 2");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(f.doc.view->viewValue2, second);
    EXPECT_FALSE(ViewHelper::isNewView(first, f.doc.pmi));
    EXPECT_TRUE(ViewHelper::isNewView(-1, f.doc.pmi));
    EXPECT_TRUE(ViewHelper::isNewView(f.k.view, f.doc.pmi));   // imported, not made here
    EXPECT_EQ(f.doc.pmi->viewNode.getValue(second), f.k.root);
    EXPECT_EQ(f.doc.pmi->viewSetKey.getValue(second), -1);
    // Both wait to be saved with the model.
    EXPECT_EQ(f.doc.pmi->addedViews, (std::vector<int>{first, second}));

    // Visible PMI of visible nodes are recorded; sections never.
    auto section = std::make_shared<bvxsg::Section>();
    const int s = f.doc.pmi->pmis.insert(section);
    f.doc.pmi->nodePmis.addChild(f.k.partA1, s);
    f.doc.rt->visibility.pmiVisible.resize(static_cast<size_t>(s) + 1, false);
    f.doc.rt->visibility.pmiVisible[static_cast<size_t>(f.k.note)] = true;
    f.doc.rt->visibility.pmiVisible[static_cast<size_t>(s)] = true;
    ViewHelper::associateVisibleEntities(f.doc.pmi, f.doc.rt, second);
    EXPECT_EQ(f.doc.pmi->viewPmis.getValue(second), std::vector<int>{f.k.note});
    std::fill(f.doc.rt->visibility.nodeVisible.begin(), f.doc.rt->visibility.nodeVisible.end(), false);
    ViewHelper::associateVisibleEntities(f.doc.pmi, f.doc.rt, first);
    EXPECT_TRUE(f.doc.pmi->viewPmis.getValue(first).empty());
}

TEST(MarkupUtils, DeleteMarkupKeepsOtherKeysValid)
{
    ViewFixture f;
    auto& pmi = *f.doc.pmi;
    auto a = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    auto b = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    const int ka = pmi.pmis.insert(std::make_shared<bvxsg::Text3D>(L"a"));
    const int kb = pmi.pmis.insert(std::make_shared<bvxsg::Text3D>(L"b"));
    pmi.pmiInts1.insert(ka);
    pmi.pmiInts1.insert(kb);
    pmi.map1[ka] = 0;
    pmi.map1[kb] = 1;
    pmi.viewPmis.addChild(f.k.view, ka);
    f.markup->markups = {a, b};
    f.markup->markupsByPmi[ka] = a;
    f.markup->markupsByPmi[kb] = b;
    f.markup->markupHierarchy.addChild(0, std::vector<int>{0, 1});

    // Switching the second markup through its PMI key.
    MarkupUtils::updatePmiMarkup(f.markup, f.doc.pmi, kb, false);
    EXPECT_FALSE(b->shown);

    ASSERT_TRUE(MarkupUtils::deleteMarkup(f.markup, f.doc.pmi, a));
    EXPECT_EQ(pmi.pmis.size(), kb + 1);                       // keys kept
    EXPECT_EQ(pmi.pmis.getValue(ka)->type(), bvxsg::PMI::PMI_NONE);
    EXPECT_EQ(pmi.map1.count(ka), 0u);
    EXPECT_EQ(pmi.map1[kb], 0);
    EXPECT_EQ(f.markup->markups, std::vector<std::shared_ptr<bvxgl::MeasureRT>>{b});
    EXPECT_EQ(f.markup->markupHierarchy.getValue(0), std::vector<int>{0});
    EXPECT_EQ(pmi.viewPmis.getValue(f.k.view), std::vector<int>{f.k.note});
    MarkupUtils::updatePmiMarkup(f.markup, f.doc.pmi, kb, true);
    EXPECT_TRUE(b->shown);   // the renumbered index still finds it

    // A result without an entry: only the entity list changes.
    auto c = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    f.markup->markups.push_back(c);
    EXPECT_TRUE(MarkupUtils::deleteMarkup(f.markup, f.doc.pmi, c));
    EXPECT_EQ(f.markup->markups.size(), 1u);
    EXPECT_FALSE(MarkupUtils::deleteMarkup(nullptr, f.doc.pmi, c));
}
