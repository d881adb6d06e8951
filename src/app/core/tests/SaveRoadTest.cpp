// Saving: the new path only after a successful export, failures as failures.
#include "AppTestSupport.h"

#include "app/core/BvxsDoc.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace apptest;

// One document goes through three failing saves and then a good one. The order matters: the path
// has to survive the failures before the last save may change it, and a reason given by one
// failure must not show up in the next.
TEST(SaveRoad, TheDocumentTakesTheNewPathOnlyWhenTheExportSucceeded)
{
    Started s({"importer/app_imp_a", "exporter/app_exp_a"});
    ASSERT_TRUE(s.waitForFilters());
    const std::wstring model = writeFile("m.fxa", "");
    ASSERT_EQ(s.openAndWait(model), 2);
    BvxsDoc& doc = s.app->document();
    // Saving goes on after OnSaveDocument returns, so the checks wait until the save state is back
    // at 0 and file commands are allowed again.
    auto saved = [&] { return *doc.GetSaveState() == 0 && s.app->OnUpdateFileCommand(); };

    doc.OnSaveDocument(writeFile("fail.fxo", "").c_str());
    ASSERT_TRUE(pumpUntil(*s.app, saved));
    EXPECT_EQ(doc.GetPathName(), model);
    // rfind with position 0 can match only at the start, so this tests a prefix. The slash makes
    // the message go on with an absolute path.
    EXPECT_EQ(s.window->texts.back().rfind(L"Failed to save /", 0), 0u);

    // An exporter that says why: the reason follows; the next failure has none of its own.
    doc.OnSaveDocument(writeFile("fail-full.fxo", "").c_str());
    ASSERT_TRUE(pumpUntil(*s.app, saved));
    const std::wstring full = s.window->texts.back();
    EXPECT_EQ(full.rfind(L"Failed to save /", 0), 0u);
    // The expected ending has 18 characters. The min keeps a shorter text from wrapping the
    // subtraction, which would make substr throw instead of failing the check with the text shown.
    EXPECT_EQ(full.substr(full.size() - std::min<std::size_t>(full.size(), 18)), L": the disk is full") << full;

    // No exporter takes the target: a failure, never "no changes".
    doc.OnSaveDocument(writeFile("m.unknown", "").c_str());
    ASSERT_TRUE(pumpUntil(*s.app, saved));
    EXPECT_EQ(doc.GetPathName(), model);
    EXPECT_EQ(s.window->texts.back().rfind(L"Failed to save /", 0), 0u);
    EXPECT_EQ(s.window->texts.back().find(L"disk is full"), std::wstring::npos);

    const std::wstring target = writeFile("good.fxo", "");
    doc.OnSaveDocument(target.c_str());
    ASSERT_TRUE(pumpUntil(*s.app, saved));
    EXPECT_EQ(doc.GetPathName(), target);
    EXPECT_NE(s.window->texts.back().find(L"good.fxo saved"), std::wstring::npos);
    // Counted over the four saves together: a failed save that also sent it would push the total
    // past one.
    EXPECT_EQ(s.view.count(16), 1);
    EXPECT_FALSE(s.app->GetAnalytics()->eventValue(L"fileexported-fxo").empty());
}

TEST(SaveRoad, AModelWithEveryNodeHiddenSaysSoAndWritesNothing)
{
    Started s({"importer/app_imp_a", "exporter/app_exp_a"});
    ASSERT_TRUE(s.waitForFilters());
    const std::wstring model = writeFile("m.fxa", "");
    ASSERT_EQ(s.openAndWait(model), 2);
    BvxsDoc& doc = s.app->document();
    auto saved = [&] { return *doc.GetSaveState() == 0 && s.app->OnUpdateFileCommand(); };
    auto runtime = std::make_shared<bvxsg::SCSceneRT>();
    // Three nodes, none visible. The test keeps its pointer to this table, so setting entry 1
    // later reaches the document without another setSchema.
    runtime->visibility.nodeVisible.assign(3, false);
    doc.setSchema(bvxsg::SID_SCENE_RT, runtime);

    const std::wstring target = writeFile("hidden.fxo", "");
    doc.OnSaveDocument(target.c_str());
    ASSERT_TRUE(pumpUntil(*s.app, saved));
    EXPECT_EQ(doc.GetPathName(), model);
    // back() on an empty vector is undefined, so the test has to stop here if no text came.
    ASSERT_FALSE(s.window->texts.empty());
    EXPECT_EQ(s.window->texts.back(), L"Nothing is shown to export.");

    // One node shown again: the export runs.
    runtime->visibility.nodeVisible[1] = true;
    doc.OnSaveDocument(target.c_str());
    ASSERT_TRUE(pumpUntil(*s.app, saved));
    EXPECT_EQ(doc.GetPathName(), target);
    EXPECT_NE(s.window->texts.back().find(L"hidden.fxo saved"), std::wstring::npos);
}

TEST(SaveRoad, ClosingDuringASaveWaitsForItThenCloses)
{
    Started s({"importer/app_imp_a", "exporter/app_exp_a"});
    ASSERT_TRUE(s.waitForFilters());
    BvxsDoc& doc = s.app->document();
    doc.SetModifiedFlag(true);
    doc.OnSaveDocument(writeFile("slow.fxo", "").c_str());
    // The refusal is only for now: the request stays pending, and the window closes once the
    // pumped messages have brought the end of the save.
    EXPECT_FALSE(doc.CanCloseFrame());
    EXPECT_FALSE(s.window->closed);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.window->closed; }));
    EXPECT_FALSE(doc.IsModified());
    // The pending request is used up by the close; left set, it would still ask for an exit.
    EXPECT_EQ(doc.GetExitPending(), 0);
}

TEST(SaveRoad, FileSaveWritesInPlaceOnlyForAWritableJtModel)
{
    // No plug-ins are loaded, so the in-place save has to work without an exporter.
    Started s({});
    auto info = std::make_shared<bvxsg::SCInfo>();
    s.app->document().setSchema(bvxsg::SID_INFO, info);
    // The upper-case extension checks that the type is recognised in any case.
    const std::wstring jt = writeFile("m.JT", "x");
    info->setFile(jt.c_str());
    EXPECT_TRUE(s.app->saveInPlace());
    ::chmod(std::filesystem::path(std::string(jt.begin(), jt.end())).c_str(), 0444);
    EXPECT_FALSE(s.app->saveInPlace());
    // This file is writable, so only its type can be the cause of the refusal.
    info->setFile(writeFile("m.stp", "x").c_str());
    EXPECT_FALSE(s.app->saveInPlace());
}
