// CSV fields read by a real spreadsheet: headless LibreOffice (with a profile folder of its own)
// converts a line of fields to a flat OpenDocument sheet, whose cells say which came back as
// numbers and which as text, and with what text.
#include "../PartTable.h"
#include "BomCsv.h"

#include "platform/Process.h"

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Cell {
    std::string type;   // "float" or "string"
    std::string value;  // the number, or the shown text
};

// The cells of the sheet's rows, up to the last field of each.
std::vector<std::vector<Cell>> rows(const fs::path& fods)
{
    std::vector<std::vector<Cell>> out;
    pugi::xml_document xml;
    if (!xml.load_file(fods.c_str()))
        return out;
    for (const pugi::xpath_node& row : xml.select_nodes("//*[local-name()='table-row']")) {
        std::vector<Cell> cells;
        for (pugi::xml_node c = row.node().first_child(); c; c = c.next_sibling()) {
            if (std::string(c.name()) != "table:table-cell")
                continue;
            const int repeat = c.attribute("table:number-columns-repeated").as_int(1);
            Cell cell{c.attribute("office:value-type").as_string(), {}};
            if (cell.type == "float")
                cell.value = c.attribute("office:value").as_string();
            else
                for (pugi::xml_node p = c.child("text:p"); p; p = p.next_sibling("text:p"))
                    cell.value += (cell.value.empty() ? "" : "\n") + std::string(p.child_value());
            if (cell.type.empty())
                break; // the empty cells after the last field
            for (int k = 0; k < repeat && k < 64; ++k)
                cells.push_back(cell);
        }
        if (!cells.empty())
            out.push_back(cells);
    }
    return out;
}

std::vector<Cell> firstRow(const fs::path& fods)
{
    const auto all = rows(fods);
    return all.empty() ? std::vector<Cell>() : all.front();
}

bool officeInstalled()
{
    bvxsys::ProcessOptions quiet;
    quiet.quiet = true;
    return bvxsys::Process::run({"soffice", "--version"}, 120000, nullptr, quiet) == 0;
}

// The CSV bytes converted by headless LibreOffice (comma, double quote, UTF-8, from line 1) to
// a flat sheet in folder; its path, empty when the conversion failed.
fs::path convertedSheet(const fs::path& folder, const std::string& csv)
{
    bvxsys::ProcessOptions quiet;
    quiet.quiet = true;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "cells.csv", std::ios::binary) << csv;
    const int converted = bvxsys::Process::run(
        {"soffice", "--headless", "--norestore",
         "-env:UserInstallation=file://" + (folder / "profile").string(), "--infilter=CSV:44,34,76,1",
         "--convert-to", "fods", "--outdir", folder.string(), (folder / "cells.csv").string()},
        240000, nullptr, quiet);
    return converted == 0 ? folder / "cells.fods" : fs::path();
}

} // namespace

TEST(BomCsvOffice, NumbersReadAsNumbersAndOnlyFormulasAreGuarded)
{
    if (!officeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed (tools/deps)";
    struct Case {
        std::wstring text;
        bool quoted;
        Cell back;
    };
    const Case cases[] = {
        {L"3", true, {"float", "3"}},
        {L"-12.5", false, {"float", "-12.5"}},
        {L"-10.00000 mm", true, {"string", "-10.00000 mm"}},
        {L"-0.00000", true, {"float", "0"}},
        {L"-0.00000 mm", true, {"string", "0.00000 mm"}},
        {L"=cmd|' /C calc'!A0", false, {"string", "'=cmd|' /C calc'!A0"}},
        {L"=SUM(1,2)", true, {"string", "'=SUM(1,2)"}},
        {L"-2+3", false, {"string", "'-2+3"}},
        {L"say \"hi\", <b>", false, {"string", "say \"hi\", <b>"}},
        {L"\u30dc\u30eb\u30c8 M8", false, {"string", "\xe3\x83\x9c\xe3\x83\xab\xe3\x83\x88 M8"}},
    };
    std::string line = "\xEF\xBB\xBF";
    for (const Case& c : cases)
        line += (line.size() > 3 ? "," : "") + bvxbomtable::csvField(c.text, c.quoted);
    line += "\r\n";

    const fs::path folder = fs::temp_directory_path() / ("bomcsv_office_" + std::to_string(::getpid()));
    const fs::path sheet = convertedSheet(folder, line);
    ASSERT_FALSE(sheet.empty());
    const std::vector<Cell> cells = firstRow(sheet);
    ASSERT_EQ(cells.size(), std::size(cases)) << line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].type, cases[i].back.type) << i << ": " << cells[i].value;
        EXPECT_EQ(cells[i].value, cases[i].back.value) << i;
    }
    fs::remove_all(folder);
}

TEST(BomCsvOffice, ABillOfMaterialsHasItsHeadingRowFirstAndNumbersUnderTheUnits)
{
    if (!officeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed (tools/deps)";
    ASSERT_TRUE(::dlopen((std::string(BVX_BIN_DIR) + "/plugins/exporter/bomtablewriter.so").c_str(),
                         RTLD_NOW | RTLD_LOCAL));
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Capacitor", root);
    b.addAttribute(part, L"Volume", L"0.0000012 m\u00b3");
    b.addAttribute(part, L"Mass", L"0.009432 Kg");
    b.addAttribute(part, L"Density", L"7860.00000 Kg/m\u00b3");
    const std::string csv = bomtabletest::partTableCsv(b.build());

    const fs::path folder = fs::temp_directory_path() / ("bomcsv_table_" + std::to_string(::getpid()));
    const fs::path sheet = convertedSheet(folder, csv);
    ASSERT_FALSE(sheet.empty());
    const auto table = rows(sheet);
    ASSERT_EQ(table.size(), 2u);
    std::vector<std::string> heading;
    for (const Cell& c : table[0])
        heading.push_back(c.type + ":" + c.value);
    EXPECT_EQ(heading,
              (std::vector<std::string>{"string:Item No.", "string:Part Number", "string:Quantity",
                                        "string:Density (Kg/m\xc2\xb3)", "string:Mass (Kg)",
                                        "string:Volume (m\xc2\xb3)"}));
    std::vector<std::string> values;
    for (const Cell& c : table[1])
        values.push_back(c.type + ":" + c.value);
    EXPECT_EQ(values,
              (std::vector<std::string>{"float:1", "string:Capacitor", "float:1", "float:7860",
                                        "float:0.009432", "float:0.0000012"}));
    fs::remove_all(folder);
}
