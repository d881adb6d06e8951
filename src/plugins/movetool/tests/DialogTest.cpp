// The pane's number rules and typed moves: unit conversion, the model unit's list entry, the
// edits' character rule, locale-free texts, and the three dialogs on a small assembly.
#include "MoveDialogLogic.h"
#include "MoveFixture.h"

#include "testsupport/CommaLocale.h"

namespace {

using namespace movetest;
using bvxmc::convertLength;

TEST(MoveUnits, ConvertLength)
{
    struct Case
    {
        int from, to;
        double v, expected;
    };
    const Case cases[] = {
        {2, 0, 1.0, 1000.0},   {2, 1, 1.0, 100.0},  {2, 3, 1.0, 39.3701},   {2, 4, 1.0, 3.28084},
        {0, 2, 1000.0, 1.0},   {1, 0, 5.0, 50.0},   {3, 2, 1.0, 0.0254},    {4, 2, 1.0, 0.3048},
        {3, 0, 1.0, 25.4},     {2, 2, 7.5, 7.5},    {-1, 0, 1.0, 1000.0},   {0, -1, 1000.0, 1.0},
        {2, 9, 3.0, 3.0},      {9, 1, 3.0, 300.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(convertLength(c.from, c.to, c.v), c.expected, 1e-9) << c.from << " -> " << c.to;
}

TEST(MoveUnits, UnitIndexOfTheModelUnit)
{
    const std::pair<bvxsg::SCInfo::UNITS, int> cases[] = {
        {bvxsg::SCInfo::UNIT_METER, 2},     {bvxsg::SCInfo::UNIT_MILLIMETER, 0}, {bvxsg::SCInfo::UNIT_CENTIMETER, 1},
        {bvxsg::SCInfo::UNIT_INCH, 3},      {bvxsg::SCInfo::UNIT_FOOT, 4},       {bvxsg::SCInfo::UNIT_DECIMETER, -1},
        {bvxsg::SCInfo::UNIT_KILOMETER, -1}, {bvxsg::SCInfo::UNIT_MIL, -1},
    };
    bvxsg::SCInfo info;
    for (const auto& c : cases) {
        info.units = c.first;
        EXPECT_EQ(bvxmc::unitIndexOf(&info), c.second) << int(c.first);
    }
    EXPECT_EQ(bvxmc::unitIndexOf(nullptr), -1);
}

TEST(MoveUnits, NumericText)
{
    struct Case
    {
        const wchar_t* text;
        bool minus, accepted;
    };
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const Case cases[] = {
        {L"", false, true},       {L"12", false, true},     {L"1.5", false, true},    {L".", false, true},
        {L"1.2.3", false, false}, {L"-1", false, false},    {L"-1", true, true},      {L"1-", true, false},
        {L"--1", true, false},    {L"1e3", true, true},     {L"1,5", true, false},    {L" 1", false, false},
        {L"-.5", true, true},     {L"0.5e", false, true},   {L"0.5e-3", false, true}, {L"e3", false, false},
        {L"1e3e", false, false},  {L"1e3.5", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bvxmc::isNumericText(c.text, c.minus), c.accepted) << c.text << " minus " << c.minus;
    // Where the comma is the decimal mark it may be typed as one.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_TRUE(bvxmc::isNumericText(L"1,5", false));
    EXPECT_FALSE(bvxmc::isNumericText(L"1,5.", false));
    EXPECT_DOUBLE_EQ(bvxmc::numberOf(L"1,5"), 1.5);
    EXPECT_DOUBLE_EQ(bvxmc::numberOf(L"0.5e3"), 500.0);
    setenv("LC_ALL", "en_US.UTF-8", 1);
}

TEST(MoveUnits, TextsAreWrittenAndReadLocaleFree)
{
    bvxtest::useCommaLocale();
    EXPECT_EQ(bvxmc::valueText(1000.0, 3), L"1000.000");
    EXPECT_EQ(bvxmc::valueText(-0.05, 1), L"-0.05000");
    EXPECT_EQ(bvxmc::valueText(5.0, 1), L"5.000");
    EXPECT_EQ(bvxmc::valueText(0.0001, 3), L"0.0001000");
    EXPECT_DOUBLE_EQ(bvxmc::numberOf(L"2.5"), 2.5);
    EXPECT_DOUBLE_EQ(bvxmc::numberOf(L"-1.25x"), -1.25);
    EXPECT_DOUBLE_EQ(bvxmc::numberOf(L""), 0.0);
    EXPECT_DOUBLE_EQ(bvxmc::numberOf(L"."), 0.0);
}

// A part at x 1..2 in a millimetre assembly, selected in move mode, with the dialogs given the
// document as the pane gives it on display.
struct Dialogs : ::testing::Test
{
    void SetUp() override
    {
        part = m.part(L"Part", m.root, Vec3(1, 0, 0), Vec3(2, 1, 1));
        other = m.part(L"Other", m.root, Vec3(-2, 0, 0), Vec3(-1, 1, 1));
        m.b.doc().info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
        m.done();
        m.moveMode({part});
        pane.OnUpdate(displayHint().get());
        pane.refreshAll(m.shared());
    }
    std::shared_ptr<bvxui::Hint> displayHint()
    {
        return std::make_shared<bvxui::Hint>(bvx::HINT_DOCUMENT_DISPLAYED, std::static_pointer_cast<bvx::IFrame>(m.frame));
    }
    Vec3 at() const { return Vec3(m.drawn(part)[12], m.drawn(part)[13], m.drawn(part)[14]); }

    Model m;
    bvxmc::MovePaneLogic pane;
    int part = -1, other = -1;
};

TEST_F(Dialogs, PositionShowsTheTriadAndMovesNothingAfterAUnitSwitch)
{
    auto& p = pane.position;
    ASSERT_TRUE(p.enabled);
    EXPECT_EQ(p.unitIndex, 0);
    // The triad sits at the part's centre (1.5, 0.5, 0.5) m, shown in millimetres.
    EXPECT_EQ(p.texts[0], L"1500.000");
    p.typed(0, L"1000.000");
    p.apply();
    EXPECT_TRUE(near(at(), Vec3(-0.5f, 0, 0))) << at()[0];
    const int moves = m.recorder.count(bvxmc::kComponentMoved);
    EXPECT_GE(moves, 1);

    p.unitChanged(2);
    EXPECT_EQ(p.texts[0], L"1.000");
    p.apply();
    EXPECT_TRUE(near(at(), Vec3(-0.5f, 0, 0)));
}

TEST_F(Dialogs, PositionInInchesMovesByAnInchAndItsArrowsGoBelowZero)
{
    auto& p = pane.position;
    p.unitChanged(3);
    const std::wstring shown = p.texts[1];
    p.typed(1, bvxmc::valueText(bvxmc::numberOf(shown) + 1.0, 3));
    p.apply();
    EXPECT_NEAR(at()[1], 0.0254f, 1e-5f);
    EXPECT_NEAR(at()[0], 0.0f, 1e-5f);

    p.typed(2, L"0.050");
    p.spin(2, 1);
    EXPECT_EQ(p.texts[2], L"-0.05000");
    p.spin(2, -1);
    p.spin(2, -1);
    EXPECT_EQ(p.texts[2], L"0.1500");
    // A minus sign is taken first only; a second point is refused.
    EXPECT_TRUE(p.edit(p.texts[0], L"-", true));
    EXPECT_FALSE(p.edit(p.texts[0], L"1.2.", true));
}

TEST_F(Dialogs, TranslateByCentimetresAndArrowsNeverBelowZero)
{
    auto& t = pane.translate;
    ASSERT_TRUE(t.enabled);
    // 5.0 mm in metres keeps its digits (and its amount), and back in centimetres.
    t.unitChanged(2);
    EXPECT_EQ(t.texts[0], L"0.005000");
    EXPECT_DOUBLE_EQ(float(t.amounts[0]), float(0.005));
    t.unitChanged(1);
    EXPECT_EQ(t.texts[0], L"0.5000");
    t.typed(0, L"5.0");
    t.translate(0, false);
    EXPECT_NEAR(at()[0], 0.05f, 1e-6f);
    // The position dialog follows at once (the triad moved with the part).
    EXPECT_EQ(pane.position.texts[0], L"1550.000");
    t.translate(0, true);
    EXPECT_NEAR(at()[0], 0.0f, 1e-6f);
    t.unitChanged(0);
    EXPECT_EQ(t.texts[0], L"50.00");

    t.typed(1, L"0.5");
    t.spin(1, 1);
    EXPECT_EQ(t.texts[1], L"0.5000");
    t.spin(1, -1);
    EXPECT_EQ(t.texts[1], L"1.500");
    EXPECT_DOUBLE_EQ(t.amounts[1], 1.5);
    t.typed(1, L"-1");  // refused: no minus here
    EXPECT_EQ(t.texts[1], L"1.500");

    auto& r = pane.rotate;
    r.typed(2, L"0.5");
    r.spin(2, 1);
    EXPECT_FLOAT_EQ(r.angles[2], 0.5f);
}

TEST_F(Dialogs, RotateTurnsAboutTheTriadAndLeavesIt)
{
    auto& r = pane.rotate;
    const Vec3 triad = m.triads->triad->position;
    r.typed(2, L"90");
    r.rotate(2, true);  // +90 degrees about z through (1.5, 0.5, 0.5)
    EXPECT_TRUE(near(m.triads->triad->position, triad));
    EXPECT_TRUE(near(m.centre(part), triad));
    EXPECT_TRUE(sameMatrix(m.drawn(part), MU::multiply(translation(1.5f, 0.5f, 0),
                                                       MU::multiply(rotationZ(90), translation(-1.5f, -0.5f, 0)))));
    r.rotate(2, false);
    EXPECT_TRUE(sameMatrix(m.drawn(part), MU::createIdentity()));
}

TEST_F(Dialogs, UnusableStatesDisableEveryDialogAndShowZero)
{
    struct Case
    {
        const char* name;
        std::function<void(Model&)> change;
    };
    const Case cases[] = {
        {"empty selection", [](Model& m) { m.select({}); }},
        {"root current", [](Model& m) { m.move()->current = m.root; }},
        {"mode off", [](Model& m) { m.move()->active = false; }},
        {"a part", [](Model& m) { m.data.info->infoValue1 = 0; }},
    };
    for (const Case& c : cases) {
        m.data.info->infoValue1 = 1;
        m.moveMode({part});
        pane.refreshAll(m.shared());
        ASSERT_TRUE(pane.position.enabled);
        c.change(m);
        pane.refreshAll(m.shared());
        EXPECT_FALSE(pane.position.enabled) << c.name;
        EXPECT_FALSE(pane.translate.enabled) << c.name;
        EXPECT_FALSE(pane.rotate.enabled) << c.name;
        EXPECT_EQ(pane.position.texts[0] + pane.position.texts[1] + pane.position.texts[2], L"0.0000.0000.000")
            << c.name;
    }
}

TEST_F(Dialogs, AnUnlistedModelUnitLeavesNoSelectionAndCountsAsMetres)
{
    m.data.info->units = bvxsg::SCInfo::UNIT_DECIMETER;
    pane.OnUpdate(displayHint().get());
    pane.refreshAll(m.shared());
    EXPECT_EQ(pane.position.unitIndex, -1);
    EXPECT_EQ(pane.position.texts[0], L"1.500");
    pane.translate.typed(2, L"0.2");
    pane.translate.translate(2, false);
    EXPECT_NEAR(at()[2], 0.2f, 1e-6f);
}

TEST_F(Dialogs, TheDialogsDropTheirUpdatersBeforeAnotherDocument)
{
    bvxui::Hint before(bvx::HINT_BEFORE_OPEN, m.shared());
    pane.OnUpdate(&before);
    EXPECT_FALSE(pane.position.updater());
    pane.position.typed(0, L"0.000");
    pane.position.apply();  // nothing happens without an updater
    EXPECT_TRUE(near(at(), Vec3(0, 0, 0)));
}

} // namespace
