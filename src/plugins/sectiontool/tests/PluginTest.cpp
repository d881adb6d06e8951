// The sectioning plug-in over a fake application: its commands (planes, active plane, status
// text, hint 11, usage events, checked states) as a table, with and without faces; and its
// reactions to the document's hints (install, rescan, open, selection, model moved).
#include "SectionFixture.h"

#include "ClipUpdators.h"
#include "MultiClipManipulator.h"
#include "MultiClipPlugin.h"
#include "MultiSectionActivator.h"
#include "SectionPlane.h"

#include "framework/HintCodes.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "platform/Registry.h"
#include "renderer/manip/ClipManipulator.h"
#include "rendermodel/Camera.h"
#include "rendermodel/ICanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace bvxsection;

class Canvas : public bvxgl::ICanvas
{
public:
    bool OnCreate() override { return true; }
    void OnDestroy() override {}
    void OnDraw() const override {}
    void OnSize(unsigned int, unsigned int, unsigned int, unsigned int) override {}
    void Invalidate() override { ++invalidated; }
    int invalidated = 0;
};

class PluginTest : public ::testing::Test
{
protected:
    void load(const sectiontest::CubeOptions& o = sectiontest::CubeOptions())
    {
        s = sectiontest::makeScene(o);
        plugin = std::make_unique<MultiClipPlugin>();
        canvas = std::make_shared<Canvas>();
        s.renderer->canvases.push_back(canvas);
        s.app->updater->addView(plugin.get());
    }
    void hint(short code)
    {
        bvxui::Hint h(code, s.doc);
        plugin->OnUpdate(&h);
    }
    void command(unsigned int id) { plugin->OnCommand(nullptr, id, s.app); }
    bvxui::CmdUI state(unsigned int id)
    {
        bvxui::CmdUI ui;
        plugin->OnUpdateCommand(nullptr, id, &ui);
        return ui;
    }
    int hints11() const
    {
        return int(std::count(s.app->updater->codes.begin(), s.app->updater->codes.end(), short(bvx::HINT_11)));
    }
    int usage() const
    {
        const std::wstring v = s.analytics->eventValue(L"section");
        return v.empty() ? 0 : std::stoi(v);
    }
    int sections() const
    {
        int n = 0;
        for (const auto& m : s.renderer->manipulators)
            n += m->order() == 600;
        return n;
    }

    std::unique_ptr<MultiClipPlugin> plugin = std::make_unique<MultiClipPlugin>();
    sectiontest::Scene s;
    std::shared_ptr<Canvas> canvas;
};

struct CommandCase
{
    const char* name;
    bool faces;
    std::vector<unsigned int> before;  // commands run first
    unsigned int command;
    size_t planes;
    int active;
    const wchar_t* status;  // the last status text
    int hint11;             // sent by the command
    int usage;              // counted by the command
    std::vector<unsigned int> checked;
};

TEST_F(PluginTest, CommandsAsTheUserGivesThem)
{
    const wchar_t* three = L"Only 3 planes are supported. Please delete a section plane before adding a new one.";
    const CommandCase cases[] = {
        {"section on", true, {}, CMD_SECTION, 1, 0, L"", 1, 1, {CMD_SECTION, CMD_XY}},
        {"section off", true, {CMD_SECTION}, CMD_SECTION, 1, -1, L"", 1, 1, {}},
        {"XY then YZ", true, {CMD_XY}, CMD_YZ, 2, 1, L"", 0, 1, {CMD_SECTION, CMD_XY, CMD_YZ}},
        {"three planes: the message first", true, {CMD_XY, CMD_YZ, CMD_ZX}, CMD_CAP, 3, 2, three, 0, 0,
         {CMD_SECTION, CMD_XY, CMD_YZ, CMD_ZX, CMD_CAP}},
        {"face picking", true, {}, CMD_FACE, 0, -1, L"", 0, 1, {CMD_FACE, CMD_CUSTOM}},
        {"face on a mesh", false, {}, CMD_FACE, 0, -1, L"No planer face present.", 0, 1, {}},
        {"custom on a mesh", false, {}, CMD_CUSTOM, 0, -1, L"No reference plane and planer face present.", 1, 1, {}},
        {"planes without reference planes", true, {}, CMD_PLANES, 0, -1, L"No reference plane present.", 0, 1, {}},
        {"outline", true, {CMD_XY}, CMD_OUTLINE, 1, 0, L"", 0, 0, {CMD_SECTION, CMD_XY, CMD_OUTLINE}},
        {"flip", true, {CMD_XY}, CMD_FLIP, 1, 0, L"", 0, 0, {CMD_SECTION, CMD_XY, CMD_FLIP}},
        {"flip twice", true, {CMD_XY, CMD_FLIP}, CMD_FLIP, 1, 0, L"", 0, 0, {CMD_SECTION, CMD_XY}},
    };
    const unsigned int all[] = {CMD_SECTION, CMD_XY, CMD_YZ, CMD_ZX, CMD_FACE, CMD_CAP, CMD_FLIP, CMD_OUTLINE,
                                CMD_PLANES, CMD_CUSTOM};
    for (const CommandCase& k : cases) {
        SCOPED_TRACE(k.name);
        sectiontest::CubeOptions o;
        o.faces = k.faces;
        load(o);
        hint(bvx::HINT_DOCUMENT_DISPLAYED);
        for (unsigned int id : k.before)
            command(id);
        const int hintsBefore = hints11(), usageBefore = usage();
        command(k.command);
        EXPECT_EQ(s.clipping->planes.size(), k.planes);
        EXPECT_EQ(s.clipping->activePlane, k.active);
        EXPECT_EQ(s.app->statusText(), k.status);
        EXPECT_EQ(hints11() - hintsBefore, k.hint11);
        EXPECT_EQ(usage() - usageBefore, k.usage);
        for (unsigned int id : all) {
            const bool expected = std::find(k.checked.begin(), k.checked.end(), id) != k.checked.end();
            EXPECT_EQ(state(id).checked, expected) << id;
            EXPECT_TRUE(state(id).enabled) << id;
        }
        EXPECT_EQ(state(CMD_NORMAL_TO).enabled, k.active != -1);
        s.app->updater->views.clear();
    }
}

TEST_F(PluginTest, FlipTwiceAndNormalToWorkOnTheActivePlane)
{
    load();
    hint(bvx::HINT_DOCUMENT_DISPLAYED);
    command(CMD_YZ);
    const auto plane = s.clipping->planes.front();
    const auto axes = s.clipping->planeAxes.front();
    command(CMD_FLIP);
    EXPECT_NEAR(s.clipping->planes.front()[0], -plane[0], 1e-6f);
    command(CMD_FLIP);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s.clipping->planes.front()[i], plane[i], 1e-5f);
    EXPECT_TRUE(sectiontest::same(s.clipping->planeAxes.front(), axes));
    EXPECT_FALSE(s.clipping->flipped);

    // Normal To turns the camera to look along the plane's normal (x).
    const auto before = s.renderer->camera->modelRotation();
    command(CMD_NORMAL_TO);
    EXPECT_FALSE(sectiontest::same(s.renderer->camera->modelRotation(), before));
}

TEST_F(PluginTest, WithoutADocumentEveryCommandIsEnabledAndUnchecked)
{
    for (unsigned int id : {CMD_SECTION, CMD_XY, CMD_CAP, CMD_NORMAL_TO, CMD_SETTINGS}) {
        EXPECT_TRUE(state(id).enabled);
        EXPECT_FALSE(state(id).checked);
    }
}

TEST_F(PluginTest, InstallHintsPutOneSectionManipulatorInPlaceOfTheViewsOwn)
{
    for (short code : {bvx::HINT_NEW_DOCUMENT, bvx::HINT_DOCUMENT_DISPLAYED, bvx::HINT_25}) {
        SCOPED_TRACE(code);
        load();
        s.renderer->manipulators.insert(std::make_shared<bvxgl::ClipManipulator>(s.doc, nullptr));
        hint(code);
        ASSERT_TRUE(plugin->manipulator());
        EXPECT_EQ(sections(), 1);
        EXPECT_TRUE(s.renderer->manipulators.contains(plugin->manipulator()));
        EXPECT_TRUE(plugin->triadValidator());
        EXPECT_NEAR(s.triad->size, std::sqrt(300.0f), 1e-3f);
        EXPECT_TRUE(std::dynamic_pointer_cast<MultiSectionActivator>(s.td.pmi->shared));
        const auto first = plugin->manipulator();
        hint(code);  // again: the same manipulator
        EXPECT_EQ(plugin->manipulator(), first);
        EXPECT_EQ(sections(), 1);
    }
}

TEST_F(PluginTest, RescanOpenAndTheSectionActivator)
{
    load();
    // A rescan before any manipulator installs one; with one it changes nothing, nor reads the
    // settings again.
    hint(bvx::HINT_PLUGINS_RESCANNED);
    ASSERT_TRUE(plugin->manipulator());
    const auto first = plugin->manipulator();
    bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Settings\\Clip").writeNumber(L"CapColor", 0x0000FFu);
    hint(bvx::HINT_PLUGINS_RESCANNED);
    EXPECT_EQ(plugin->manipulator(), first);
    EXPECT_NE(s.renderer->settings->capColor[0], 1.0f);

    // A stored section of a model view becomes the only plane, capped.
    command(CMD_XY);
    command(CMD_YZ);
    auto section = std::make_shared<bvxsg::Section>();
    section->planePoint = bvxmath::Tuple<float, 3>(0, 0, 4);
    section->planeNormal = bvxmath::Tuple<float, 3>(0, 0, 1);
    section->sectionFlag1 = 1;
    const int key = s.td.pmi->sections.insert(section);
    ASSERT_TRUE(s.td.pmi->shared);
    EXPECT_TRUE(s.td.pmi->shared->execute(key));
    EXPECT_EQ(s.clipping->planes.size(), 1u);
    EXPECT_TRUE(s.clipping->cap);
    EXPECT_TRUE(s.td.pmi->shared->execute(key + 7));  // out of range: the tool is reset

    // A document about to open drops the manipulator: commands do nothing until the next install.
    hint(bvx::HINT_BEFORE_OPEN);
    EXPECT_FALSE(plugin->manipulator());
    EXPECT_FALSE(s.clipping->clippingOn);
    const size_t planes = s.clipping->planes.size();
    command(CMD_ZX);
    EXPECT_EQ(s.clipping->planes.size(), planes);
    hint(bvx::HINT_NEW_DOCUMENT);
    EXPECT_TRUE(plugin->manipulator());
    EXPECT_NE(plugin->manipulator(), first);
}

TEST_F(PluginTest, TheSelectionHintCompletesAFacePlane)
{
    load();
    hint(bvx::HINT_DOCUMENT_DISPLAYED);
    command(CMD_FACE);
    ASSERT_TRUE(plugin->manipulator()->isFacePicking());
    // The selection changes without a face: only the triad follows.
    hint(bvx::HINT_VISIBILITY_CHANGED);
    EXPECT_TRUE(s.clipping->planes.empty());
    EXPECT_TRUE(plugin->manipulator()->isFacePicking());
    // The face selector picked face +x.
    s.td.rt->selection.faces.insert(s.firstFace + 2);
    s.td.rt->selection.meshRows.insert(s.firstRow + 2);
    const int before = canvas->invalidated;
    hint(bvx::HINT_VISIBILITY_CHANGED);
    ASSERT_EQ(s.clipping->planes.size(), 1u);
    EXPECT_EQ(s.clipping->planeTypes.front(), 3);
    EXPECT_FALSE(plugin->manipulator()->isFacePicking());
    EXPECT_EQ(s.td.rt->selection.faces.size(), 0);
    EXPECT_GT(canvas->invalidated, before);
    ASSERT_TRUE(s.triad->triad);
    EXPECT_EQ(s.triad->triad->validator, plugin->triadValidator());
    EXPECT_TRUE(plugin->triadValidator()->isValid());
}

TEST_F(PluginTest, HomeClearsThePlanesAndTheStatusTextThatDescribesThem)
{
    load();
    hint(bvx::HINT_DOCUMENT_DISPLAYED);
    command(CMD_XY);
    // An arrow key moves the active plane; its release shows the offset.
    auto& m = *plugin->manipulator();
    m.keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_UP, 1, 0);
    m.keyUp(bvxgl::NOT_CONSUMED, bvxgl::KEY_UP, 1, 0);
    ASSERT_NE(s.app->statusText().find(L"moved by"), std::wstring::npos) << s.app->statusText();
    hint(bvx::HINT_HOME_STATE);
    EXPECT_TRUE(s.clipping->planes.empty());
    EXPECT_EQ(s.app->statusText(), L"");
}

TEST_F(PluginTest, AMovedComponentRebuildsThePlanesOnlyWhileClippingIsOn)
{
    load();
    hint(bvx::HINT_DOCUMENT_DISPLAYED);
    command(CMD_XY);
    const auto quad = s.clipping->planeRenderers.front();
    s.clipping->clippingOn = false;
    hint(bvx::HINT_COMPONENT_MOVED);
    EXPECT_EQ(s.clipping->planeRenderers.front(), quad);
    s.clipping->clippingOn = true;
    hint(bvx::HINT_COMPONENT_MOVED);
    ASSERT_EQ(s.clipping->planeRenderers.size(), 1u);
    EXPECT_NE(s.clipping->planeRenderers.front(), quad);
}

} // namespace
