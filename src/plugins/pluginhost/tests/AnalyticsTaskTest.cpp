#include "AnalyticsTask.h"
#include "HostTestSupport.h"
#include "UpdateCheck.h"

#include "data/IActionFunctor.h"
#include "data/SCAnalytics.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "platform/Registry.h"
#include "testsupport/FakeApplication.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace bvxhost;
using hosttest::localNoon;

namespace {

struct SetCode : bvxsg::IActionFunctor {
    std::shared_ptr<bvxsg::SCAnalytics> table;
    std::wstring code;
    bool execute(const int&) override
    {
        table->setUsageCode(code);
        return false;
    }
};

std::shared_ptr<bvx::IDocument> documentWithCode(const std::wstring& code)
{
    auto doc = std::make_shared<bvx::IDocument>();
    auto table = std::make_shared<bvxsg::SCAnalytics>();
    auto functor = std::make_shared<SetCode>();
    functor->table = table;
    functor->code = code;
    table->setCodeFunctor(functor);
    table->addEvent(L"fileopened-stp");
    doc->setSchema(bvxsg::SID_ANALYTICS, table);
    return doc;
}

struct Outcome {
    int requests = 0;
    std::wstring path;
    std::wstring installDate;
    bool uploaded = false;
};

// One start-up: the stored install date (nothing for none), the time now, the code and the
// status the service answers.
Outcome startUp(const std::optional<std::wstring>& stored, std::int64_t now, const std::wstring& code, int status)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, true);
    key.deleteValue(L"InstallDate");
    if (stored)
        key.writeText(L"InstallDate", *stored);
    hosttest::FixedClock clock(now);
    Outcome out;
    AnalyticsTask task(documentWithCode(code), L"https://usage.example", L"key-123", [&](const std::wstring&, const std::wstring& path) {
        ++out.requests;
        out.path = path;
        return status;
    });
    task.execute();
    out.uploaded = task.uploaded();
    out.installDate = key.readText(L"InstallDate").value_or(L"");
    return out;
}

std::wstring at(int y, int m, int d)
{
    return std::to_wstring(localNoon(y, m, d));
}

} // namespace

TEST(AnalyticsTask, SendsAtMostEveryFourDaysCountedWithThirtyDayMonths)
{
    const std::int64_t jan3 = localNoon(2027, 1, 3), jan4 = localNoon(2027, 1, 4);
    struct Case {
        const char* what;
        std::optional<std::wstring> stored;
        std::int64_t now;
        const wchar_t* code;
        int status;
        int requests;
        bool rewritten; // InstallDate now holds the time of this start-up
    } cases[] = {
        {"no InstallDate: written, nothing sent", std::nullopt, jan4, L"2B-1S-3D", 200, 0, true},
        {"one character counts as missing", std::wstring(L"7"), jan4, L"2B-1S-3D", 200, 0, true},
        {"three days old", at(2027, 1, 1), jan4, L"2B-1S-3D", 200, 0, false},
        {"four days old", at(2027, 1, 1), localNoon(2027, 1, 5), L"2B-1S-3D", 200, 1, true},
        {"30 Dec to 3 Jan is three", at(2026, 12, 30), jan3, L"2B-1S-3D", 200, 0, false},
        {"30 Dec to 4 Jan is four", at(2026, 12, 30), jan4, L"2B-1S-3D", 200, 1, true},
        {"00-00-0D is not sent", at(2026, 12, 1), jan4, L"00-00-0D", 200, 0, false},
        {"00-00-0d neither", at(2026, 12, 1), jan4, L"00-00-0d", 200, 0, false},
        {"206 is success", at(2026, 12, 1), jan4, L"1B-1D", 206, 1, true},
        {"500 changes nothing", at(2026, 12, 1), jan4, L"1B-1D", 500, 1, false},
        {"no connection changes nothing", at(2026, 12, 1), jan4, L"1B-1D", -1, 1, false},
    };
    for (const Case& c : cases) {
        const Outcome out = startUp(c.stored, c.now, c.code, c.status);
        EXPECT_EQ(out.requests, c.requests) << c.what;
        const bool rewritten = out.installDate == std::to_wstring(c.now);
        EXPECT_EQ(rewritten, c.rewritten) << c.what;
        if (!c.rewritten && c.stored) {
            EXPECT_EQ(out.installDate, *c.stored) << c.what;
        }
        EXPECT_EQ(out.uploaded, c.requests > 0 && (c.status == 200 || c.status == 206)) << c.what;
    }
    const Outcome sent = startUp(at(2026, 12, 1), jan4, L"2B-1S-3D", 200);
    EXPECT_EQ(sent.path, L"/Api/Analytics/desktop/key-123/2B-1S-3D");
}

TEST(AnalyticsTask, CompletionClearsTheCountsOnlyAfterASend)
{
    // The completion reads the application's current document.
    bvxtest::FakeApplication app;
    for (int status : {500, 200}) {
        app.document = documentWithCode(L"1B-1D");
        bvxsys::RegistryKey::open(kWorkspaceKey, true).writeText(L"InstallDate", at(2026, 1, 1));
        hosttest::FixedClock clock(localNoon(2026, 2, 1));
        auto* task = new AnalyticsTask(app.document, L"https://usage.example", L"k", [status](const std::wstring&, const std::wstring&) {
            return status;
        });
        ASSERT_EQ(task->callback, &AnalyticsTask::onDone);
        task->execute();
        task->callback(task, &app); // frees the task
        auto table = std::dynamic_pointer_cast<bvxsg::SCAnalytics>(app.document->getSchema(bvxsg::SID_ANALYTICS));
        EXPECT_EQ(table->events().empty(), status == 200) << status;
    }
    // "noanalytic" = "1" in any case stops the upload; anything else does not.
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, true);
    EXPECT_TRUE(usageUploadWanted());
    for (const auto& [value, wanted] : std::vector<std::pair<std::wstring, bool>>{{L"1", false}, {L"0", true}, {L"true", true}, {L"", true}}) {
        key.writeText(L"noanalytic", value);
        EXPECT_EQ(usageUploadWanted(), wanted) << bvxsys::toUtf8(value);
    }
}

// At start-up the task is made before the usage tool has read the stored counts and installed
// the table's functor: the code is taken when the task runs, and a table that never got its
// functor sends nothing (and so loses no counts).
TEST(AnalyticsTask, TheCodeIsTakenWhenTheTaskRunsNotWhenItIsMade)
{
    bvxtest::FakeApplication app;
    for (const bool usageToolStarts : {true, false}) {
        SCOPED_TRACE(usageToolStarts ? "usage tool starts" : "no usage tool");
        app.document = std::make_shared<bvx::IDocument>();
        auto table = std::make_shared<bvxsg::SCAnalytics>();
        app.document->setSchema(bvxsg::SID_ANALYTICS, table);
        bvxsys::RegistryKey::open(kWorkspaceKey, true).writeText(L"InstallDate", at(2026, 1, 1));
        hosttest::FixedClock clock(localNoon(2026, 2, 1));
        std::vector<std::wstring> sent;
        auto* task = new AnalyticsTask(app.document, L"https://usage.example", L"k",
                                       [&sent](const std::wstring&, const std::wstring& path) {
                                           sent.push_back(path);
                                           return 200;
                                       });
        // The usage tool reads the stored counts after the task was made.
        table->pushEvent(L"fileimported-stp", L"3");
        if (usageToolStarts) {
            auto functor = std::make_shared<SetCode>();
            functor->table = table;
            functor->code = L"3H-00-00-31D";
            table->setCodeFunctor(functor);
        }
        task->execute();
        task->callback(task, &app);
        if (usageToolStarts) {
            EXPECT_EQ(sent, std::vector<std::wstring>{L"/Api/Analytics/desktop/k/3H-00-00-31D"});
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(table->eventValue(L"fileimported-stp"), L"3"); // nothing cleared
        }
    }
}
