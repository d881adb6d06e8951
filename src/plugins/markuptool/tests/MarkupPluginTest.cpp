// The plug-in's commands, command states and hints as tables, the markups' shown flag after
// all nodes were shown again, and the note editor's colour bookkeeping.
#include "MarkupTestDoc.h"

#include "MarkupManipulator.h"
#include "MarkupPlugin.h"
#include "NoteEditAction.h"
#include "NoteLayout.h"

#include "renderer/measure/IMeasureManipulator.h"

#include "data/PMIRecords.h"
#include "data/SCAnalytics.h"
#include "data/SCTempGraphics.h"
#include "framework/HintCodes.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/SCClipping.h"
#include "rendertools/PmiColumns.h"
#include "testsupport/FakeApplication.h"

#include <gtest/gtest.h>

using namespace bvxmarkup;
using namespace markuptest;

namespace {

// A measuring tool that records what it is told.
class FakeMeasure : public bvxgl::IMeasureManipulator
{
public:
    FakeMeasure() : bvxgl::IMeasureManipulator(nullptr, std::make_shared<bvxgl::Cursor>(), nullptr) {}
    bvxgl::FrameStatus mouseButtonDown(bvxgl::FrameStatus s, unsigned int, bvxgl::MouseButton, int, int) override
    {
        return s;
    }
    bvxgl::FrameStatus mouseButtonUp(bvxgl::FrameStatus s, unsigned int, bvxgl::MouseButton, int, int) override
    {
        return s;
    }
    bvxgl::FrameStatus mouseMotion(unsigned int, int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus mouseButtonDblClk(bvxgl::FrameStatus s, unsigned int, bvxgl::MouseButton, int, int) override
    {
        return s;
    }
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override
    {
        return bvxgl::NOT_CONSUMED;
    }
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override
    {
        return bvxgl::NOT_CONSUMED;
    }
    bool setCursor() override { return false; }
    void setMode(const short& m) override { mode = m; }
    void setFilter(const short& f) override { filter = f; }
    void setUpdater(std::shared_ptr<bvx::IUpdater> u) override { updater = u; }
    void clearAll() override {}
    short mode = -7, filter = -7;
    std::shared_ptr<bvx::IUpdater> updater;
};

struct Tool
{
    Doc d = makeDoc();
    std::shared_ptr<bvxtest::FakeApplication> app = std::make_shared<bvxtest::FakeApplication>();
    MarkupPlugin plugin;
    std::shared_ptr<FakeMeasure> measure = std::make_shared<FakeMeasure>();
    std::shared_ptr<bvxgl::SCClipping> clipping = std::make_shared<bvxgl::SCClipping>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();

    Tool()
    {
        app->document = d.doc;
        d.doc->setSchema(clipping->type(), clipping);
        d.doc->setSchema(analytics->type(), analytics);
        d.renderer->manipulators.insert(measure);
        hint(bvx::HINT_DOCUMENT_DISPLAYED);
    }
    void hint(short code, std::shared_ptr<bvx::IDocument> doc = nullptr)
    {
        bvxui::Hint h(code, doc ? doc : d.doc);
        plugin.OnUpdate(&h);
    }
    int mode() const { return plugin.manipulator() ? plugin.manipulator()->getMode() : -99; }
    bool checked(unsigned int id)
    {
        bvxui::CmdUI state;
        plugin.OnUpdateCommand(nullptr, id, &state);
        EXPECT_TRUE(state.enabled);
        return state.checked;
    }
};

} // namespace

TEST(MarkupPlugin, CommandTable)
{
    struct Case
    {
        unsigned int id;
        int planes;          // section planes, clipping on
        int mode;            // markup mode afterwards
        short measureMode;   // the measuring tool's mode
        int saveMode;        // results of the measuring tool become markups when 1
        unsigned short flags;
    };
    const std::vector<Case> cases = {
        {CMD_NOTE, 0, 0, 0, 0, 63},       {CMD_LEADER, 0, 1, 0, 0, 63},
        {CMD_DIMENSION, 1, 3, 27, 1, 63}, {CMD_DIMENSION, 2, -1, 0, 0, 63},
        {CMD_FCF, 0, 8, 0, 0, 63},        {CMD_DATUM_FEATURE, 0, 4, 0, 0, 1},
        {CMD_BALLOON, 0, 2, 0, 0, 63},    {CMD_DATUM_TARGET, 0, 5, 0, 0, 63},
        {999, 0, -1, 0, 0, 63},           {CMD_ADD_VIEW, 0, -1, 0, 0, 63},
    };
    for (const Case& c : cases) {
        Tool t;
        t.clipping->planes.assign(static_cast<std::size_t>(c.planes), bvxmath::Tuple<float, 4>(0, 0, 1, 0));
        t.plugin.manipulator()->setMode(1);
        t.plugin.OnCommand(nullptr, c.id, t.app);
        EXPECT_EQ(t.mode(), c.mode) << c.id;
        EXPECT_EQ(t.measure->mode, c.measureMode) << c.id;
        EXPECT_EQ(t.d.measure->m_saveMode, c.saveMode) << c.id;
        if (c.id == CMD_NOTE || c.id == CMD_LEADER || c.id == CMD_DATUM_FEATURE) {
            EXPECT_EQ(t.plugin.manipulator()->pickFlags(), c.flags) << c.id;
        }
        if (c.measureMode == 27) {
            EXPECT_EQ(t.measure->filter, 15);
            EXPECT_EQ(t.measure->updater, t.app->updater);
        }
        for (unsigned int other : {CMD_NOTE, CMD_LEADER, CMD_DIMENSION})
            EXPECT_EQ(t.checked(other), (other == CMD_NOTE && c.mode == 0) || (other == CMD_LEADER && c.mode == 1) ||
                                            (other == CMD_DIMENSION && c.mode == 3))
                << c.id << " " << other;
    }
}

TEST(MarkupPlugin, DimensionIgnoresPlaneCountWhileClippingIsOff)
{
    Tool t;
    t.clipping->planes.assign(3, bvxmath::Tuple<float, 4>(0, 0, 1, 0));
    t.clipping->clippingOn = false;
    t.plugin.OnCommand(nullptr, CMD_DIMENSION, t.app);
    EXPECT_EQ(t.mode(), 3);
    EXPECT_EQ(t.measure->mode, 27);
}

TEST(MarkupPlugin, CommandsWithoutWhatTheyNeedDoNothing)
{
    struct Case
    {
        const char* what;
        void (*spoil)(Tool&);
    };
    const std::vector<Case> cases = {
        {"no document", [](Tool& t) { t.app->document.reset(); }},
        {"no file name", [](Tool& t) { t.d.td.info->setFile(L""); }},
        {"no PMI table", [](Tool& t) { t.d.doc->setSchema(bvxsg::SID_PMI, nullptr); }},
    };
    for (const Case& c : cases) {
        Tool t;
        t.plugin.manipulator()->setMode(1);
        c.spoil(t);
        t.plugin.OnCommand(nullptr, CMD_NOTE, t.app);
        EXPECT_EQ(t.mode(), 1) << c.what;
        EXPECT_EQ(t.measure->mode, -7) << c.what;
    }
    // Without a manipulator the state is enabled and unchecked.
    MarkupPlugin bare;
    bvxui::CmdUI state;
    state.enabled = false;
    bare.OnUpdateCommand(nullptr, CMD_NOTE, &state);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);
}

TEST(MarkupPlugin, HintTable)
{
    Tool t;
    auto first = t.plugin.manipulator();
    ASSERT_TRUE(first);
    // A second document display keeps the one manipulator, listed once.
    t.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    EXPECT_EQ(t.plugin.manipulator(), first);
    EXPECT_EQ(std::count_if(t.d.renderer->manipulators.begin(), t.d.renderer->manipulators.end(),
                            [&](const auto& m) { return m == first; }),
              1);
    EXPECT_EQ(first->order(), 201);

    struct Case
    {
        short code;
        int mode;              // markup mode afterwards (from 1)
        bool measureFilter15;  // the measuring tool's filter set to 15
    };
    const std::vector<Case> cases = {
        {bvx::HINT_11, -1, true}, {bvx::HINT_ANIMATION_RESET, -1, true}, {bvx::HINT_PMI_FROM_MARKUP, -1, false},
        {bvx::HINT_VISIBILITY_CHANGED, 1, false}, {bvx::HINT_HOME_STATE, 1, false},
    };
    for (const Case& c : cases) {
        Tool u;
        auto graphics = std::make_shared<bvxsg::SCTempGraphics>();
        graphics->points.push_back(V3());
        u.d.doc->setSchema(graphics->type(), graphics);
        u.d.measure->m_saveMode = 1;
        fields::pickedEntities(*u.d.markup).insert(makePick(PICK_FACE, 0));
        fields::leaderPoints(*u.d.markup).push_back(V3());
        u.plugin.manipulator()->setMode(1);
        u.hint(c.code);
        EXPECT_EQ(u.mode(), c.mode) << c.code;
        EXPECT_EQ(u.measure->filter == 15, c.measureFilter15) << c.code;
        EXPECT_EQ(u.d.measure->m_saveMode, c.code == bvx::HINT_PMI_FROM_MARKUP ? 0 : 1) << c.code;
        const bool cleaned = c.code == bvx::HINT_PMI_FROM_MARKUP || c.code == bvx::HINT_HOME_STATE;
        EXPECT_EQ(graphics->points.empty(), cleaned) << c.code;
        EXPECT_EQ(fields::pickedEntities(*u.d.markup).empty(), c.code == bvx::HINT_HOME_STATE) << c.code;
        EXPECT_EQ(fields::leaderPoints(*u.d.markup).empty(), c.code == bvx::HINT_HOME_STATE) << c.code;
    }

    // The document goes: the manipulator leaves the view; the next document gets a new one.
    t.hint(bvx::HINT_BEFORE_OPEN);
    EXPECT_FALSE(t.plugin.manipulator());
    EXPECT_FALSE(t.d.renderer->manipulators.contains(first));
    Doc next = makeDoc();
    t.hint(bvx::HINT_DOCUMENT_DISPLAYED, next.doc);
    ASSERT_TRUE(t.plugin.manipulator());
    EXPECT_NE(t.plugin.manipulator(), first);
    EXPECT_TRUE(next.renderer->manipulators.contains(t.plugin.manipulator()));
}

TEST(MarkupPlugin, ShownAfterAllNodesAreShownAgain)
{
    struct Case
    {
        std::vector<int> nodes;
        bool hiddenNode;     // node 1 hidden
        int activeView;      // -1 none, 0 a view listing the markup's PMI, 1 a view without it
        bool shownBefore;
        bool shownAfter;
    };
    const std::vector<Case> cases = {
        {{}, true, 0, false, false},          // no attached nodes: untouched
        {{1}, true, 0, true, false},          // a hidden node hides it
        {{1, 999}, false, 0, false, true},    // a key beyond the bits is skipped
        {{1}, false, -1, false, false},       // no active view: never shown by this
        {{1}, false, 1, false, false},
        {{-3}, false, 0, false, true},
    };
    for (const Case& c : cases) {
        Doc d = makeDoc();
        auto m = std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(0), bvxgl::SAVE_MEASURE);
        fields::attachedNodes(*m) = c.nodes;
        m->shown = c.shownBefore;
        d.markup->markups.push_back(m);
        d.markup->markupsByPmi[5] = m;
        d.td.rt->visibility.nodeVisible.assign(3, true);
        d.td.rt->visibility.nodeVisible[1] = !c.hiddenNode;
        d.td.pmi->viewPmis.addChild(0, 5);
        d.td.pmi->viewPmis.addChild(1, 6);
        d.td.view->viewValue2 = c.activeView;
        MarkupPlugin plugin;
        bvxui::Hint h(bvx::HINT_ALL_VISIBLE, std::shared_ptr<bvx::IDocument>(d.doc));
        plugin.OnUpdate(&h);
        EXPECT_EQ(m->shown, c.shownAfter) << c.nodes.size() << " " << c.activeView;
    }
}

TEST(NoteEdit, ColourAndNameTable)
{
    struct Case
    {
        const char* what;
        bool confirm;
        bvxmath::Tuple<float, 4> colour;
        int colourIndex;                       // afterwards
        std::vector<std::vector<int>> groups;  // colour hierarchy afterwards
    };
    const bvxmath::Tuple<float, 4> red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1);
    const std::vector<Case> cases = {
        {"cancel", false, red, 0, {{0, 1}, {2}}},
        {"same colour", true, red, 0, {{1, 0}, {2}}},
        {"other stored colour", true, blue, 1, {{1}, {2, 0}}},
        {"new colour", true, green, 2, {{1}, {2}, {0}}},
    };
    for (const Case& c : cases) {
        Doc d = makeDoc();
        fields::palette(*d.markup) = {red, blue};
        std::vector<MarkupPtr> notes;
        for (int i = 0; i < 3; ++i) {
            auto m = std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(0), bvxgl::SAVE_MEASURE);
            createNoteLines(d.doc, m, L"old", V3(), bvxmath::MatrixUtils::createIdentity(), 3, 1);
            fields::colourIndex(*m) = i == 2 ? 1 : 0;
            d.markup->markups.push_back(m);
        }
        // A dimension markup before the note is stored without a PMI entry: the note is found
        // by itself, not by its place in the list.
        auto dimension = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
        d.markup->markups.insert(d.markup->markups.begin(), dimension);
        auto note0 = d.markup->markups[1];
        d.markup->markups.erase(d.markup->markups.begin());
        auto named = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_TEXT3D);
        named->setName(L"Note (3)");
        auto other = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_MEASURE);
        other->setName(L"Dimension");
        d.td.pmi->pmis.insert(other);
        const int k = d.td.pmi->pmis.insert(named);
        d.markup->markupsByPmi[0] = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
        d.markup->markupsByPmi[k] = note0;
        fields::colourHierarchy(*d.markup).addChild(0, 0);
        fields::colourHierarchy(*d.markup).addChild(0, 1);
        fields::colourHierarchy(*d.markup).addChild(1, 2);
        fields::pickedEntities(*d.markup).insert(makePick(PICK_NAMED, 7));
        fields::hoverPicks(*d.markup).insert(makePick(PICK_FACE, 0));

        auto dialog = std::make_shared<ScriptedDialog>();
        if (c.confirm)
            dialog->ok(L"new one\nsecond", L"Note (3)", L"16", c.colour);
        else
            dialog->cancel();
        NoteEditAction(d.doc, note0, nullptr, dialog).run(10, 20);
        ASSERT_EQ(dialog->requests.size(), 1u) << c.what;
        EXPECT_EQ(dialog->requests[0].name, L"Note (3)") << c.what;
        EXPECT_EQ(dialog->requests[0].text, L"old") << c.what;
        EXPECT_EQ(fields::colourIndex(*note0), c.colourIndex) << c.what;
        const auto& h = fields::colourHierarchy(*d.markup);
        ASSERT_EQ(h.size(), static_cast<int>(c.groups.size())) << c.what;
        for (int g = 0; g < h.size(); ++g)
            EXPECT_EQ(h.getValue(g), c.groups[static_cast<std::size_t>(g)]) << c.what << " group " << g;
        EXPECT_EQ(noteText(*note0), c.confirm ? L"new one\nsecond" : L"old") << c.what;
        EXPECT_TRUE(fields::pickedEntities(*d.markup).empty()) << c.what;
        EXPECT_TRUE(fields::hoverPicks(*d.markup).empty()) << c.what;
    }
}

TEST(NoteEdit, ColourIndexOutsideThePaletteStops)
{
    Doc d = makeDoc();
    auto m = std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(0), bvxgl::SAVE_MEASURE);
    createNoteLines(d.doc, m, L"kept", V3(), bvxmath::MatrixUtils::createIdentity(), 4, 1);
    d.markup->markups.push_back(m);
    fields::palette(*d.markup) = {bvxmath::Tuple<float, 4>(1, 0, 0, 1)};
    for (int index : {-1, 1, 40}) {
        fields::colourIndex(*m) = index;
        auto dialog = std::make_shared<ScriptedDialog>();
        dialog->ok(L"changed", L"N", L"8");
        NoteEditAction(d.doc, m, nullptr, dialog).run(0, 0);
        EXPECT_TRUE(dialog->requests.empty()) << index;
        EXPECT_EQ(noteText(*m), L"kept");
        EXPECT_EQ(fields::colourIndex(*m), index);
    }
}
