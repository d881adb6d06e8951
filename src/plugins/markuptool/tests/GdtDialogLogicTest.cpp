// What the datum and tolerance dialogs decide without a window, the placement of entity
// dialogs, and the glyphs of every GD&T character in the markup font.
#include "GdtDialogLogic.h"

#include "rendermodel/GlyphFace.h"

#include <gtest/gtest.h>

using namespace bvxmarkup;

TEST(GdtDialogLogic, GtolRowsOpenByTheRules)
{
    const std::vector<int> tolerance1 = {GTOL_ZONE1, GTOL_TOLERANCE1, GTOL_MODIFIER1};
    const std::vector<int> tolerance2AndDatum1 = {GTOL_ZONE2, GTOL_TOLERANCE2, GTOL_MODIFIER2, GTOL_DATUM1,
                                                  GTOL_DATUM_MODIFIER1};
    const std::vector<int> datum2 = {GTOL_DATUM2, GTOL_DATUM_MODIFIER2};
    const std::vector<int> datum3 = {GTOL_DATUM3, GTOL_DATUM_MODIFIER3};
    struct Case
    {
        std::vector<GtolFields> steps;   // the controls at each update
        std::vector<std::vector<int>> open;
    };
    GtolFields symbol;
    symbol.symbol = L"\u2316";
    GtolFields tolerance = symbol;
    tolerance.tolerance1 = L"0.1";
    GtolFields datums = tolerance;
    datums.datum1 = L"A";
    datums.datum2 = L"B";
    GtolFields cleared;   // everything chosen before cleared again
    GtolFields datumOnly;   // a datum text without the rows before it opens its follower only
    datumOnly.datum1 = L"A";
    const Case cases[] = {
        {{}, {}},
        {{symbol}, {tolerance1}},
        {{tolerance}, {tolerance1, tolerance2AndDatum1}},
        {{datums}, {tolerance1, tolerance2AndDatum1, datum2, datum3}},
        {{datums, cleared}, {tolerance1, tolerance2AndDatum1, datum2, datum3}},
        {{datumOnly}, {datum2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        GtolForm form;
        for (const GtolFields& f : c.steps)
            form.update(f);
        std::set<int> open;
        for (const auto& group : c.open)
            open.insert(group.begin(), group.end());
        for (int id : GtolForm::rowControls())
            EXPECT_EQ(form.enabled(id), open.count(id) == 1) << id;
        for (int id : {GTOL_NAME, GTOL_SYMBOL})
            EXPECT_TRUE(form.enabled(id));
    }
}

TEST(GdtDialogLogic, GtolComposedText)
{
    GtolForm form;
    EXPECT_EQ(form.text(), L"");   // OK untouched: nothing composed
    GtolFields f;
    f.symbol = L"\u2316";
    f.zone1 = L"\u2300";
    f.tolerance1 = L"0.1";
    f.modifier1 = L"\u24C2";
    f.tolerance2 = L"0.05";
    f.datum1 = L"A";
    f.datumModifier1 = L"\u24C8";
    f.datum3 = L"C";
    form.update(f);
    EXPECT_EQ(form.text(), L"\u2316\n\u23000.1\u24C2\n0.05\nA\u24C8\n\nC\n");
    form.update(GtolFields());
    EXPECT_EQ(form.text(), L"\n\n\n\n\n\n");
}

TEST(GdtDialogLogic, DatumNameAndTargetText)
{
    DatumNameRule rule(L"Datum_Tag_");
    EXPECT_EQ(rule.name(), L"Datum_Tag_");
    for (const auto& step : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"B", L"Datum_Tag_B"}, {L"", L"Datum_Tag_B"}, {L"C", L"Datum_Tag_C"}}) {
        rule.letterChanged(step.first);
        EXPECT_EQ(rule.name(), step.second) << step.first;
    }
    EXPECT_EQ(datumTargetText(L"", L"0.0", L"A"), L"0.0\nA");
    EXPECT_EQ(datumTargetText(L"\u2300", L"2", L"B"), L"\u23002\nB");
}

// A stored frame's or target's dialog opens with the fields its text was composed of.
TEST(GdtDialogLogic, ComposedTextsReadBackIntoTheirFields)
{
    const std::wstring d(1, kDiameterSign), m = modifierSymbols()[0], l = modifierSymbols()[1];
    auto fields = [](std::wstring symbol, std::wstring zone1, std::wstring tolerance1, std::wstring modifier1,
                     std::wstring datum1, std::wstring datumModifier1, std::wstring datum3) {
        GtolFields f;
        f.symbol = symbol;
        f.zone1 = zone1;
        f.tolerance1 = tolerance1;
        f.modifier1 = modifier1;
        f.datum1 = datum1;
        f.datumModifier1 = datumModifier1;
        f.datum3 = datum3;
        return f;
    };
    const std::vector<GtolFields> cases = {
        fields(L"\u2316", d, L"0.1", m, L"A", l, L""),
        fields(L"\u23E5", L"", L"0.05", L"", L"", L"", L""),
        fields(L"", L"", L"", L"", L"", L"", L"C"),
        // A tolerance that is only a sign or a modifier keeps its parts apart.
        fields(L"\u2225", d, L"", m, L"AB", L"", L""),
    };
    for (const GtolFields& f : cases) {
        GtolForm form;
        form.update(f);
        const GtolFields back = gtolFieldsOf(form.text());
        EXPECT_EQ(back.symbol, f.symbol);
        EXPECT_EQ(back.zone1 + L"|" + back.tolerance1 + L"|" + back.modifier1,
                  f.zone1 + L"|" + f.tolerance1 + L"|" + f.modifier1);
        EXPECT_EQ(back.datum1 + L"|" + back.datumModifier1, f.datum1 + L"|" + f.datumModifier1);
        EXPECT_EQ(back.datum3, f.datum3);
    }
    std::wstring symbol, tolerance;
    datumTargetFieldsOf(datumTargetText(d, L"0.5", L"A"), symbol, tolerance);
    EXPECT_EQ(symbol + L"|" + tolerance, d + L"|0.5");
    datumTargetFieldsOf(datumTargetText(L"", L"2", L"B"), symbol, tolerance);
    EXPECT_EQ(symbol + L"|" + tolerance, L"|2");
}

TEST(GdtDialogLogic, PlacedInsideTheLimits)
{
    // The dialog's width and height decide, wherever the limits stand on the screen.
    const DialogLimits limits{600, 400, 1400, 1000};
    const struct
    {
        DialogPoint at, expected;
    } cases[] = {
        {{700, 500}, {700, 500}},
        {{1300, 500}, {1100, 500}},   // near the right edge: its right side meets limits.right
        {{700, 950}, {700, 850}},
        {{1390, 990}, {1100, 850}},
        {{100, 100}, {100, 100}},     // nothing at the left or top
    };
    for (const auto& c : cases) {
        const DialogPoint p = placeDialog(c.at, 300, 150, limits);
        EXPECT_EQ(p.x, c.expected.x) << c.at.x;
        EXPECT_EQ(p.y, c.expected.y) << c.at.y;
    }
}

TEST(GdtSymbols, EveryCharacterHasAGlyphInTheMarkupFont)
{
    auto face = bvxgl::GlyphFace::open(L"Arial Unicode MS", -24, false, false);
    ASSERT_TRUE(face);
    const std::vector<char32_t> all = gdtCharacters();
    EXPECT_EQ(all.size(), 22u);
    for (char32_t c : all) {
        bvxgl::GlyphMetrics m;
        EXPECT_TRUE(face->outlineMetrics(c, m)) << std::hex << static_cast<unsigned>(c);
        EXPECT_GT(m.blackBoxX, 0.0f) << std::hex << static_cast<unsigned>(c);
    }
}
