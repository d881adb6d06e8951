// The bill-of-materials tables: CSV bytes on a small assembly, the quoting and formula rules,
// the PDF layout, a PDF read back by qpdf and pdftotext, and the writer's choices.
#include "BomCsv.h"
#include "BomPdf.h"
#include "BomTableWriter.h"
#include "PartTable.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/BBox.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "framework/Preferences.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The plug-in's texts come from its module, found among the loaded ones by its file name.
const bool kModuleLoaded = [] {
    return ::dlopen((std::string(BVX_BIN_DIR) + "/plugins/exporter/bomtablewriter.so").c_str(),
                    RTLD_NOW | RTLD_LOCAL) != nullptr;
}();

using bvxbomtable::csvField;
namespace fs = std::filesystem;

// A fresh folder of the running test's own in the test's temporary folder.
fs::path testFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::path(::testing::TempDir()) /
                            (std::string("bomtable_") + info->test_suite_name() + "_" + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Root with a sub-assembly "Frame" (two "Bolt" instances) and a part "=Cover, large".
struct Assembly {
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::IDocument> doc = std::make_shared<bvx::IDocument>();
    Assembly()
    {
        bvxtest::DocumentBuilder b;
        const int root = b.addNode(L"Root");
        const int frame = b.addNode(L"Frame", root);
        const int bolt1 = b.addNode(L"Bolt", frame);
        const int bolt2 = b.addNode(L"Bolt", frame);
        b.setInstance(bolt1, 7, 7);
        b.setInstance(bolt2, 8, 7);
        const int cover = b.addNode(L"=Cover, large", root);
        b.setBox(cover, {0, 0, 0}, {0.1f, 0.02f, 0.0000005f});   // flat: no dimension
        b.addNode(L"\u6b6f\u8eca", root);   // a Japanese part name
        b.setBox(bolt1, {0, 0, 0}, {0.01f, 0.01f, 0.05f});
        b.addAttribute(bolt1, L"Material", L"Steel");
        b.addAttribute(bolt1, L"Mass", L"0.1");
        b.addAttribute(cover, L"Mass", L"2.5");
        td = b.build();
        td.topo->nodePeers.addChild(bolt1, bolt2);
        td.topo->nodePeers.addChild(bolt2, bolt1);
        td.info->infoValue1 = 1;
        td.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
        for (const auto& [id, schema] : td.schemas)
            doc->setSchema(id, schema);
        doc->setSchema(bvxsg::SID_ANALYTICS, std::make_shared<bvxsg::SCAnalytics>());
    }
    std::shared_ptr<bvxsg::SCBom> bom(int strategy, bool attributes)
    {
        auto bom = std::make_shared<bvxsg::SCBom>(td.topo);
        bom->strategy = strategy;
        bom->withAttributes = attributes ? 1 : 0;
        bvxsgutils::BOMUtils::createBOM(td.topo, bom, td.info->rootNode);
        return bom;
    }
    std::string csv(int strategy, bool attributes)
    {
        const auto b = bom(strategy, attributes);
        bvxbomtable::CsvInput in;
        in.bom = b.get();
        in.topology = td.topo;
        in.attributes = td.attributes.get();
        in.text = bvxbomtable::tableText;
        return bvxbomtable::bomCsv(in);
    }
};

std::string run(const std::string& command)
{
    return bvxtest::commandOutput(command);
}

} // namespace

TEST(BomCsv, FieldsQuotedWhereNeededAndFormulasDefused)
{
    struct Case {
        std::wstring text;
        bool quoted;
        std::string field;
    };
    const Case cases[] = {
        {L"Bolt M8", false, "Bolt M8"},       {L"a,b", false, "\"a,b\""},
        {L"say \"hi\"", false, "\"say \"\"hi\"\"\""}, {L"two\nlines", false, "\"two\nlines\""},
        {L"=SUM(A1)", false, "'=SUM(A1)"},    {L"@cmd", false, "'@cmd"},
        {L"-12.5", false, "-12.5"},           {L"+3", false, "+3"},
        {L"-rf", true, "\"'-rf\""},           {L"3", true, "\"3\""},
        {L"Gr\u00fc\u00dfe", false, "Gr\xc3\xbc\xc3\x9f" "e"},
        // Numbers with a unit are no formula; a zero loses its minus sign.
        {L"-10.00000 mm", true, "\"-10.00000 mm\""}, {L"-2.5e-3", false, "-2.5e-3"},
        {L"-0.00000 mm", true, "\"0.00000 mm\""},    {L"-0.00", false, "0.00"},
        {L"-0.5 kg", true, "\"-0.5 kg\""},           {L"-2+3", false, "'-2+3"},
        {L"-10 mm)", false, "'-10 mm)"},               {L"=cmd|' /C calc'!A0", false, "'=cmd|' /C calc'!A0"},
        {L"\tx", false, "'\tx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvField(c.text, c.quoted), c.field) << c.field;
}

TEST(BomCsv, PartLevelAndStructureTables)
{
    ASSERT_TRUE(kModuleLoaded);
    Assembly a;
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(
        a.csv(bvxsg::PART, false),
        bom +
            "\"Item No.\",\"Part Number\",\"Quantity\""
            "\r\n\"1\",Bolt,\"2\"\r\n\"2\",\"'=Cover, large\",\"1\"\r\n\"3\",\xe6\xad\xaf\xe8\xbb\x8a,\"1\"");
    // Assembly structure: level columns as fields of their own, the name in column 2 + level.
    const std::string structure = a.csv(bvxsg::PRODUCTSTRUCT, false);
    EXPECT_NE(structure.find("\"Item No.\",\"Part Number\",\"\",\"Quantity\""), std::string::npos) << structure;
    EXPECT_NE(structure.find("\r\n\"1\",Frame,\"\",\"1\""), std::string::npos) << structure;
    EXPECT_NE(structure.find("\r\n\"2\",\"\",Bolt,\"1\""), std::string::npos) << structure;
    // Attribute columns in the order of their names; a missing one stays empty, numbers bare.
    const std::string attributes = a.csv(bvxsg::PART, true);
    EXPECT_NE(attributes.find("\"Quantity\",\"Mass\",\"Material\""), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("Bolt,\"2\",0.1,\"Steel\""), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("large\",\"1\",2.5,\"\""), std::string::npos) << attributes;
}

// Two parts whose attributes come in different orders (a STEP import, a reopened file): one
// heading row with the units, plain numbers below it.
TEST(BomCsv, QuantitiesArePlainNumbersUnderTheirUnits)
{
    ASSERT_TRUE(kModuleLoaded);
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> step = {
        {L"Unit", L"Millimeters"},
        {L"Mass", L"0.000056 Kg"},
        {L"Area", L"100.00000 mm\u00b2"},
        {L"Volume", L"767.20130 mm\u00b3"},
        {L"Density", L"7860.00000 Kg/m\u00b3"},
        {L"Gravity Center : X", L"-1e-7 mm"},
        {L"Gravity Center : Y", L"2.00000 mm"},
        {L"Note", L"12 pcs"}};
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> reopened = {
        {L"Volume", L"N/A"},       {L"Note", L"3 m"},         {L"Gravity Center : Y", L"4.00000 mm"},
        {L"Unit", L"Millimeters"}, {L"Density", L"N/A"},      {L"Gravity Center : X", L"5.00000 mm"},
        {L"Mass", L"N/A"},         {L"Area", L"1.5 mm\u00b2"}};
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Root");
    const int first = b.addNode(L"First", root);
    const int second = b.addNode(L"Second", root);
    for (const auto& [name, value] : step)
        b.addAttribute(first, name, value);
    for (const auto& [name, value] : reopened)
        b.addAttribute(second, name, value);
    const std::string csv = bomtabletest::partTableCsv(b.build());
    // The heading row first; a column of numbers in two units ("Note") stays text.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "\xEF\xBB\xBF\"Item No.\",\"Part Number\",\"Quantity\",\"Area (mm\xc2\xb2)\",\"Density "
              "(Kg/m\xc2\xb3)\","
              "\"Gravity Center : X (mm)\",\"Gravity Center : Y (mm)\",\"Mass "
              "(Kg)\",\"Note\",\"Unit\",\"Volume (mm\xc2\xb3)\"");
    EXPECT_NE(
        csv.find(
            "\r\n\"1\",First,\"1\",100.00000,7860.00000,-1e-7,2.00000,0.000056,\"12 pcs\",\"Millimeters\","
            "767.20130"),
        std::string::npos)
        << csv;
    EXPECT_NE(
        csv.find(
            "\r\n\"2\",Second,\"1\",1.5,\"N/A\",5.00000,4.00000,\"N/A\",\"3 m\",\"Millimeters\",\"N/A\""),
        std::string::npos)
        << csv;
}

TEST(BomPdf, Layout)
{
    using namespace bvxbomtable::pdflayout;
    EXPECT_EQ(rowsPerPage(841), 8);
    int page = -1;
    EXPECT_FLOAT_EQ(rowTextY(1, 841, page), 751);
    EXPECT_EQ(page, 0);
    EXPECT_FLOAT_EQ(rowTextY(8, 841, page), 51);
    EXPECT_FLOAT_EQ(rowTextY(9, 841, page), 751);
    EXPECT_EQ(page, 1);
    const std::wstring name(65, L'x');
    const auto lines = wrap(name, 30);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].size(), 5u);
    EXPECT_EQ(wrap(L"\u90e8\u54c1", 30).size(), 1u);
    bvxsg::BBox box;
    box.valid = true;
    box.max = bvxmath::Tuple<float, 3>(0.1f, 0.02f, 0.03f);
    EXPECT_EQ(dimensionText(box, 1000.0f), L"100.00 x 20.00 x 30.00");
    box.max = bvxmath::Tuple<float, 3>(0.1f, 0.02f, 0.0000005f);
    EXPECT_EQ(dimensionText(box, 1000.0f), L"");
}

TEST(BomTableWriter, ChoicesAndAPdfThatReadsBack)
{
    Assembly a;
    bvxbomtable::BOMTableWriter writer;
    for (const wchar_t* yes : {L"/a.CSV", L"/a.BomPdf"})
        EXPECT_TRUE(writer.canExport(yes)) << yes;
    for (const wchar_t* no : {L"/a.pdf", L"/a.txt"})
        EXPECT_FALSE(writer.canExport(no)) << no;

    const fs::path folder = testFolder();
    // No table in the document: built for this save with the options, not kept.
    auto options = std::make_shared<bvx::Preferences>();
    options->add(std::make_shared<bvxsg::Value<int, 3>>(L"bom_strategy", bvxsg::TOP), nullptr);
    const fs::path csv = folder / "choices.csv";
    ASSERT_EQ(writer.save(csv.wstring().c_str(), a.doc, options, nullptr), 0);
    EXPECT_FALSE(a.doc->getSchema(bvxsg::SCBom::BOM));
    std::stringstream text;
    text << std::ifstream(csv).rdbuf();
    // The top level's entries: the sub-assembly, not the bolts inside it.
    EXPECT_NE(text.str().find("\r\n\"1\",Frame,"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find(",Bolt,"), std::string::npos) << text.str();

    // A ".csv" target writes CSV even with the PDF flag of the document's table set.
    auto own = a.bom(bvxsg::PART, false);
    own->pdfOutput = 1;
    a.doc->setSchema(bvxsg::SCBom::BOM, own);
    ASSERT_EQ(writer.save(csv.wstring().c_str(), a.doc, nullptr, nullptr), 0);
    EXPECT_FALSE(fs::exists(folder / "choices.pdf"));

    // ".bompdf" writes "<name>.pdf".
    a.td.topo->nodes.getValue(1);
    ASSERT_EQ(writer.save((folder / "choices.bompdf").wstring().c_str(), a.doc, nullptr, nullptr), 0);
    const fs::path pdf = folder / "choices.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    std::system(("pdftoppm -r 60 -png -singlefile '" + pdf.string() + "' '" + std::string(BVX_TEST_BIN_DIR) +
                 "/bomtable_page' 2>/dev/null").c_str());
    // Two events counted: the two CSV saves and the PDF.
    const auto usage = bvx::schema<bvxsg::SCAnalytics>(a.doc);
    EXPECT_EQ(usage->eventValue(L"fileexported-bom"), L"3");

    // Not an assembly: nothing written, nothing counted.
    a.td.info->infoValue1 = 0;
    a.td.topo->nodeTree.setValue(0, {});
    EXPECT_EQ(writer.save((folder / "not_assembly.csv").wstring().c_str(), a.doc, nullptr, nullptr), -1);
    EXPECT_FALSE(fs::exists(folder / "not_assembly.csv"));
    EXPECT_EQ(usage->eventValue(L"fileexported-bom"), L"3");

    // The PDF reads back in qpdf and pdftotext (checked last: without the tools the test is
    // reported as skipped, the checks above still made).
    if (std::system("command -v qpdf >/dev/null && command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "qpdf or pdftotext missing (tools/deps installs them)";
    EXPECT_NE(run("qpdf --check '" + pdf.string() + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    const std::string words = run("pdftotext '" + pdf.string() + "' - 2>&1");
    for (const char* w : {"Item No.", "Part Number", "millimeters", "Bolt", "=Cover, large", "-",
                          "\xe6\xad\xaf\xe8\xbb\x8a"})
        EXPECT_NE(words.find(w), std::string::npos) << w << "\n" << words;
}
