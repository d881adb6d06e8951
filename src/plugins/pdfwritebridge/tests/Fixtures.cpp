#include "Fixtures.h"

#include "testsupport/CommandOutput.h"

#include <array>
#include <cstdio>

namespace pdf3dtest {

std::string run(const std::string& command)
{
    return bvxtest::commandOutput(command);
}

nlohmann::json qpdfJson(const std::string& pdf)
{
    const std::string text =
        run("qpdf --json=2 --json-stream-data=inline --decode-level=generalized '" + pdf + "' 2>/dev/null");
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.contains("qpdf") || j["qpdf"].size() < 2)
        return nullptr;
    return j["qpdf"][1];
}

std::vector<std::uint8_t> base64(const std::string& text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = value(c);
        if (v < 0)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

const nlohmann::json& resolve(const nlohmann::json& objects, const nlohmann::json& value)
{
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        if (s.size() > 2 && s.compare(s.size() - 2, 2, " R") == 0) {
            const std::string key = "obj:" + s;
            if (objects.contains(key)) {
                const nlohmann::json& o = objects[key];
                return o.contains("value") ? o["value"] : o;
            }
        }
    }
    return value;
}

} // namespace pdf3dtest
