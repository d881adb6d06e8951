// The plug-in without windows: its command, its command state, the display hints, the pane's
// tab (a recording stand-in), the home view, and documents it must leave alone.
#include "MoveFixture.h"

#include "MoveCommon.h"

#include "data/SCScene2D.h"
#include "framework/ui/CmdUI.h"
#include "testsupport/FakeApplication.h"

namespace {

using namespace movetest;

class RecordingTab : public bvxmc::MoveTool::IPaneTab
{
public:
    void show(bool shown) override { shows.push_back(shown); }
    void passHint(bvx::IHint* hint) override { hints.push_back(hint->getType()); }
    void refreshAll(const bvxmc::DocumentPtr&) override { ++refreshes; }
    std::vector<bool> shows;
    std::vector<short> hints;
    int refreshes = 0;
};

struct Plugin : ::testing::Test
{
    static bvxmc::MoveTool::Hooks hooksFor(const std::shared_ptr<RecordingTab>& tab)
    {
        bvxmc::MoveTool::Hooks hooks;
        hooks.outlook = [tab](bvx::HWND, std::shared_ptr<bvxui::IResourceManager>, std::shared_ptr<bvxgl::Cursor>) {
            return std::static_pointer_cast<bvxmc::MoveTool::IPaneTab>(tab);
        };
        return hooks;
    }
    Plugin() : m(bvxtest::GeometryForm::Records, hooksFor(tab))
    {
        m.tool.AddToOutlookBar(nullptr, nullptr);
        app->document = m.shared();
    }
    void build(bool assembly = true)
    {
        part = m.part(L"P", m.root, Vec3(0, 0, 0), Vec3(1, 1, 1));
        m.done(assembly);
    }
    bvxui::CmdUI state()
    {
        bvxui::CmdUI s;
        m.tool.OnUpdateCommand(nullptr, bvxmc::MoveTool::kCommand, &s);
        return s;
    }
    void command() { m.tool.OnCommand(nullptr, bvxmc::MoveTool::kCommand, app); }
    int manipulators() const
    {
        int n = 0;
        for (const auto& x : m.renderer->manipulators)
            n += std::dynamic_pointer_cast<bvxmc::MoveCompManipulator>(x) != nullptr;
        return n;
    }

    std::shared_ptr<RecordingTab> tab = std::make_shared<RecordingTab>();
    Model m;
    std::shared_ptr<bvxtest::FakeApplication> app = std::make_shared<bvxtest::FakeApplication>();
    int part = -1;
};

TEST_F(Plugin, TheCommandTwiceSwitchesTheModeOnAndOff)
{
    build();
    m.select({part});
    EXPECT_TRUE(state().enabled);
    EXPECT_FALSE(state().checked);
    command();
    EXPECT_TRUE(state().checked);
    EXPECT_EQ(tab->shows.back(), true);
    EXPECT_EQ(m.analytics->eventValue(L"move"), L"1");
    ASSERT_TRUE(m.triads->triad);
    EXPECT_TRUE(m.triads->triad->validator && m.triads->triad->validator->isValid());
    command();
    EXPECT_FALSE(state().checked);
    EXPECT_EQ(tab->shows.back(), false);
    EXPECT_EQ(m.analytics->eventValue(L"move"), L"1");
    EXPECT_EQ(tab->refreshes, 2);
}

TEST_F(Plugin, ASecondDisplayKeepsTheTableAndTheManipulator)
{
    build();
    const auto table = m.move();
    const auto manipulator = m.tool.manipulator();
    m.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    EXPECT_EQ(m.move(), table);
    EXPECT_EQ(m.tool.manipulator(), manipulator);
    EXPECT_EQ(manipulators(), 1);
    EXPECT_GT(m.triads->size, 0.5f);
    // Before another document the manipulator goes; the next display makes a new one.
    m.hint(bvx::HINT_BEFORE_OPEN);
    EXPECT_EQ(manipulators(), 0);
    EXPECT_FALSE(m.tool.manipulator());
    m.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    EXPECT_EQ(manipulators(), 1);
}

TEST_F(Plugin, APartIsDisabledUntilExternalComponentsAreAdded)
{
    build(false);
    EXPECT_FALSE(state().enabled);
    EXPECT_EQ(tab->shows.back(), false);
    m.hint(bvx::HINT_DISPLAY_FIT);
    EXPECT_TRUE(m.move()->externalParts);
    EXPECT_TRUE(state().enabled);
    m.select({part});
    command();
    EXPECT_TRUE(m.move()->active);
    EXPECT_EQ(tab->shows.back(), true);
}

TEST_F(Plugin, BeforeAnyDisplayAndForADrawingTheCommandIsEnabledAndDoesNothing)
{
    EXPECT_TRUE(state().enabled);
    command();
    part = m.part(L"P", m.root, Vec3(0, 0, 0), Vec3(1, 1, 1));
    m.document->setSchema(bvxsg::SID_SCENE_2D, std::make_shared<bvx2d::SCScene2D>());
    m.done();
    EXPECT_FALSE(m.tool.manipulator());
    EXPECT_FALSE(m.move());
    EXPECT_TRUE(state().enabled);
    command();
    EXPECT_TRUE(tab->shows.empty());
}

TEST_F(Plugin, TheHomeViewEndsTheModeAndHidesTheTab)
{
    build();
    m.select({part});
    command();
    ASSERT_TRUE(m.move()->active);
    m.hint(bvx::HINT_HOME_STATE);
    EXPECT_FALSE(m.move()->active);
    EXPECT_EQ(m.move()->current, -1);
    EXPECT_EQ(tab->shows.back(), false);
    EXPECT_FALSE(m.triads->moveFunctor);
    // A selection change in move mode follows the selection; with the mode off it does not.
    command();
    m.select({});
    m.hint(bvx::HINT_VISIBILITY_CHANGED);
    EXPECT_EQ(m.move()->current, -1);
    m.select({part});
    m.hint(bvx::HINT_VISIBILITY_CHANGED);
    EXPECT_EQ(m.move()->current, part);
    EXPECT_TRUE(m.triads->triad->validator);
}

TEST_F(Plugin, APartMovedByAnotherToolTakesTheTriadAlong)
{
    build();
    m.select({part});
    command();
    m.hint(bvx::HINT_VISIBILITY_CHANGED);
    ASSERT_TRUE(m.triads->triad);
    const Vec3 onThePart = m.triads->triad->position;
    // The triad left where the part was (Explode moved the part), then the moved hint.
    m.triads->triad->position = Vec3(9, 9, 9);
    m.hint(bvxmc::kComponentMoved);
    for (int a = 0; a < 3; ++a)
        EXPECT_FLOAT_EQ(m.triads->triad->position[a], onThePart[a]) << "axis " << a;
    EXPECT_EQ(tab->hints.back(), bvxmc::kComponentMoved) << "the position fields were not told";
    // During a drag of its own the triad is carried by the drag, not placed anew.
    m.triads->triad->position = Vec3(9, 9, 9);
    m.triads->triad->markedHandle = 0;
    m.hint(bvxmc::kComponentMoved);
    EXPECT_FLOAT_EQ(m.triads->triad->position[0], 9.0f);
}

} // namespace
