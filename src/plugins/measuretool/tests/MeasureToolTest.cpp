// The measuring tool's commands, command states, set-up on document hints and the stored
// measurements' visibility, over the measurement engine's own manipulator.
#include "MeasureTool.h"

#include "AdvancedClipProfiler.h"
#include "MeasureDocument.h"

#include "framework/HintCodes.h"
#include "framework/ui/CmdUI.h"
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/measure/MeasureSelectManipulator.h"
#include "renderer/measure/smart/SmartMeasureManipulator.h"
#include "rendermodel/MeasureRT.h"

#include <gtest/gtest.h>

namespace bvxmeasure {
namespace {

using measuretest::MeasureDocument;

struct Shown
{
    // The format code and file name must be set before the hint, because the set-up reads them to
    // choose the first filter.
    explicit Shown(int formatCode = 0, const wchar_t* file = L"/models/part.step")
    {
        m.td.info->viewCode = formatCode;
        m.td.info->setFile(file);
        tool.hint(bvx::HINT_DOCUMENT_DISPLAYED, m.doc);
    }
    // Valid only while the tool is set up; before the first document hint and after
    // HINT_BEFORE_OPEN there is no manipulator to refer to.
    bvxgl::SmartMeasureManipulator& engine() { return *tool.manipulator(); }

    // Declared before the tool and so destroyed after it, which keeps the document alive as long
    // as the tool.
    MeasureDocument m;
    MeasureTool tool{nullptr};
};

// One row: the mode and filter the engine starts with, the command, and both values afterwards. A
// row without a format code runs with 0.
struct CommandCase
{
    const char* what;
    short mode, filter;
    unsigned int command;
    short wantMode, wantFilter;
    int formatCode = 0;
};

TEST(MeasureTool, CommandsSwitchTheEnginesModeAndFilter)
{
    // Modes and filters are sums of bits. In the filter 1 is point, 2 line, 4 arc and 8 plane, so
    // 15 is everything; in the mode 32 is tape, 64 area and 27 the standard mix. Edge looks at the
    // line bit alone but moves lines and arcs together: 15 loses 6 and becomes 9, while 4 has no
    // line bit and becomes 6. Plane is checked against the format only when it is being switched
    // on.
    const CommandCase cases[] = {
        {"Measure while off, no filter: standard with every filter", 0, 0, CMD_MEASURE, 27, 15},
        {"Measure while off keeps a chosen filter", 0, 6, CMD_MEASURE, 27, 6},
        {"Measure while measuring switches off", 27, 6, CMD_MEASURE, 0, 15},
        {"Measure in tape mode switches off", 32, 2, CMD_MEASURE, 0, 15},
        {"Measure in area mode switches off", 64, 8, CMD_MEASURE, 0, 15},
        {"Tape from off", 0, 15, CMD_TAPE, 32, 2},
        {"Tape from standard", 27, 15, CMD_TAPE, 32, 2},
        {"Tape again returns to standard", 32, 2, CMD_TAPE, 27, 15},
        {"Tape from area", 64, 8, CMD_TAPE, 32, 2},
        {"Area from off", 0, 15, CMD_AREA, 64, 8},
        {"Area again returns to standard", 64, 8, CMD_AREA, 27, 15},
        {"Area from tape", 32, 2, CMD_AREA, 64, 8},
        {"Standard", 64, 8, CMD_STANDARD, 27, 15},
        {"Point off", 27, 15, CMD_POINT, 27, 14},
        {"Point on", 27, 14, CMD_POINT, 27, 15},
        {"Edge off takes lines and arcs", 27, 15, CMD_EDGE, 27, 9},
        {"Edge with arcs only counts as off: both on", 27, 4, CMD_EDGE, 27, 6},
        {"Edge with lines only: both off", 27, 3, CMD_EDGE, 27, 1},
        {"Plane on", 27, 7, CMD_PLANE, 27, 15},
        {"Plane off", 27, 15, CMD_PLANE, 27, 7},
        {"Plane refused for format 9", 27, 7, CMD_PLANE, 27, 7, 9},
        {"Plane refused for format 11", 27, 7, CMD_PLANE, 27, 7, 11},
        {"Plane refused for format 12", 27, 7, CMD_PLANE, 27, 7, 12},
        {"Plane refused for format 14", 27, 7, CMD_PLANE, 27, 7, 14},
        {"Plane refused for an unknown format", 27, 7, CMD_PLANE, 27, 7, -1},
        {"Plane can always be switched off", 27, 15, CMD_PLANE, 27, 7, 9},
        {"Plane allowed for format 10", 27, 7, CMD_PLANE, 27, 15, 10},
        {"Unknown id changes nothing", 27, 6, 999, 27, 6},
    };
    // Each row gets a new document and tool, so no mode, filter or selection carries over from the
    // row before.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(c.formatCode);
        s.engine().setMode(c.mode);
        s.engine().setFilter(c.filter);
        // True even for a refused plane filter and for id 999: the result says that the tool was
        // ready for a command, not that anything changed.
        EXPECT_TRUE(s.tool.command(c.command, s.m.doc, nullptr));
        EXPECT_EQ(s.engine().getMode(), c.wantMode);
        EXPECT_EQ(s.engine().getFilter(), c.wantFilter);
    }
}

TEST(MeasureTool, PlaneFilterIsOfferedByFormat)
{
    auto info = std::make_shared<bvxsg::SCInfo>();
    EXPECT_TRUE(MeasureTool::isPlaneFilterAvailable(nullptr));
    info->viewCode = 9;
    // The same code 9 is refused two lines further down, once a file name is set; without a name
    // the code is not considered.
    EXPECT_TRUE(MeasureTool::isPlaneFilterAvailable(info)) << "no file name: nothing known of the format";
    info->setFile(L"/m/a.stl");
    EXPECT_FALSE(MeasureTool::isPlaneFilterAvailable(info));
    info->viewCode = 3;
    EXPECT_TRUE(MeasureTool::isPlaneFilterAvailable(info));
}

TEST(MeasureTool, MeasureStartsSavingIntoTheMeasureTableAndTapeDropsTheSelection)
{
    Shown s;
    // Starts from the other save mode, so the change made by the command is visible.
    s.m.measure->m_saveMode = bvxgl::SAVE_MARKUP;
    s.tool.command(CMD_MEASURE, s.m.doc, nullptr);
    EXPECT_EQ(s.m.measure->m_saveMode, bvxgl::SAVE_MEASURE);

    // One entry in each of the two sets, since the tape command has to empty both the selection
    // and the highlighting.
    s.m.measure->m_selected.insert(bvxsg::PairT<bvxsg::EntityType, int>(static_cast<bvxsg::EntityType>(4), 1));
    s.m.measure->highlighted.insert(bvxsg::PairT<bvxsg::EntityType, int>(static_cast<bvxsg::EntityType>(4), 2));
    s.tool.command(CMD_TAPE, s.m.doc, nullptr);
    EXPECT_EQ(s.m.measure->m_selected.size(), 0);
    EXPECT_EQ(s.m.measure->highlighted.size(), 0);
}

TEST(MeasureTool, CommandsNeedADocumentAndAShownOne)
{
    MeasureDocument m;
    MeasureTool tool(nullptr);
    // The document is fine here; what is lacking is the display hint that creates the manipulator.
    EXPECT_FALSE(tool.command(CMD_MEASURE, m.doc, nullptr)) << "nothing set up yet";
    tool.hint(bvx::HINT_DOCUMENT_DISPLAYED, m.doc);
    EXPECT_FALSE(tool.command(CMD_MEASURE, nullptr, nullptr));
    // The refused command must not have switched measuring on.
    EXPECT_EQ(tool.manipulator()->getMode(), 0);
}

// The engine's mode and filter when the state is asked for, and the tick expected for that id.
struct StateCase
{
    unsigned int id;
    short mode, filter;
    bool checked;
};

TEST(MeasureTool, StatesFollowModeAndFilter)
{
    // Filter commands follow their own bit, so Edge is not ticked by arcs alone, filter 4,
    // although the command switches both. Linear, Radial and Angular follow the mode bits 2, 8 and
    // 16. Tape goes by the mode: filter 2 in mode 27 does not tick it.
    const StateCase cases[] = {
        {CMD_MEASURE, 27, 15, true}, {CMD_MEASURE, 0, 15, false}, {CMD_POINT, 27, 1, true},
        {CMD_POINT, 27, 14, false},  {CMD_EDGE, 27, 2, true},     {CMD_EDGE, 27, 4, false},
        {CMD_ARC, 27, 4, true},      {CMD_PLANE, 27, 8, true},    {CMD_PLANE, 27, 7, false},
        {CMD_LINEAR, 2, 15, true},   {CMD_RADIAL, 8, 15, true},   {CMD_ANGULAR, 16, 15, true},
        {CMD_STANDARD, 27, 15, true}, {CMD_STANDARD, 32, 2, false}, {CMD_STANDARD, 0, 15, false},
        {CMD_TAPE, 32, 2, true},     {CMD_TAPE, 27, 2, false},    {CMD_AREA, 64, 8, true},
        {CMD_FILTERS, 27, 15, false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " mode " << c.mode << " filter " << c.filter);
        Shown s;
        s.engine().setMode(c.mode);
        s.engine().setFilter(c.filter);
        bvxui::CmdUI state;
        // Both fields start opposite to what is expected, so state() has to set each of them to
        // pass.
        state.enabled = false;
        state.checked = !c.checked;
        s.tool.state(c.id, state);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.checked, c.checked);
    }
}

TEST(MeasureTool, StatesOutsideTheToolsSaveModeKeepTheHostsState)
{
    Shown s;
    // Mode 27 would tick Measure; the save mode set next is what keeps the tool from touching the
    // state.
    s.engine().setMode(27);
    s.m.measure->m_saveMode = bvxgl::SAVE_MARKUP;
    bvxui::CmdUI state;
    state.checked = false;
    state.enabled = true;
    s.tool.state(CMD_MEASURE, state);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);

    // A tool that never got a document hint: unlike the case above, it does change the state, by
    // disabling the command.
    MeasureTool idle(nullptr);
    bvxui::CmdUI none;
    idle.state(CMD_MEASURE, none);
    EXPECT_FALSE(none.enabled) << "no measuring set up: disabled";
}

TEST(MeasureTool, MeasureStateDecidesWhetherTheSettingsPageOpens)
{
    Shown s;
    bvxui::CmdUI state;
    // The mode is changed first and the state asked for afterwards, as openSettingsPage() answers
    // from that query.
    s.engine().setMode(27);
    s.tool.state(CMD_MEASURE, state);
    EXPECT_TRUE(s.tool.openSettingsPage());
    s.engine().setMode(0);
    s.tool.state(CMD_MEASURE, state);
    EXPECT_FALSE(s.tool.openSettingsPage());
    // Measuring is still off at this point, so the settings command opens the page whatever the
    // last state said.
    s.tool.command(CMD_SETTINGS, s.m.doc, nullptr);
    EXPECT_TRUE(s.tool.openSettingsPage());
}

TEST(MeasureTool, SetUpReplacesTheViewsHighlighterAndProfiler)
{
    MeasureDocument m;
    m.td.info->setFile(L"/m/a.stl");
    // A named file with code 9, one of the formats that get no plane filter.
    m.td.info->viewCode = 9;
    // The view starts with a highlighter and with a measuring manipulator that is not the tool's
    // own; both have to go.
    m.renderer->manipulators.insert(std::make_shared<bvxgl::HighlightManipulator>(m.doc, nullptr));
    auto old = std::make_shared<bvxgl::SmartMeasureManipulator>(m.doc, nullptr, nullptr);
    m.renderer->manipulators.insert(old);
    MeasureTool tool(nullptr);
    tool.hint(bvx::HINT_DOCUMENT_DISPLAYED, m.doc);

    bool highlighter = false, ours = false, select = false, other = false;
    // The highlighter is found by its type, the others by identity, because the old manipulator
    // and the new one have the same type.
    for (const auto& manipulator : m.renderer->manipulators) {
        highlighter = highlighter || dynamic_cast<bvxgl::HighlightManipulator*>(manipulator.get());
        ours = ours || manipulator == tool.manipulator();
        other = other || manipulator == old;
        select = select || manipulator == tool.selectManipulator();
    }
    EXPECT_FALSE(highlighter);
    EXPECT_FALSE(other);
    EXPECT_TRUE(ours);
    EXPECT_TRUE(select);
    EXPECT_EQ(tool.manipulator()->getMode(), 0) << "set-up does not start measuring";
    // 6 is lines and arcs, 2 + 4, without points and planes.
    EXPECT_EQ(tool.manipulator()->getFilter(), 6) << "no plane snapping for this format";
    EXPECT_TRUE(std::dynamic_pointer_cast<AdvancedClipProfiler>(m.clipping->profiler));

    // A second document hint keeps one tool in the view; before a new model it goes.
    tool.hint(bvx::HINT_PLUGINS_RESCANNED, m.doc);
    // Counts instead of only looking, since a second set-up could insert the manipulator once
    // more.
    int count = 0;
    for (const auto& manipulator : m.renderer->manipulators)
        count += manipulator == tool.manipulator();
    EXPECT_EQ(count, 1);
    // Holds on to the manipulator after the tool has let go of it, so that the view can still be
    // searched for it.
    const auto kept = tool.manipulator();
    tool.hint(bvx::HINT_BEFORE_OPEN, m.doc);
    EXPECT_FALSE(tool.manipulator());
    EXPECT_FALSE(m.renderer->manipulators.contains(kept));
    // The tool can be set up again after it was taken down, with a new manipulator.
    tool.hint(bvx::HINT_25, m.doc);
    EXPECT_TRUE(tool.manipulator());
}

TEST(MeasureTool, StoredMeasurementsFollowTheirNodesVisibility)
{
    MeasureDocument m;
    auto& nodes = m.td.rt->visibility.nodeVisible;
    ASSERT_GE(nodes.size(), 2u);
    // Stores a measurement with the given nodes and starting visibility and returns it, so the
    // test can watch the object the document holds.
    auto result = [&](std::vector<int> keys, bool shown) {
        auto r = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE);
        r->m_nodes = std::move(keys);
        r->shown = shown;
        m.measure->resultList.push_back(r);
        return r;
    };
    // The starting values are the reverse of what is expected. This result hangs on the visible
    // root as well, so one hidden node is enough to hide it.
    const auto onHidden = result({m.root, m.part}, true);
    const auto onShown = result({m.root}, false);
    // Both 100000 and -5 lie outside nodeVisible and must not be used as an index; the hidden part
    // alone decides.
    const auto outside = result({m.part, 100000, -5}, true);
    const auto free = result({}, false);
    // Delta results live in a list of their own beside resultList, so they need a check of their
    // own.
    m.measure->deltaData = std::make_shared<bvxgl::DeltaMeasureData>();
    auto delta = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_DX, bvxgl::SAVE_MEASURE);
    delta->m_nodes = {m.part};
    m.measure->deltaData->results.push_back(delta);
    // Only the part is hidden; the root stays visible and brings onShown back.
    nodes[std::size_t(m.part)] = false;

    MeasureTool tool(nullptr);
    tool.hint(bvx::HINT_STARTUP, m.doc);
    // The hint makes the tool compare its results with the node table again. It does not change
    // that table, so the part remains hidden.
    tool.hint(bvx::HINT_ALL_VISIBLE, m.doc);
    EXPECT_FALSE(onHidden->shown);
    EXPECT_TRUE(onShown->shown);
    EXPECT_FALSE(outside->shown) << "keys outside the column are skipped, the others count";
    EXPECT_FALSE(free->shown) << "a result without nodes keeps its visibility";
    EXPECT_FALSE(delta->shown);
}

} // namespace
} // namespace bvxmeasure
