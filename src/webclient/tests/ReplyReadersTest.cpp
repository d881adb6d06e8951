#include "webclient/Json.h"
#include "webclient/RestJSON.h"
#include "webclient/WebClientUtils.h"
#include "webclient/WebRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace bvxweb;

namespace {

// One file-list object in the reply's member order: Filename, RowKey (quoted), Size, Id
// (bare), Status (quoted), Shared, Views (bare), OrginalFileModifiedTime (bare, last).
std::wstring listObject(const std::wstring& name, const std::wstring& rowKey, const std::wstring& status,
                        const std::wstring& size = L"12.5")
{
    return L"{\"Filename\":\"" + name + L"\",\"RowKey\":\"" + rowKey + L"\",\"Size\":" + size +
           L",\"Id\":7,\"Status\":\"" + status + L"\",\"Shared\":0,\"Views\":3,\"OrginalFileModifiedTime\":1700000000}";
}

std::vector<std::wstring> names(const std::vector<std::shared_ptr<FileData>>& files)
{
    std::vector<std::wstring> out;
    for (const auto& f : files)
        out.push_back(f->fileName);
    return out;
}

} // namespace

TEST(FileList, RecordsAreTakenByNameRowKeyStatusAndFilter)
{
    struct Case {
        const char* what;
        std::wstring reply;
        std::wstring filter;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"two complete objects", L"[" + listObject(L"a.prt", L"r1", L"Done") + L"," + listObject(L"b.stp", L"r2", L"ok") + L"]",
         L"", {L"a.prt", L"b.stp"}},
        {"first lacks its last field",
         L"[{\"Filename\":\"x.prt\",\"RowKey\":\"r0\",\"Size\":1,\"Id\":2,\"Status\":\"ok\",\"Shared\":0,\"Views\":3}," +
             listObject(L"b.stp", L"r2", L"ok") + L"]",
         L"", {L"b.stp"}},
        {"submitted in any case", L"[" + listObject(L"a.prt", L"r1", L"SubMitted") + L"," + listObject(L"c.jt", L"r3", L"submitted ") + L"]",
         L"", {L"c.jt"}},
        {"empty row key", L"[" + listObject(L"a.prt", L"", L"ok") + L"]", L"", {}},
        {"upper-case filter", L"[" + listObject(L"part.prt", L"r1", L"ok") + L"," + listObject(L"gear.stp", L"r2", L"ok") + L"]",
         L"PRT", {L"part.prt"}},
        {"no object at all", L"no braces here", L"", {}},
        {"unclosed object", L"{\"Filename\":\"a.prt\",\"RowKey\":\"r1\"", L"", {}},
    };
    for (const Case& c : cases) {
        Json reply(c.reply);
        std::vector<std::shared_ptr<FileData>> files;
        WebClientUtils::getCompletedList(reply, c.filter, files);
        EXPECT_EQ(names(files), c.expected) << c.what;
        EXPECT_TRUE(reply.text().empty()) << c.what;
    }

    Json reply(L"[" + listObject(L"a.prt", L"r1", L"ok", L"2048.75") + L"," + listObject(L"b.prt", L"r2", L"ok", L"\"big\"") + L"]");
    std::vector<std::shared_ptr<FileData>> files;
    WebClientUtils::getCompletedList(reply, L"", files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->rowKey, L"r1");
    EXPECT_EQ(files[0]->imageName, L"a.prt.png");
    EXPECT_EQ(files[0]->modified, L"1700000000");
    EXPECT_DOUBLE_EQ(files[0]->size, 2048.75);
    EXPECT_DOUBLE_EQ(files[1]->size, 0);
}

TEST(Splitter, EntriesAndElements)
{
    // getValue finds the first token equal to the key, wherever it stands.
    const JsonEntry entry({L"MSG", L"TimeStamp", L"TimeStamp", L"now", L"last"});
    EXPECT_EQ(entry.getValue(L"TimeStamp"), L"TimeStamp");
    EXPECT_EQ(entry.getValue(L"last"), L"");
    EXPECT_EQ(entry.getValue(L"none"), L"");

    const std::wstring text = L"12,\"ab\",{\"k\":1},[1,[2]],[3]x]";
    struct Case {
        std::size_t start;
        std::wstring element;
        std::size_t end;
    } cases[] = {{0, L"12", 2}, {3, L"\"ab\"", 7}, {8, L"{\"k\":1}", 15}, {16, L"[1,[2]]", 23}, {24, L"[3]x]", text.size()},
                 {25, L"3]x]", text.size()}};
    for (const Case& c : cases) {
        std::size_t end = 999;
        EXPECT_EQ(JSON::getArrElem(text, c.start, end).text(), c.element) << c.start;
        EXPECT_EQ(end, c.end) << c.start;
    }
    std::size_t end = 999;
    EXPECT_EQ(JSON::getArrElem(text, text.size(), end).text(), L"");
    EXPECT_EQ(end, 999u);

    const std::wstring object = L"\"Url\":\"https://x/1\",\"N\":3";
    const auto field = JSON::getObjField(object, 0, end);
    EXPECT_EQ(field.first, L"Url");
    EXPECT_EQ(field.second.text(), L"\"https://x/1\"");
    EXPECT_EQ(object[end], L',');
}

TEST(RestReaders, FieldsTextsAndMalformedReplies)
{
    std::wstring first = L"x", last = L"x", id = L"x";
    EXPECT_TRUE(RestJSON::getLoginApiData(L"{\"FName\":\"Ann\",\"LName\":null,\"UserID\":4711.9}", first, last, id));
    EXPECT_EQ(first, L"Ann");
    EXPECT_EQ(last, L"");
    EXPECT_EQ(id, L"4711");
    EXPECT_TRUE(RestJSON::getAdvLoginApiData(L"{\"DbxID\":true,\"DbxEmailID\":[1],\"UID\":-3}", first, last, id));
    EXPECT_EQ(first, L"true");
    EXPECT_EQ(last, L"");
    EXPECT_EQ(id, L"-3");

    // A reply that is not an object is a failed read with empty fields, never an exception.
    for (const wchar_t* bad : {L"", L"{\"FName\":", L"[1,2]", L"\"text\"", L"<html>502</html>", L"{\"UserID\":1e999}"}) {
        first = last = id = L"x";
        EXPECT_FALSE(RestJSON::getLoginApiData(bad, first, last, id)) << std::wstring(bad).size();
        EXPECT_EQ(first + last + id, L"");
    }

    std::wstring link, count, sharer;
    EXPECT_TRUE(RestJSON::getShareApiData(L"{\"Url\":\"https://s/NULLv\",\"FilesShareNum\":NULL2,\"SharedBy\":\"NULL\"}",
                                          link, count, sharer));
    EXPECT_EQ(link, L"https://s/v");
    EXPECT_EQ(count, L"2");
    EXPECT_EQ(sharer, L"");
}

TEST(RestReaders, StorageFolderOfTheClientSettings)
{
    const std::string file = std::string(std::getenv("BVX_TEST_SCRATCH")) + "/info.json";
    std::ofstream(file) << "{ \"personal\": {\"path\": \"/home/ann/My Dropbox\", \"host\": 12, \"is_team\": false} }";
    EXPECT_EQ(RestJSON::getDBXFilePath(std::wstring(file.begin(), file.end())), L"/home/ann/My Dropbox");
    std::ofstream(file) << "{\"business\": {\"path\": \"/b\"}}";
    EXPECT_EQ(RestJSON::getDBXFilePath(std::wstring(file.begin(), file.end())), L"");
    EXPECT_EQ(RestJSON::getDBXFilePath(L"/no/such/info.json"), L"");
}

TEST(StringHelpers, ExtensionsAndEnds)
{
    EXPECT_EQ(String::GetExtensions(L"/m/a.b.c"), (std::vector<std::wstring>{L".c", L".b"}));
    EXPECT_EQ(String::GetExtensions(L"/m/readme"), std::vector<std::wstring>{});
    EXPECT_TRUE(String::isExtPresent({L".prt", L".STP"}, L".stp"));
    EXPECT_FALSE(String::isExtPresent({L".stp"}, L"stp"));
    EXPECT_FALSE(String::isExtPresent({}, L".stp"));
    std::wstring t = L"\"q\"";
    String::eraseEndChars(t);
    EXPECT_EQ(t, L"q");
    t = L"x";
    String::eraseEndChars(t);
    EXPECT_EQ(t, L"");
    String::eraseEndChars(t);
    EXPECT_EQ(t, L"");
}
