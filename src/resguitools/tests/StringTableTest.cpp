// The view tools' texts: every id they use in all six languages, and the two names by which
// the viewing tool finds the program's Home category and View panel equal to the program's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Table = std::map<int, std::vector<std::string>>;  // id -> de en fr ja ko zh

Table readTable(const char* path)
{
    Table table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("id\t", 0) == 0)
            continue;
        std::stringstream fields(line);
        std::string field;
        std::getline(fields, field, '\t');
        const int id = std::stoi(field);
        while (std::getline(fields, field, '\t'))
            table[id].push_back(field);
    }
    return table;
}

// The program shows its ribbon labels without '&' and without the part after a line break.
std::string ribbonLabel(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '&')
            out += c;
    return out.substr(0, out.find("\\n"));
}

TEST(ResGuiToolsStrings, EveryUsedIdHasSixTexts)
{
    const Table table = readTable(BVX_GUITOOLS_TSV);
    const int used[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 112, 113, 114, 115, 116,
                        117, 118, 119, 120, 121, 122, 123, 124, 125, 136, 141, 218, 219, 227, 228,
                        229, 230, 231, 238, 239, 240, 241, 133, 134, 135, 215};
    for (int id : used) {
        auto it = table.find(id);
        ASSERT_NE(it, table.end()) << id;
        ASSERT_EQ(it->second.size(), 6u) << id;
        for (const std::string& text : it->second)
            EXPECT_FALSE(text.empty()) << id;
    }
}

TEST(ResGuiToolsStrings, NamesMatchTheProgramsRibbonInEveryLanguage)
{
    const Table tools = readTable(BVX_GUITOOLS_TSV);
    const Table program = readTable(BVX_PROGRAM_TSV);
    const struct { int tool; int program; } pairs[] = {{104, 274}, {218, 105}};
    for (const auto& p : pairs) {
        ASSERT_EQ(tools.at(p.tool).size(), 6u);
        ASSERT_EQ(program.at(p.program).size(), 6u);
        for (std::size_t language = 0; language < 6; ++language)
            EXPECT_EQ(tools.at(p.tool)[language], ribbonLabel(program.at(p.program)[language]))
                << "string " << p.tool << ", language column " << language;
    }
}

} // namespace
