// strtabgen: turns a module's res/strings.tsv into a C++ source that embeds the table under the
// exported C function "bvx_string_table" (read by bvxsys::loadString in src/platform).
//
//   strtabgen <strings.tsv> <output.cpp>
//
// Input: UTF-8 text, one record per line, fields separated by tabs. The first line that is not
// empty names the columns: "id" first, then any of de, en, fr, ja, ko, zh. Each further line is
// a decimal string id and its texts; an empty or missing field means no text in that language.
// Escapes in texts: \t \n \r \\. Empty lines and lines starting with '#' are skipped.
// Any fault (bad UTF-8, unknown column, bad id, duplicate id, unknown escape, too many fields)
// stops the build with "file:line: message".
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Language {
    const char* code;
    unsigned int id;
};
// Slot order of the generated table.
constexpr Language kLanguages[6] = {
    {"de", 1031}, {"en", 1033}, {"fr", 1036}, {"ja", 1041}, {"ko", 1042}, {"zh", 2052},
};

std::string g_input;

[[noreturn]] void fail(std::size_t line, const std::string& msg)
{
    std::cerr << g_input << ":" << line << ": " << msg << "\n";
    std::exit(1);
}

bool validUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int len;
        std::uint32_t cp, min;
        if (b < 0x80) { ++i; continue; }
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; min = 0x10000; }
        else return false;
        if (i + len > s.size())
            return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

std::string unescape(const std::string& s, std::size_t line)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size())
            fail(line, "text ends with a lone backslash");
        switch (s[i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: fail(line, std::string("unknown escape \\") + s[i]);
        }
    }
    return out;
}

// A C string literal with every byte outside printable ASCII as a three-digit octal escape.
std::string literal(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: strtabgen <strings.tsv> <output.cpp>\n";
        return 2;
    }
    g_input = argv[1];
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        fail(0, "cannot be read");
    std::stringstream buf;
    buf << in.rdbuf();
    std::string data = buf.str();
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
        data.erase(0, 3);

    std::vector<int> slotOfColumn;                      // per column after "id"
    std::map<std::uint32_t, std::optional<std::string>[6]> rows; // sorted by id
    bool haveHeader = false;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos <= data.size()) {
        std::size_t nl = data.find('\n', pos);
        if (nl == std::string::npos)
            nl = data.size();
        std::string line = data.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (!validUtf8(line))
            fail(lineNo, "not valid UTF-8");
        const std::vector<std::string> fields = split(line);
        if (!haveHeader) {
            if (fields[0] != "id")
                fail(lineNo, "the header must start with the column \"id\"");
            for (std::size_t c = 1; c < fields.size(); ++c) {
                int slot = -1;
                for (int l = 0; l < 6; ++l)
                    if (fields[c] == kLanguages[l].code)
                        slot = l;
                if (slot < 0)
                    fail(lineNo, "unknown language column \"" + fields[c] + "\"");
                for (int seen : slotOfColumn)
                    if (seen == slot)
                        fail(lineNo, "language column \"" + fields[c] + "\" given twice");
                slotOfColumn.push_back(slot);
            }
            haveHeader = true;
            continue;
        }
        if (fields.size() > slotOfColumn.size() + 1)
            fail(lineNo, "more fields than the header names");
        const std::string& idText = fields[0];
        if (idText.empty() || idText.size() > 10 || idText.find_first_not_of("0123456789") != std::string::npos)
            fail(lineNo, "string id \"" + idText + "\" is not a decimal number");
        const unsigned long long id = std::stoull(idText);
        if (id > 0xFFFFFFFFull)
            fail(lineNo, "string id " + idText + " is out of range");
        if (rows.count(static_cast<std::uint32_t>(id)))
            fail(lineNo, "string id " + idText + " given twice");
        auto& row = rows[static_cast<std::uint32_t>(id)];
        for (std::size_t c = 1; c < fields.size(); ++c) {
            std::string text = unescape(fields[c], lineNo);
            if (!text.empty())
                row[slotOfColumn[c - 1]] = std::move(text);
        }
    }
    if (!haveHeader)
        fail(lineNo, "no header line");

    std::ostringstream out;
    out << "// Generated by strtabgen from " << argv[1] << ". Do not edit.\n"
        << "struct bvx_string_table_entry { unsigned int id; unsigned int reserved; const char* text[6]; };\n"
        << "struct bvx_string_table_t { unsigned int magic; unsigned int version; unsigned int languageCount;\n"
        << "    unsigned int count; const unsigned int* languageIds; const bvx_string_table_entry* entries; };\n"
        << "namespace {\n"
        << "const unsigned int kLanguageIds[6] = {";
    for (int l = 0; l < 6; ++l)
        out << (l ? ", " : "") << kLanguages[l].id;
    out << "};\n"
        << "const bvx_string_table_entry kEntries[] = {\n";
    for (const auto& [id, texts] : rows) {
        out << "    {" << id << "u, 0u, {";
        for (int l = 0; l < 6; ++l)
            out << (l ? ", " : "") << (texts[l] ? literal(*texts[l]) : std::string("nullptr"));
        out << "}},\n";
    }
    if (rows.empty())
        out << "    {0u, 0u, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},\n";
    out << "};\n"
        << "const bvx_string_table_t kTable = {0x53585642u, 1u, 6u, " << rows.size()
        << "u, kLanguageIds, kEntries};\n"
        << "} // namespace\n"
        // Every module exports the same name, so it is a function: a data symbol of one name in
        // several modules reads as a one-definition violation to the address sanitizer.
        << "extern \"C\" __attribute__((visibility(\"default\"), used))\n"
        << "const bvx_string_table_t* bvx_string_table() { return &kTable; }\n";

    const std::string target = argv[2];
    const std::string temp = target + ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o << out.str();
        if (!o.flush()) {
            std::cerr << target << ": cannot be written\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::cerr << target << ": cannot be written\n";
        return 1;
    }
    return 0;
}
