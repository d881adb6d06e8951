// CSV fields read by a real spreadsheet: headless LibreOffice (with a profile folder of its own)
// converts a line of fields to a flat OpenDocument sheet, whose cells say which came back as
// numbers and which as text, and with what text.
#include "BomCsv.h"

#include "platform/Process.h"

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

std::vector<Cell> firstRow(const fs::path& fods)
{
    std::vector<Cell> cells;
    pugi::xml_document xml;
    if (!xml.load_file(fods.c_str()))
        return cells;
    const pugi::xpath_node row = xml.select_node("//*[local-name()='table-row']");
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
            break;   // the empty cells after the last field
        for (int k = 0; k < repeat && k < 64; ++k)
            cells.push_back(cell);
    }
    return cells;
}

} // namespace

TEST(BomCsvOffice, NumbersReadAsNumbersAndOnlyFormulasAreGuarded)
{
    bvxsys::ProcessOptions quiet;
    quiet.quiet = true;
    if (bvxsys::Process::run({"soffice", "--version"}, 120000, nullptr, quiet) != 0)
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
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "cells.csv", std::ios::binary) << line;
    // Comma, double quote, UTF-8, from line 1.
    const int converted = bvxsys::Process::run(
        {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + (folder / "profile").string(),
         "--infilter=CSV:44,34,76,1", "--convert-to", "fods", "--outdir", folder.string(),
         (folder / "cells.csv").string()},
        240000, nullptr, quiet);
    ASSERT_EQ(converted, 0);
    const std::vector<Cell> cells = firstRow(folder / "cells.fods");
    ASSERT_EQ(cells.size(), std::size(cases)) << line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].type, cases[i].back.type) << i << ": " << cells[i].value;
        EXPECT_EQ(cells[i].value, cases[i].back.value) << i;
    }
    fs::remove_all(folder);
}
