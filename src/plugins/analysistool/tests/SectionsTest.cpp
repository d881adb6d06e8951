// The three analysis sections and the dialog's rows, from a document.
#include "AnalysisFixture.h"

#include "AnalysisLayout.h"
#include "AnalysisSections.h"
#include "AnalysisTexts.h"

#include "data/SCInfo.h"

#include "testsupport/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>

namespace bvxanalysis {
namespace {

using analysistest::AnalysisDoc;

std::vector<std::shared_ptr<IAnalyze>> sectionsFor(const AnalysisDoc& d, int key)
{
    return {std::make_shared<AnalyzeBBox>(d.document, key), std::make_shared<AnalyzeBOM>(d.document, key),
            std::make_shared<AnalyzeAttributes>(d.document, key)};
}

TEST(AnalysisSections, PartWithEveryProperty)
{
    AnalysisDoc d;
    EXPECT_EQ(AnalyzeBBox(d.document, d.part).getItems(),
              (Rows{{L"Length: ", L"100.00 mm"}, {L"Width: ", L"50.00 mm"}, {L"Depth: ", L"20.00 mm"}}));
    EXPECT_EQ(AnalyzeBOM(d.document, d.part).getItems(), (Rows{{L"Number of instances : ", L"2"}}));
    // The centre's components go by their attribute names, whatever order they are stored in.
    EXPECT_EQ(AnalyzeAttributes(d.document, d.part).getItems(),
              (Rows{{L"Unit : ", L"mm"},
                    {L"Area : ", L"100.5000 mm²"},
                    {L"Volume : ", L"1000000.0000 mm³"},
                    {L"Density : ", L"7850.0000"},
                    {L"Mass : ", L"7.8500 Kg"},
                    {L"CG : ", L"X: 10.0000 mm; Y: 5.0000 mm; Z: 20.0000 mm"}}));
    EXPECT_EQ(AnalyzeBBox(d.document, d.part).getTitleId(), 113);
    EXPECT_EQ(AnalyzeBOM(d.document, d.part).getTitleId(), 112);
    EXPECT_EQ(AnalyzeAttributes(d.document, d.part).getTitleId(), 111);
}

TEST(AnalysisSections, MissingDataGivesTheEmptyOutcome)
{
    AnalysisDoc d;
    // No box, and a node key outside every column.
    for (int key : {d.instance, 999, -1})
        EXPECT_EQ(AnalyzeBBox(d.document, key).getItems()[0].second, L"0.00 mm") << key;
    EXPECT_EQ(AnalyzeBOM(d.document, 999).getItems()[0].second, L"Not Available");
    d.document->setSchema(bvxsg::SCBom::BOM, nullptr);
    EXPECT_EQ(AnalyzeBOM(d.document, d.part).getItems()[0].second, L"Not Available");
    // Metres (unit 0) and no physical attributes: one row saying so.
    d.data.info->units = bvxsg::SCInfo::UNIT_METER;
    EXPECT_EQ(AnalyzeAttributes(d.document, d.mesh).getItems(), (Rows{{L"", L"No Data Available"}}));
}

TEST(AnalysisSections, ValueFormats)
{
    const AnalysisDoc strings; // the tool's string table, for the mass units
    // Four decimals, more for four significant digits; small masses in grams or milligrams;
    // a text that is no number stays as it is.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"12.5 mm³", L"12.5000 mm³"},
                                                               {L"3", L"3.0000"},
                                                               {L"abc", L"abc"},
                                                               {L"N/A", L"N/A"},
                                                               {L"2000000 mm", L"2000000.0000 mm"},
                                                               {L"-0.5 g", L"-0.5000 g"},
                                                               {L"", L""},
                                                               {L"-0.00001 mm", L"-0.00001000 mm"},
                                                               {L"-0", L"0.0000"},
                                                               {L"-1e-300", L"-1.000e-300"},
                                                               {L"-0.0002", L"-0.0002000"},
                                                               {L"0.0000012 m³", L"0.000001200 m³"},
                                                               {L"0.012 m", L"0.01200 m"},
                                                               {L"0.2035 Kg", L"0.2035 Kg"},
                                                               {L"0.000056 Kg", L"56.0000 mg"},
                                                               {L"0.0035 Kg", L"3.5000 g"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.first), c.second) << c.first;
    EXPECT_DOUBLE_EQ(leadingNumber(L"  7.25e2 Kg"), 725.0);
}

// The properties the import stored read back whole where the program runs in a language whose
// decimal mark is the comma.
TEST(AnalysisSections, StoredValuesInACommaLocale)
{
    const AnalysisDoc strings;
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!bvxtest::useCommaLocale())
        GTEST_SKIP() << "no German locale can be made here";
    EXPECT_EQ(formatValue(L"767.20130 mm\u00b3"), L"767.2013 mm\u00b3");
    EXPECT_DOUBLE_EQ(leadingNumber(L"0.5 Kg"), 0.5);
    std::setlocale(LC_ALL, before.c_str());
}

TEST(AnalysisLayoutRows, CheckBoxesFollowTheData)
{
    AnalysisDoc d;
    struct Case
    {
        const char* name;
        int key;
        bool instances, cg, noData;
    };
    const Case cases[] = {
        {"part of two instances", d.part, true, true, false},
        {"mesh only", d.mesh, false, false, true},
        // Exactly one cubic unit is a volume like any other.
        {"one cubic millimetre", d.cube, false, false, false},
    };
    for (const Case& c : cases) {
        const AnalysisLayout layout = buildLayout(d.document, sectionsFor(d, c.key), c.key);
        bool instances = false, cg = false, bounds = false, noData = false, density = false;
        for (const LayoutRow& row : layout.rows) {
            if (row.kind == LayoutRow::CHECKBOX && row.checkId == ID_SHOW_INSTANCES)
                instances = row.visible;
            if (row.kind == LayoutRow::CHECKBOX && row.checkId == ID_SHOW_CG)
                cg = row.visible;
            if (row.kind == LayoutRow::CHECKBOX && row.checkId == ID_SHOW_BOUNDS)
                bounds = row.visible;
            noData = noData || row.value == L"No Data Available";
            density = density || row.kind == LayoutRow::DENSITY;
        }
        EXPECT_EQ(instances, c.instances) << c.name;
        EXPECT_EQ(cg, c.cg) << c.name;
        EXPECT_TRUE(bounds) << c.name;
        EXPECT_EQ(noData, c.noData) << c.name;
        EXPECT_EQ(density, !c.noData) << c.name;
        EXPECT_EQ(layout.facts.physical, !c.noData) << c.name;
    }
    const AnalysisLayout mesh = buildLayout(d.document, sectionsFor(d, d.mesh), d.mesh);
    EXPECT_EQ(mesh.name, L"Mesh");
    // Titles, then the mesh's Unit row stays beside "No Data Available".
    std::vector<std::wstring> texts;
    for (const LayoutRow& row : mesh.rows)
        texts.push_back(row.label + row.value);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L" DIMENSIONS", L"Length: 10.00 mm", L"Width: 10.00 mm",
                                                L"Depth: 0.00 mm", L"Show Bounds", L" BOM",
                                                L"Number of instances : 1", L"Show Instances", L" ATTRIBUTES",
                                                L"Unit : mm", L"No Data Available", L"Show CG Point"}));
}

TEST(AnalysisDensity, TypedDensitiesAndTheirMass)
{
    AnalysisDoc d;
    const AnalysisLayout part = buildLayout(d.document, sectionsFor(d, d.part), d.part);
    const AnalysisLayout cube = buildLayout(d.document, sectionsFor(d, d.cube), d.cube);
    const struct {
        const char* locale;
        const AnalysisLayout& layout;
        const wchar_t* typed;
        const wchar_t* mass; // nullptr: refused
    } cases[] = {
        {"en_US.UTF-8", part, L"7850", L"~7.8500 Kg"},
        {"en_US.UTF-8", part, L"1000", L"~1.0000 Kg"},
        {"en_US.UTF-8", part, L"0.5e3", L"~0.5000 Kg"},
        // 56 mg from the stored volume, not from a rounded text.
        {"en_US.UTF-8", part, L"0.056", L"~56.0000 mg"},
        {"en_US.UTF-8", part, L"1,5", nullptr},
        {"en_US.UTF-8", part, L"", nullptr},
        {"en_US.UTF-8", part, L".", nullptr},
        {"en_US.UTF-8", part, L"78a", nullptr},
        {"de_DE.UTF-8", part, L"1,5", L"~1.5000 g"},
        {"de_DE.UTF-8", part, L"7850,0", L"~7.8500 Kg"},
        {"de_DE.UTF-8", part, L"0.5e3", L"~0.5000 Kg"},
        {"de_DE.UTF-8", part, L"1,5x", nullptr},
        // The mass unit is this fill's: the cube's mass is in grams.
        {"en_US.UTF-8", cube, L"10000", L"~0.01000 g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.locale << " " << std::string(c.typed, c.typed + std::wcslen(c.typed)));
        setenv("LC_ALL", c.locale, 1);
        const DensityMass m = massForDensity(c.layout, c.typed);
        if (c.mass) {
            EXPECT_EQ(m.mass.value_or(L"-"), c.mass);
            EXPECT_TRUE(m.refusal.empty());
        } else {
            EXPECT_FALSE(m.mass);
            EXPECT_FALSE(m.refusal.empty());
        }
    }
    setenv("LC_ALL", "en_US.UTF-8", 1);
    // No volume or mass row: nothing to recompute, nothing refused.
    const AnalysisLayout mesh = buildLayout(d.document, sectionsFor(d, d.mesh), d.mesh);
    EXPECT_FALSE(massForDensity(mesh, L"7850").mass);
    EXPECT_TRUE(massForDensity(mesh, L"7850").refusal.empty());
}

} // namespace
} // namespace bvxanalysis
