// The explode driver and the tool's reactions: restore, hints, command state and timing log.
#include "ExplodeFixture.h"
#include "data/NULLDeleter.h"
#include "framework/HintCodes.h"
#include "framework/SchemaOf.h"

#include "framework/ui/CmdUI.h"
#include "data/SCView.h"
#include "renderer/manip/ViewState.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "testsupport/FakeApplication.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using extest::Model;
using extest::Vec3;

void stack(Model& m)
{
    m.part(L"Lower", -1, Vec3(0, 0, 0), Vec3(1, 1, 1));
    m.part(L"Upper", -1, Vec3(0, 0, 1), Vec3(1, 1, 2));
}

std::shared_ptr<bvxex::SCExplodeComp> schemaOf(const Model& m)
{
    return bvx::schema<bvxex::SCExplodeComp>(m.document);
}

TEST(ExplodeDriver, RestoreGivesTheSavedTransformsBack)
{
    Model m;
    stack(m);
    const auto far = extest::translation(3, 0, 0);
    m.part(L"Aside", -1, Vec3(0, 0, 0), Vec3(1, 1, 1), true, &far);
    m.done();
    const auto saved = m.data.res->transforms;
    const auto before = m.drawn();
    m.explode();
    EXPECT_FALSE(extest::samePlaces(m.drawn(), before)) << "something should have moved";
    m.tool.restore(m.shared());
    ASSERT_EQ(m.data.res->transforms.size(), saved.size());
    for (int t = 0; t < saved.size(); ++t) {
        EXPECT_EQ(m.data.res->transforms.getValue(t).isSet, saved.getValue(t).isSet) << t;
        for (unsigned char i = 0; i < 16; ++i)
            EXPECT_EQ(m.data.res->transforms.getValue(t).matrix[i], saved.getValue(t).matrix[i]) << t;
    }
    for (const auto& [node, at] : before)
        for (unsigned char i = 0; i < 3; ++i)
            EXPECT_EQ(m.drawn()[node][i], at[i]) << node;
    for (int r = 0; r < m.data.rt->mesh.rowFlags.size(); ++r)
        EXPECT_TRUE(m.data.rt->mesh.rowFlags.getValue(r) & bvxsg::ROW_TRANSFORMED) << r;
}

TEST(ExplodeDriver, SnapshotListsTheRowsOfEachNode)
{
    Model m;
    const int two = m.part(L"Two", -1, Vec3(0, 0, 0), Vec3(1, 1, 1));
    m.b.addTriangles(two, {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, -1, m.material);
    m.b.addText(two, L"note");
    m.done();
    auto s = schemaOf(m);
    ASSERT_TRUE(s);
    ASSERT_GT(s->nodeMeshes.size(), two);
    const auto& meshes = s->nodeMeshes.getValue(two);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_LT(meshes[0], meshes[1]);
    EXPECT_TRUE(s->nodePolylines.size() <= two || s->nodePolylines.getValue(two).empty());
    s->cleanup();
    EXPECT_TRUE(s->nodeMeshes.empty() && s->savedTransforms.empty() && s->nodeTransformKeys.empty());
    EXPECT_EQ(s->type(), 17677);
}

TEST(ExplodeDriver, HintsResetTheToolAsTheirStateSays)
{
    struct Case
    {
        short hint;
        bool restored;       // the parts are back in place
        bool graphKept;
        bool schemaKept;
    };
    const std::vector<Case> cases = {
        {bvx::HINT_DOCUMENT_DISPLAYED, false, true, true},
        {bvx::HINT_DISPLAY_FIT, true, false, false},
        {bvx::HINT_HOME_STATE, true, true, true},
        {bvx::HINT_ANIMATION_RESET, true, true, true},
    };
    for (const Case& c : cases) {
        Model m;
        stack(m);
        m.done();
        const auto before = m.drawn();
        m.explode();
        const auto exploded = m.drawn();
        const auto graph = m.tool.graph;
        const auto schema = schemaOf(m);
        m.hint(c.hint);
        EXPECT_EQ(extest::samePlaces(m.drawn(), before), c.restored) << c.hint;
        EXPECT_EQ(m.tool.graph == graph, c.graphKept) << c.hint;
        EXPECT_EQ(schemaOf(m) == schema, c.schemaKept) << c.hint;
        EXPECT_EQ(m.tool.exploded, !c.restored) << c.hint;
        bvxtest::FakeApplication app;
        app.document = m.shared();
        m.tool.OnCommand(nullptr, bvxex::ExplodeTool::kCommand, bvxsg::borrowed(app));
        // Exploded again, to the same places, whether or not the parts had been put back.
        EXPECT_TRUE(extest::samePlaces(m.drawn(), exploded)) << c.hint;
        // And said so, as a move does: the move tool's triad and fields follow the parts.
        EXPECT_EQ(app.updater->codes, std::vector<short>{bvx::HINT_COMPONENT_MOVED}) << c.hint;
    }
}

// The stack with the node boxes a read model has (the camera fits only a model with boxes).
void boxedStack(Model& m)
{
    const int lower = m.part(L"Lower", -1, Vec3(0, 0, 0), Vec3(1, 1, 1));
    const int upper = m.part(L"Upper", -1, Vec3(0, 0, 1), Vec3(1, 1, 2));
    m.b.setBox(lower, Vec3(0, 0, 0), Vec3(1, 1, 1));
    m.b.setBox(upper, Vec3(0, 0, 1), Vec3(1, 1, 2));
    m.b.setBox(m.root, Vec3(0, 0, 0), Vec3(1, 1, 2));
}

// A model view made current sets the camera itself before hint 20; the tool puts the parts
// back and leaves that camera as it is, also with nothing exploded.
TEST(ExplodeDriver, AModelViewKeepsItsCamera)
{
    for (const bool explodedFirst : {false, true}) {
        Model m;
        boxedStack(m);
        m.done();
        const auto before = m.drawn();
        if (explodedFirst)
            m.explode();
        const bvxmath::Tuple<float, 16> side(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1);
        bvxgl::CameraHelper::setRotation(side, m.renderer->camera);
        const auto rotation = m.renderer->camera->modelRotation();
        const float zoom = m.renderer->camera->zoomFactor();
        m.hint(bvx::HINT_ANIMATION_RESET);
        EXPECT_TRUE(extest::samePlaces(m.drawn(), before)) << explodedFirst;
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(m.renderer->camera->modelRotation()[i], rotation[i]) << explodedFirst << " element " << i;
        EXPECT_FLOAT_EQ(m.renderer->camera->zoomFactor(), zoom) << explodedFirst;
    }
}

// The home view's animation starts before hint 19, aimed at the exploded model; once the parts
// are back it aims at the whole model as it is, as a Home without Explode does.
TEST(ExplodeDriver, HomeAimsAtThePartsPutBack)
{
    auto landing = [](Model& m, bool explodedFirst) {
        m.document->setSchema(bvxsg::SID_VIEW, std::make_shared<bvxsg::SCView>());
        auto state = std::make_shared<bvxgl::ViewState>(nullptr, m.shared(), nullptr);
        m.renderer->viewState = state;
        if (explodedFirst)
            m.explode();
        // Turned away from the isometric view, so that Home has a way to go.
        const bvxmath::Tuple<float, 16> side(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1);
        bvxgl::CameraHelper::setRotation(side, m.renderer->camera);
        state->play(bvxsg::SCView::OR_ISOMETRIC, 10);
        m.hint(bvx::HINT_HOME_STATE);
        for (int tick = 0; tick < 100 && state->stepsLeft() >= 0; ++tick)
            state->animate();
        EXPECT_LT(state->stepsLeft(), 0) << "the animation did not land";
        std::pair<Vec3, float> sphere;
        bvxgl::CameraHelper::getSphere(m.renderer->camera, sphere.first, sphere.second);
        return sphere;
    };
    Model plain;
    boxedStack(plain);
    plain.done();
    const auto home = landing(plain, false);
    Model exploded;
    boxedStack(exploded);
    exploded.done();
    const auto back = landing(exploded, true);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back.first[k], home.first[k], 1e-4f) << k;
    EXPECT_NEAR(back.second, home.second, 1e-4f);
}

TEST(ExplodeDriver, CommandStateFollowsTheModelKind)
{
    for (bool assembly : {true, false}) {
        Model m;
        stack(m);
        bvxui::CmdUI state;
        m.tool.OnUpdateCommand(nullptr, bvxex::ExplodeTool::kCommand, &state);
        EXPECT_FALSE(state.enabled) << "no document yet";
        m.done(assembly);
        m.tool.OnUpdateCommand(nullptr, bvxex::ExplodeTool::kCommand, &state);
        EXPECT_EQ(state.enabled, assembly);
    }
}

TEST(ExplodeDriver, FirstExplodeLogsItsTime)
{
    const std::filesystem::path data = std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                                       "explode-data";
    std::filesystem::remove_all(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::unsetenv("BRIMVEX_DATA_HOME");
    struct Case
    {
        std::uint64_t ms;
        std::string text;
    };
    const std::vector<Case> cases = {{999, "999 milliseconds"}, {1000, "1 Seconds"}, {2345, "2.345 Seconds"}};
    std::string expected;
    for (const Case& c : cases) {
        auto ticks = std::make_shared<std::deque<std::uint64_t>>(std::deque<std::uint64_t>{4294967000u, 4294967000u + c.ms});
        bvxex::ExplodeTool::Hooks hooks;
        hooks.clock = [ticks] {
            const std::uint64_t t = ticks->empty() ? 0 : ticks->front();
            if (!ticks->empty())
                ticks->pop_front();
            return t;
        };
        Model m(hooks);
        stack(m);
        m.done();
        m.explode();
        expected += "/models/stack.stp exploded in " + c.text + "\n";
        // A second explode after the home view reuses the graph and writes nothing.
        m.hint(bvx::HINT_HOME_STATE);
        m.explode();
    }
    const std::filesystem::path file = data / "brimvex" / "explodeData.txt";
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, expected);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((data / "brimvex").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace
