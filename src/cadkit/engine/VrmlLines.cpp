#include "cadkit/engine/VrmlLines.h"

#include <cctype>
#include <cstdlib>

namespace bvxcad::engine {

std::string breakLongVrmlLines(std::string_view text, std::size_t limit)
{
    std::string out;
    out.reserve(text.size() + text.size() / (limit ? limit : 1) + 1);
    std::size_t column = 0;                  // characters since the last line end written
    std::size_t breakAt = std::string::npos; // in out: the last white space outside strings on this line
    bool inString = false, escaped = false, inComment = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            out += c;
            column = 0;
            breakAt = std::string::npos;
            inComment = false; // a comment ends with its line; a string may go on
            continue;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (!inComment) {
            if (c == '"')
                inString = true;
            else if (c == '#')
                inComment = true;
            else if (c == ' ' || c == '\t' || c == ',')
                breakAt = out.size();
        }
        out += c;
        ++column;
        if (column > limit && breakAt != std::string::npos) {
            // The white space (or comma, white space to VRML) becomes the line end: the rest of
            // the line starts over.
            if (out[breakAt] == ',')
                out.insert(breakAt + 1, 1, '\n');
            else
                out[breakAt] = '\n';
            const std::size_t start = out[breakAt] == '\n' ? breakAt + 1 : breakAt + 2;
            column = out.size() - start;
            breakAt = std::string::npos;
        }
    }
    return out;
}

namespace {

bool wordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.';
}

} // namespace

void clampVrmlMaterials(std::string& text)
{
    static const std::string kNode = "Material";
    bool inString = false, escaped = false, inComment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inComment) {
            inComment = c != '\n' && c != '\r';
            continue;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c == '#') {
            inComment = true;
            continue;
        }
        if (text.compare(i, kNode.size(), kNode) != 0 || (i > 0 && wordChar(text[i - 1])) ||
            (i + kNode.size() < text.size() && wordChar(text[i + kNode.size()])))
            continue;
        std::size_t j = i + kNode.size();
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j])))
            ++j;
        if (j >= text.size() || text[j] != '{')
            continue;
        // The node's body holds field names and numbers only; each number out of 0..1 is replaced.
        for (++j; j < text.size() && text[j] != '}';) {
            if (text[j] == '#') {
                while (j < text.size() && text[j] != '\n')
                    ++j;
                continue;
            }
            if (!wordChar(text[j])) {
                ++j;
                continue;
            }
            std::size_t end = j;
            while (end < text.size() && wordChar(text[end]))
                ++end;
            const std::string token = text.substr(j, end - j);
            char* stop = nullptr;
            const double v = std::strtod(token.c_str(), &stop);
            if (stop && *stop == '\0' && !token.empty() && (v > 1 || v < 0)) {
                const char* in = v > 1 ? "1" : "0";
                text.replace(j, end - j, in);
                end = j + 1;
            }
            j = end;
        }
        i = j;
    }
}

} // namespace bvxcad::engine
