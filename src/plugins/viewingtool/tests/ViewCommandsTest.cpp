// The viewing tool's commands, states, playback and view set-up, driven with recording fakes
// of the camera tool, the view state and the ribbon.
#include "ViewCommands.h"

#include "data/SCScene2D.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/IUpdater.h"
#include "framework/ui/CmdUI.h"
#include "rendermodel/Camera.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bvxviewtool {
namespace {

using Log = std::vector<std::string>;

class FakeCamera : public ICameraTool
{
public:
    explicit FakeCamera(Log& log) : m_log(log) {}
    void setOperation(int op) override { m_log.push_back("setOperation " + std::to_string(op)); operation = op; }
    int getOperation() const override { return operation; }
    unsigned int getAvailOperations() const override { return available; }
    void changeView() override { m_log.push_back("changeView"); }
    void play(int orientation, int steps) override
    {
        m_log.push_back("play " + std::to_string(orientation) + " " + std::to_string(steps));
    }
    void play(int steps, bool loop) override
    {
        m_log.push_back("playAll " + std::to_string(steps) + (loop ? " true" : " false"));
    }
    void changeRenderMode(int m, bool a, bool b) override
    {
        m_log.push_back("changeRenderMode " + std::to_string(m) + " " + std::to_string(a) + std::to_string(b));
        mode = m;
    }
    int getRenderMode() const override { return mode; }
    void changeProjection() override { m_log.push_back("changeProjection"); }
    bool isOrtho() const override { return ortho; }
    bool isModelViewsPresent() const override { return viewsPresent; }
    bool isModelViewsActive() const override { return viewsActive; }
    void isolate() override { m_log.push_back("isolate"); }
    void hideSelected() override { m_log.push_back("hideSelected"); }
    void zoomToSelection() override { m_log.push_back("zoomToSelection"); }
    void showAll() override { m_log.push_back("showAll"); }

    int operation = 1;
    unsigned int available = 0xFFFFFFFFu;
    int mode = 2;
    bool ortho = true;
    bool viewsPresent = false;
    bool viewsActive = false;

private:
    Log& m_log;
};

class FakeViewState : public IViewStateTool
{
public:
    explicit FakeViewState(Log& log) : m_log(log) {}
    void reset() override { m_log.push_back("reset"); }
    void zoomFit() override { m_log.push_back("zoomFit"); }
    void set(int orientation) override { m_log.push_back("set " + std::to_string(orientation)); }
    bool isPlaying() const override { return playing; }
    bool playing = false;

private:
    Log& m_log;
};

class FakeManipulator : public bvxgl::IManipulator
{
public:
    explicit FakeManipulator(short order) : bvxgl::IManipulator(nullptr), m_order(order) {}
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    short order() override { return m_order; }
    bool setCursor() override { return false; }

private:
    short m_order;
};

class FakeMaker : public IToolMaker
{
public:
    explicit FakeMaker(Log& log) : m_log(log) {}
    std::shared_ptr<IViewStateTool> makeViewState(const std::shared_ptr<bvx::IDocument>&,
                                                  const std::shared_ptr<bvx::IUpdater>&) override
    {
        viewState = std::make_shared<FakeViewState>(m_log);
        return viewState;
    }
    std::shared_ptr<ICameraTool> makeCamera(std::shared_ptr<bvxgl::IManipulator>& manipulator) override
    {
        camera = std::make_shared<FakeCamera>(m_log);
        camera->mode = startMode;
        manipulator = std::make_shared<FakeManipulator>(800);
        return camera;
    }
    std::shared_ptr<bvxgl::IManipulator> makeGesture() override { return std::make_shared<FakeManipulator>(799); }
    void passViewState(ICameraTool&) override { m_log.push_back("updateState"); }
    void installViewState(bvxgl::SCRenderer&) override { m_log.push_back("installViewState"); }

    std::shared_ptr<FakeCamera> camera;
    std::shared_ptr<FakeViewState> viewState;
    int startMode = -1;

private:
    Log& m_log;
};

class FakeFaces : public IRibbonFaces
{
public:
    void showRenderMode(int mode) override { modes.push_back(mode); }
    void showPlaying(bool p) override { faces.push_back(p); }
    std::vector<int> modes;
    std::vector<bool> faces;
};

class NullUpdater : public bvx::IUpdater
{
public:
    void addView(bvx::IView*) override {}
    void update(bvx::IHint*) override {}
};

bool g_twoD = false;
bool twoD() { return g_twoD; }

// One shown document with renderer and view schemas, and the tool over fakes.
struct Env
{
    Env()
    {
        g_twoD = false;
        renderer->settings = std::make_shared<bvxgl::Settings>();
        renderer->camera = std::make_shared<bvxgl::Camera>();
        document->setSchema(bvxsg::SID_RENDERER, renderer);
        document->setSchema(bvxsg::SID_VIEW, view);
    }
    void show(short code = 3) { commands.hint(code, document, updater); }
    FakeCamera& camera() { return *maker.camera; }
    void clear() { log.clear(); }

    Log log;
    FakeMaker maker{log};
    FakeFaces faces;
    ViewCommands commands{faces, maker, &twoD};
    std::shared_ptr<bvx::IDocument> document = std::make_shared<bvx::DocumentImpl>();
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxsg::SCView> view = std::make_shared<bvxsg::SCView>();
    std::shared_ptr<bvx::IUpdater> updater = std::make_shared<NullUpdater>();
};

struct Fixture : ::testing::Test, Env
{
};

using CommandTable = Fixture;

// id -> the call it makes and its arguments.
TEST_F(CommandTable, EachCommandMakesItsCall)
{
    show();
    const struct { unsigned int id; const char* call; } rows[] = {
        {146, "changeView"}, {157, "setOperation 1"}, {158, "setOperation 4"}, {159, "setOperation 2"},
        {160, "setOperation 8"}, {161, "zoomFit"}, {162, "setOperation 16"}, {216, "setOperation 32"},
        {163, "changeRenderMode 0 10"}, {164, "changeRenderMode 2 11"}, {165, "changeRenderMode 1 01"},
        {166, "play 0 50"}, {167, "play 2 50"}, {168, "play 3 50"}, {169, "play 1 50"},
        {170, "play 5 50"}, {171, "play 6 50"}, {172, "play 4 50"}, {174, "changeProjection"},
        {232, "isolate"}, {233, "hideSelected"}, {234, "zoomToSelection"}, {235, "showAll"}};
    for (const auto& row : rows) {
        clear();
        EXPECT_TRUE(commands.run(row.id, document, true)) << row.id;
        ASSERT_EQ(log.size(), 1u) << row.id;
        EXPECT_EQ(log[0], row.call) << row.id;
    }
    clear();
    EXPECT_TRUE(commands.run(175, document, true));
    EXPECT_TRUE(commands.run(999, document, true));
    EXPECT_TRUE(log.empty());
    faces.modes.clear();
    commands.run(165, document, true);
    EXPECT_EQ(faces.modes, std::vector<int>{1});
}

TEST_F(CommandTable, NothingRunsWithoutToolsDocumentOrUpdater)
{
    EXPECT_FALSE(commands.run(146, document, true));  // no camera tool yet
    bvxui::CmdUI record;
    record.enabled = false;
    record.checked = true;
    commands.state(157, record);
    EXPECT_FALSE(record.enabled);
    EXPECT_TRUE(record.checked);
    show();
    clear();
    EXPECT_FALSE(commands.run(146, nullptr, true));
    EXPECT_FALSE(commands.run(146, document, false));
    EXPECT_TRUE(log.empty());
}

// Enabled and checked, in and out of the 2D viewer.
TEST_F(CommandTable, States)
{
    const struct { unsigned int id; bool enabled3D, checked3D, enabled2D; } rows[] = {
        {146, true, false, true}, {151, true, false, false}, {156, true, false, true},
        {157, true, false, true}, {158, true, true, true}, {159, false, false, false},
        {160, true, false, true}, {162, false, false, false}, {216, false, false, false},
        {163, true, false, true}, {165, true, true, true}, {164, true, false, true},
        {166, true, false, false}, {172, true, false, false}, {174, true, true, false},
        {175, true, false, true}, {232, true, false, true}};
    for (bool inTwoD : {false, true}) {
        g_twoD = inTwoD;
        show();
        camera().available = 1 | 4 | 8;  // no rotate, zoom box or spin
        camera().operation = 4;
        camera().mode = 1;
        camera().ortho = false;
        camera().viewsPresent = true;
        camera().viewsActive = false;
        for (const auto& row : rows) {
            bvxui::CmdUI record;
            commands.state(row.id, record);
            EXPECT_EQ(record.enabled, inTwoD ? row.enabled2D : row.enabled3D) << row.id << " 2D " << inTwoD;
            EXPECT_EQ(record.checked, row.checked3D) << row.id << " 2D " << inTwoD;
        }
    }
}

TEST_F(CommandTable, TwoDViewerFitsTheLastActiveSheet)
{
    g_twoD = true;
    auto scene = std::make_shared<bvx2d::SCScene2D>();
    scene->sheets.resize(3);
    scene->sheets[1].sheetValue = 1;
    scene->sheets[1].bounds.min = bvxmath::Tuple<float, 3>(0, 0, 0);
    scene->sheets[1].bounds.max = bvxmath::Tuple<float, 3>(30, 40, 0);
    scene->sheets[1].bounds.valid = true;
    document->setSchema(bvxsg::SID_SCENE_2D, scene);
    show();
    clear();
    commands.run(146, document, true);
    commands.run(161, document, true);
    EXPECT_TRUE(log.empty());  // neither home view nor zoom fit of the 3D road
    // Sphere of the box: centre (15, 20, 0), radius 25, shrunk to 20.
    EXPECT_NEAR(renderer->camera->orbit(), 20.0f, 1e-3f);
}

using Playback = Fixture;

// Scripts of play commands and the end of the animation, with the shadow on and off before:
// the shadow flag and the face after each step.
TEST_F(Playback, ShadowFollowsThePlayButton)
{
    enum Step { PLAY, PLAY_VIEWS, ANIMATION_ENDS };
    const struct { std::vector<Step> steps; std::vector<bool> shadowOnAfter; std::vector<bool> playingAfter; } scripts[] = {
        {{PLAY, PLAY}, {false, true}, {true, false}},
        {{PLAY, ANIMATION_ENDS}, {false, true}, {true, false}},
        {{PLAY, PLAY_VIEWS, ANIMATION_ENDS}, {false, false, true}, {true, true, false}},
        {{PLAY_VIEWS, PLAY_VIEWS, PLAY}, {false, false, true}, {true, true, false}},
    };
    for (bool shadowBefore : {true, false}) {
        for (const auto& script : scripts) {
            Log log2;
            FakeMaker maker2(log2);
            FakeFaces faces2;
            ViewCommands tool(faces2, maker2, &twoD);
            renderer->settings->shadow = shadowBefore;
            tool.hint(3, document, updater);
            for (std::size_t i = 0; i < script.steps.size(); ++i) {
                switch (script.steps[i]) {
                case PLAY:
                    maker2.viewState->playing = !tool.playing();
                    tool.run(151, document, true);
                    break;
                case PLAY_VIEWS:
                    maker2.viewState->playing = true;
                    tool.run(156, document, true);
                    break;
                case ANIMATION_ENDS: {
                    maker2.viewState->playing = false;
                    bvxui::CmdUI record;
                    tool.state(151, record);
                    break;
                }
                }
                EXPECT_EQ(bool(renderer->settings->shadow), script.shadowOnAfter[i] && shadowBefore)
                    << "step " << i << " shadow before " << shadowBefore;
                EXPECT_EQ(tool.playing(), script.playingAfter[i]) << "step " << i;
            }
            EXPECT_EQ(faces2.faces.back(), tool.playing());
        }
    }
}

TEST_F(Playback, PlayCallsAndModelViewMode)
{
    show();
    clear();
    commands.run(151, document, true);
    EXPECT_EQ(view->viewValue1, 0);
    EXPECT_TRUE(renderer->viewMoving);
    EXPECT_EQ(log, (Log{"playAll 100 true"}));
    clear();
    commands.run(151, document, true);
    EXPECT_FALSE(renderer->viewMoving);
    EXPECT_EQ(log, (Log{"reset"}));
    clear();
    commands.run(156, document, true);
    EXPECT_EQ(view->viewValue1, 1);
    EXPECT_EQ(log, (Log{"playAll 100 true"}));
}

TEST_F(Playback, WithoutViewSchemaNothingPlays)
{
    document->setSchema(bvxsg::SID_VIEW, nullptr);
    show();
    clear();
    EXPECT_TRUE(commands.run(151, document, true));
    EXPECT_TRUE(commands.run(156, document, true));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(renderer->settings->shadow);
    EXPECT_FALSE(commands.playing());
}

using Hints = Fixture;

std::vector<short> orders(const bvxgl::SCRenderer& r)
{
    std::vector<short> out;
    for (const auto& m : r.manipulators)
        out.push_back(m->order());
    return out;
}

// 1/3 -> 6/8 -> 5 -> 1: the manipulator set holds exactly the current tools.
TEST_F(Hints, ToolsFollowTheDocumentHints)
{
    for (short first : {short(1), short(3)}) {
        for (short stage : {short(6), short(8)}) {
            Env f;
            f.commands.hint(first, f.document, f.updater);
            EXPECT_EQ(orders(*f.renderer), (std::vector<short>{799, 800}));
            EXPECT_EQ(f.renderer->renderMode, -1);  // the fake camera keeps its own mode
            EXPECT_EQ(f.faces.modes, std::vector<int>{2});
            EXPECT_EQ(f.log, (Log{"installViewState", "reset", "changeRenderMode 2 11", "set 0", "zoomFit",
                                  "changeRenderMode 2 11"}));
            std::weak_ptr<bvxgl::IManipulator> firstCamera = *f.renderer->manipulators.begin();
            f.log.clear();
            f.commands.hint(stage, f.document, f.updater);
            EXPECT_EQ(f.log, (Log{"updateState", "zoomFit", "changeRenderMode 2 11"}));
            f.commands.hint(5, f.document, f.updater);
            EXPECT_TRUE(f.renderer->manipulators.empty());
            EXPECT_FALSE(f.renderer->viewState);
            EXPECT_FALSE(f.commands.hasCameraTool());
            EXPECT_TRUE(firstCamera.expired());   // the tools of the closed document are gone
            f.commands.hint(1, f.document, f.updater);
            EXPECT_EQ(orders(*f.renderer), (std::vector<short>{799, 800}));
        }
    }
}

TEST_F(Hints, StoredRenderModeStaysAndIsAppliedAgain)
{
    renderer->renderMode = 0;
    maker.startMode = 0;
    show();
    EXPECT_TRUE(faces.modes.empty());
    EXPECT_EQ(log.back(), "changeRenderMode 0 10");
}

TEST_F(Hints, FrameWithoutDocumentOrUpdaterChangesNothing)
{
    commands.hint(3, nullptr, updater);
    commands.hint(3, document, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(commands.hasCameraTool());
    commands.hint(2, document, updater);
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace bvxviewtool
