// Selectors: Ctrl x render mode x already selected.
#include "rendertools/Selectors.h"

#include "RuntimeFixture.h"

#include "data/SCPmi.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/RenderTypes.h"
#include "rendermodel/SCRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace bvxglutils;
using rtfixture::keys;
typedef std::vector<int> Keys;

namespace {

struct ChooseLog
{
    std::vector<std::string> calls;
};

template <typename Base>
class Recorder : public Base
{
public:
    Recorder(ChooseLog& log, std::string name, short order) : m_log(&log), m_name(std::move(name)), m_order(order) {}
    void render() const override {}
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override {}
    void choose(const bvxgl::FilterResult&) const override { m_log->calls.push_back(m_name); }
    short order() override { return m_order; }

private:
    ChooseLog* m_log;
    std::string m_name;
    short m_order;
};

// Node 0: mesh rows 0, 1 and polyline rows 0 (edge 3), 1 (no edge); node 1: mesh row 2 and
// polyline row 2 (edge 4).
struct Scene
{
    std::shared_ptr<bvxsg::SCPmi> pmi = std::make_shared<bvxsg::SCPmi>();
    std::shared_ptr<bvxsg::SCSceneRT> rt = rtfixture::makeRuntime({{0, -1, 10}, {0, -1, 11}, {1, -1, 12}},
                                                                  {{0, 3, -1}, {0, -1, -1}, {1, 4, -1}});
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    ChooseLog log;

    explicit Scene(int mode)
    {
        renderer->renderMode = mode;
        renderer->preRenderers.insert(std::make_shared<Recorder<bvxgl::IPreRenderer>>(log, "pre300", 300));
        renderer->preRenderers.insert(std::make_shared<Recorder<bvxgl::IPreRenderer>>(log, "pre900", 900));
        renderer->postRenderers.insert(std::make_shared<Recorder<bvxgl::IPostRenderer>>(log, "post350", 350));
    }
    const bvxsg::SelectionRT& sel() const { return rt->selection; }
};

bvxgl::FilterResult meshes(Keys m)
{
    bvxgl::FilterResult r;
    r.meshes = std::move(m);
    return r;
}

const unsigned kCtrl = bvxgl::KEYFLAG_CONTROL;

} // namespace

TEST(GraphicsSelector, PlainClickReplacesSelectionAndInformsRenderers)
{
    Scene s(bvxgl::SHADED);
    GraphicsSelector selector(s.pmi, s.rt, s.renderer);
    s.renderer->clipPlanePicked = true;
    selector.apply(0, meshes({0}));
    selector.apply(0, meshes({2}));
    EXPECT_EQ(keys(s.sel().meshRows), Keys{2});
    EXPECT_FALSE(s.renderer->clipPlanePicked);
    // Pre-renderers highest order first, then post-renderers, on every click.
    EXPECT_EQ(s.log.calls, (std::vector<std::string>{"pre900", "pre300", "post350", "pre900", "pre300", "post350"}));
    selector.apply(0, bvxgl::FilterResult());
    EXPECT_TRUE(s.sel().meshRows.empty());
    EXPECT_EQ(s.log.calls.size(), 9u);
}

// Ctrl x render mode x already selected: the entity ends up toggled.
TEST(GraphicsSelector, CtrlTogglesTable)
{
    struct Case { const char* name; int mode; bool preselect; Keys meshes, nodes, lines; };
    const std::vector<Case> cases = {
        // Shaded modes: the separation step selects the picked rows' parts with all their rows,
        // so a second Ctrl-click on the part takes the whole part out.
        {"shaded, new", bvxgl::SHADED, false, {0, 1, 2}, {1, 0}, {}},
        {"shaded, selected", bvxgl::SHADED, true, {2}, {1}, {}},
        {"edges, new", bvxgl::SHADED_EDGES, false, {0, 1, 2}, {1, 0}, {}},
        {"edges, selected", bvxgl::SHADED_EDGES, true, {2}, {1}, {}},
        // Wireframe selects part 0 with its edge rows (row 1 has no edge and stays out).
        {"wireframe, new", bvxgl::WIREFRAME, false, {}, {1, 0}, {2, 0}},
        {"wireframe, selected", bvxgl::WIREFRAME, true, {}, {1}, {2}},
    };
    for (const Case& c : cases) {
        Scene s(c.mode);
        GraphicsSelector selector(s.pmi, s.rt, s.renderer);
        selector.apply(0, meshes({2}));
        if (c.preselect)
            selector.apply(kCtrl, meshes({0}));
        selector.apply(kCtrl, meshes({0}));
        if (c.mode != bvxgl::WIREFRAME) {
            EXPECT_EQ(keys(s.sel().meshRows), c.meshes) << c.name;
        } else {
            EXPECT_EQ(keys(s.sel().polylineRows), c.lines) << c.name;
        }
        EXPECT_EQ(keys(s.sel().nodes), c.nodes) << c.name;
    }
}

TEST(GraphicsSelector, WireframePicksEachPartOnce)
{
    Scene s(bvxgl::WIREFRAME);
    GraphicsSelector selector(s.pmi, s.rt, s.renderer);
    selector.apply(kCtrl, meshes({0, 1}));   // two faces of one part under Ctrl: selected once
    EXPECT_EQ(keys(s.sel().nodes), Keys{0});
    selector.apply(kCtrl, meshes({1}));
    EXPECT_TRUE(s.sel().nodes.empty());
    EXPECT_TRUE(s.sel().polylineRows.empty());
}

TEST(GraphicsSelector, CtrlOnWholeSelectedPartDeselectsIt)
{
    Scene s(bvxgl::SHADED);
    s.rt->selection.nodes.insert(0);
    s.rt->selection.meshRows.insert(0);
    s.rt->selection.meshRows.insert(1);
    s.rt->selection.meshRows.insert(2);
    s.rt->selection.polylineRows.insert(1);
    GraphicsSelector selector(s.pmi, s.rt, s.renderer);
    bvxgl::FilterResult r = meshes({1});
    selector.apply(kCtrl, r);
    EXPECT_EQ(keys(s.sel().nodes), Keys{1});   // part 0 gone; part 1 follows its remaining row
    EXPECT_EQ(keys(s.sel().meshRows), Keys{2});
    EXPECT_TRUE(s.sel().polylineRows.empty());   // part 0's line row went with it
}

TEST(GraphicsSelector, CtrlStateComesFromTheEventOnly)
{
    Scene s(bvxgl::SHADED);
    GraphicsSelector selector(s.pmi, s.rt, s.renderer);
    selector.apply(0, meshes({0}));
    selector.apply(bvxgl::KEYFLAG_SHIFT | bvxgl::KEYFLAG_LBUTTON, meshes({2}));   // no Ctrl: replace
    EXPECT_EQ(keys(s.sel().meshRows), Keys{2});
}

TEST(AssociationSelector, SelectsLikeGraphicsSelectorAndAlsoSeparatesTheFaces)
{
    // The two differ in what they separate: the association selector also takes the faces
    // (and surfaces, edges, curves) of the picked rows.
    struct Case
    {
        const char* name;
        bool association;
        Keys faces;
    } cases[] = {{"graphics", false, {}}, {"association", true, {10, 11, 12}}};
    for (const Case& c : cases) {
        Scene s(bvxgl::SHADED);
        std::unique_ptr<GraphicsSelector> selector =
            c.association ? std::make_unique<AssociationSelector>(s.pmi, s.rt, s.renderer)
                          : std::make_unique<GraphicsSelector>(s.pmi, s.rt, s.renderer);
        selector->apply(0, meshes({1}));
        selector->apply(kCtrl, meshes({2}));
        EXPECT_EQ(keys(s.sel().meshRows), (Keys{0, 1, 2})) << c.name;
        EXPECT_EQ(keys(s.sel().nodes), (Keys{0, 1})) << c.name;
        const Keys faces = keys(s.sel().faces);
        EXPECT_EQ(std::set<int>(faces.begin(), faces.end()), std::set<int>(c.faces.begin(), c.faces.end())) << c.name;
        EXPECT_EQ(s.log.calls.size(), 6u) << c.name;
    }
}
