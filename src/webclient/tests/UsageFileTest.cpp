// The usage file's bytes, its "time" rule, and reading it back.
#include "webclient/RestJSON.h"

#include "data/SCAnalytics.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using bvxweb::RestJSON;

std::string bytesOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Clock {
    explicit Clock(std::int64_t t) { RestJSON::setClock([t] { return t; }); }
    ~Clock() { RestJSON::setClock(nullptr); }
};

} // namespace

TEST(UsageFile, BytesAndTheTimeRule)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, std::wstring>> events;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty table", {}, R"({"time":"1700000000"})"},
        {"first save", {{L"area", L"2"}, {L"fileimported-prt", L"1"}},
         R"({"area":"2","fileimported-prt":"1","time":"1700000000"})"},
        {"time kept at export 3", {{L"fileexported-anlt", L"3"}, {L"time", L"1600000000"}},
         R"({"fileexported-anlt":"3","time":"1600000000"})"},
        {"time renewed at export 1", {{L"fileexported-anlt", L"1"}, {L"time", L"1600000000"}},
         R"({"fileexported-anlt":"1","time":"1700000000"})"},
        {"escapes", {{L"a\"b\\c", L"1"}, {L"fileimported-\u00e9t\u00e9", L"2"}},
         R"({"a\"b\\c":"1","fileimported-\u00e9t\u00e9":"2","time":"1700000000"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clock = std::make_unique<Clock>(1700000000);
        auto table = std::make_shared<bvxsg::SCAnalytics>();
        for (const auto& [name, value] : c.events)
            table->pushEvent(name, value);
        const fs::path file = fs::temp_directory_path() / "sub" / "winanalytics.anlt";
        RestJSON::saveAnalyticFile(table, bvxsys::fromUtf8(file.string()));
        EXPECT_EQ(bytesOf(file), c.bytes);
        EXPECT_FALSE(table->eventValue(L"time").empty());   // the table gains "time"

        // Read back on another day: the same pairs in the same order.
        clock = std::make_unique<Clock>(1800000000);
        bvxsg::SCAnalytics back;
        EXPECT_TRUE(RestJSON::loadAnalyticFile(back, bvxsys::fromUtf8(file.string())));
        bvxsg::SCAnalytics::EventMap written;
        for (const auto& [name, value] : RestJSON::getJsonKVMap(c.bytes))
            written.emplace(name, value);
        EXPECT_EQ(back.events(), written);
        fs::remove(file);
    }
}

TEST(UsageFile, EmptyMissingAndDamagedFiles)
{
    const fs::path folder = fs::temp_directory_path();
    const fs::path file = folder / "winanalytics.anlt";
    bvxsg::SCAnalytics table;
    EXPECT_FALSE(RestJSON::loadAnalyticFile(table, bvxsys::fromUtf8(file.string())));   // missing
    std::ofstream(file).flush();
    EXPECT_FALSE(RestJSON::loadAnalyticFile(table, bvxsys::fromUtf8(file.string())));   // zero bytes
    EXPECT_TRUE(fs::exists(file));

    for (const char* damaged : {R"({"area":"2","x":3})", R"({"area":"2")", "[1,2]"}) {
        SCOPED_TRACE(damaged);
        std::ofstream(file) << damaged;
        const Clock clock(42);
        EXPECT_FALSE(RestJSON::loadAnalyticFile(table, bvxsys::fromUtf8(file.string())));
        EXPECT_TRUE(table.events().empty());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(bytesOf(folder / "winanalytics.anlt.damaged-42"), damaged);
        fs::remove(folder / "winanalytics.anlt.damaged-42");
    }
}

TEST(UsageFile, TheReaderTakesObjectsOfStringsOnly)
{
    EXPECT_EQ(RestJSON::getJsonKVMap(std::wstring(LR"({"b":"1","a":"x"})")),
              (RestJSON::Pairs{{L"b", L"1"}, {L"a", L"x"}}));
    EXPECT_TRUE(RestJSON::getJsonKVMap(std::wstring(LR"({"b":1})")).empty());
    EXPECT_TRUE(RestJSON::getJsonKVMap(std::wstring(L"not json")).empty());
}
