#include "webclient/RestJSON.h"

#include "data/SCAnalytics.h"
#include "platform/DataFolder.h"
#include "platform/TextCodec.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace bvxweb {

namespace {

namespace fs = std::filesystem;

std::mutex g_clockMutex;
std::function<std::int64_t()> g_clock;

void appendEscaped(std::string& out, const std::wstring& text)
{
    out.push_back('"');
    char buffer[8];
    auto unit = [&](unsigned int u) {
        std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
        out += buffer;
    };
    for (const wchar_t wc : text) {
        const auto c = static_cast<std::uint32_t>(wc);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || (c >= 0x7f && c <= 0xffff)) {
                unit(c);
            } else if (c > 0xffff && c <= 0x10ffff) {
                const std::uint32_t v = c - 0x10000;
                unit(0xd800 + (v >> 10));
                unit(0xdc00 + (v & 0x3ff));
            } else if (c > 0x10ffff) {
                unit(0xfffd);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

} // namespace

void RestJSON::setClock(std::function<std::int64_t()> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

std::int64_t RestJSON::now()
{
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_clock)
            return g_clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {

// The pairs of an object of string members; false for any other text.
bool readObject(const std::string& utf8, RestJSON::Pairs& pairs)
{
    const nlohmann::ordered_json value = nlohmann::ordered_json::parse(utf8, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return false;
    for (const auto& member : value.items()) {
        if (!member.value().is_string())
            return false;
        pairs.emplace_back(bvxsys::fromUtf8(member.key()), bvxsys::fromUtf8(member.value().get<std::string>()));
    }
    return true;
}

} // namespace

namespace {

std::wstring fieldText(const nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end())
        return {};
    if (it->is_string())
        return bvxsys::fromUtf8(it->get<std::string>());
    if (it->is_boolean())
        return it->get<bool>() ? L"true" : L"false";
    if (it->is_number_unsigned())
        return std::to_wstring(it->get<unsigned long long>());
    if (it->is_number_integer())
        return std::to_wstring(it->get<long long>());
    if (it->is_number_float()) {
        const double v = std::trunc(it->get<double>());
        if (!std::isfinite(v) || std::fabs(v) > 9.0e18)
            return {};
        return std::to_wstring(static_cast<long long>(v));
    }
    return {};
}

// The fields names of the reply in order into out; false (and empty texts) when it is no object.
bool readFields(const std::wstring& reply, std::initializer_list<std::pair<const char*, std::wstring*>> fields)
{
    const nlohmann::json value = nlohmann::json::parse(bvxsys::toUtf8(reply), nullptr, false);
    const bool ok = !value.is_discarded() && value.is_object();
    for (const auto& [name, out] : fields)
        *out = ok ? fieldText(value, name) : std::wstring();
    return ok;
}

} // namespace

bool RestJSON::getLoginApiData(const std::wstring& reply, std::wstring& firstName, std::wstring& lastName,
                               std::wstring& userId)
{
    return readFields(reply, {{"FName", &firstName}, {"LName", &lastName}, {"UserID", &userId}});
}

bool RestJSON::getAdvLoginApiData(const std::wstring& reply, std::wstring& storageId, std::wstring& storageEmail,
                                  std::wstring& userId)
{
    return readFields(reply, {{"DbxID", &storageId}, {"DbxEmailID", &storageEmail}, {"UID", &userId}});
}

bool RestJSON::getShareApiData(const std::wstring& reply, std::wstring& link, std::wstring& shareCount,
                               std::wstring& sharer)
{
    return readFields(withoutNull(reply), {{"Url", &link}, {"FilesShareNum", &shareCount}, {"SharedBy", &sharer}});
}

std::wstring RestJSON::withoutNull(std::wstring text)
{
    for (std::size_t at = text.find(L"NULL"); at != std::wstring::npos; at = text.find(L"NULL", at))
        text.erase(at, 4);
    return text;
}

std::wstring RestJSON::getDBXFilePath(const std::wstring& infoJsonPath)
{
    std::ifstream in(bvxsys::toUtf8(infoJsonPath), std::ios::binary);
    if (!in)
        return {};
    const nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return {};
    const auto personal = value.find("personal");
    if (personal == value.end() || !personal->is_object())
        return {};
    return fieldText(*personal, "path");
}

RestJSON::Pairs RestJSON::getJsonKVMap(const std::string& utf8)
{
    Pairs pairs;
    if (!readObject(utf8, pairs))
        pairs.clear();
    return pairs;
}

RestJSON::Pairs RestJSON::getJsonKVMap(const std::wstring& text)
{
    return getJsonKVMap(bvxsys::toUtf8(text));
}

std::string RestJSON::analyticFileText(bvxsg::SCAnalytics& analytics, std::int64_t now)
{
    const std::wstring nowText = std::to_wstring(now);
    const bvxsg::SCAnalytics::EventMap events = analytics.events();
    const bool hasTime = events.count(L"time") != 0;
    const auto exported = events.find(L"fileexported-anlt");
    const bool renew = exported != events.end() && eventCount(exported->second) == 1;
    std::string out = "{";
    bool first = true;
    auto member = [&](const std::wstring& name, const std::wstring& value) {
        if (!first)
            out.push_back(',');
        first = false;
        appendEscaped(out, name);
        out.push_back(':');
        appendEscaped(out, value);
    };
    for (const auto& [name, value] : events)
        member(name, name == L"time" && renew ? nowText : value);
    if (!hasTime) {
        member(L"time", nowText);
        analytics.pushEvent(L"time", nowText);
    }
    out.push_back('}');
    return out;
}

void RestJSON::saveAnalyticFile(const std::shared_ptr<bvxsg::SCAnalytics>& analytics, const std::wstring& path)
{
    if (!analytics || path.empty())
        return;
    const std::string text = analyticFileText(*analytics, now());
    const fs::path target(bvxsys::toUtf8(path));
    std::error_code ec;
    if (target.has_parent_path() && !fs::is_directory(target.parent_path(), ec)) {
        // A folder of the user's own data: private to the user.
        fs::create_directories(target.parent_path(), ec);
        fs::permissions(target.parent_path(), fs::perms::owner_all, ec);
    }
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0)
        ::unlink(temporary.c_str());
}

bool RestJSON::loadAnalyticFile(bvxsg::SCAnalytics& analytics, const std::wstring& path)
{
    const std::string file = bvxsys::toUtf8(path);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string text, line;
    while (std::getline(in, line))
        text += line;
    in.close();
    if (text.empty())
        return false;
    Pairs pairs;
    if (!readObject(text, pairs)) {
        // Set aside, not overwritten unseen by the next save.
        const std::string aside = file + ".damaged-" + std::to_string(now());
        std::rename(file.c_str(), aside.c_str());
        return false;
    }
    for (const auto& [name, value] : pairs)
        analytics.pushEvent(name, value);
    return !pairs.empty();
}

long eventCount(const std::wstring& text)
{
    long n = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        n = n * 10 + (c - L'0');
        if (n > 1000000000L)
            break;
    }
    return n;
}

std::wstring usageFilePath()
{
    return bvxsys::fromUtf8(bvxsys::userDataFolder() + "/winanalytics.anlt");
}

} // namespace bvxweb
