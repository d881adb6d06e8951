// The import-finished step: what each pair of import status and display result shows and
// leaves behind, and the open road's refusals and texts.
#include "AppTestSupport.h"

#include "app/core/AppStrings.h"
#include "app/core/BackgroundThread.h"
#include "app/core/RecentFileList.h"
#include "openroad/LoadDisplayHelper.h"

#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ImportFactoryManager.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace apptest;

namespace {

class FixedDisplayer : public bvximp::IDisplayer {
public:
    explicit FixedDisplayer(int result) : m_result(result) {}
    int display(const int&, bvximp::ILoadHelper*, bvximp::IDisplayHelper*, std::shared_ptr<bvx::IFrame>) override
    {
        return m_result;
    }

private:
    int m_result;
};

class FixedFactory : public bvximp::IImportFactory {
public:
    explicit FixedFactory(int result) : m_result(result) {}
    bool isLoaderAvailable(const wchar_t*, std::shared_ptr<bvx::IDocument>) const override { return false; }
    std::shared_ptr<bvximp::ILoader> createLoader(const wchar_t*, std::shared_ptr<bvx::IDocument>) override { return {}; }
    bool isDisplayerAvailable(std::shared_ptr<bvx::IDocument>) const override { return true; }
    std::shared_ptr<bvximp::IDisplayer> createDisplayer(std::shared_ptr<bvx::IDocument>) override
    {
        return std::make_shared<FixedDisplayer>(m_result);
    }

private:
    int m_result;
};

int g_callbackStatus = 99;
void loadDone(const int& status, const wchar_t*, bvx::IApplication*) { g_callbackStatus = status; }

} // namespace

struct LoadFinishedCase {
    int status;
    int result;
    const wchar_t* textHas; // empty: no new text
    int loadState;
    bool newDocument;
    bool finishing;
};

TEST(LoadFinished, EachStatusAndDisplayResultEndsAsTabled)
{
    const LoadFinishedCase cases[] = {
        {0, 2, L"m.fxa opened in ", 2, false, true},
        {0, 1, L"Opening /", 1, false, false},
        {0, -1, L"Opening /", 1, false, false},
        {1, 0, L"User interrupted opening /", 0, true, true},
        {-1, -2, L"Failed to open /", 0, true, true},
        {-2, -2, L"Unsupported file format /", 0, true, true},
        {3, 7, L"", 0, true, false},
        {2, 7, L"", 2, false, false},
    };
    for (const LoadFinishedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " result " << c.result);
        Started s({});
        ASSERT_TRUE(s.waitForFilters());
        auto factories = std::make_shared<bvximp::ImportFactoryManager>();
        factories->push_back(std::make_shared<FixedFactory>(c.result));
        bvxopen::LoadDisplayHelper* helper =
            s.app->backgroundThread()->CreateLoadDisplayHelper(factories, s.canvases);
        helper->prepare(s.app->getFactory(), -1, nullptr, nullptr, loadDone);
        helper->setPath(filePath(writeFile("m.fxa", "")));
        s.app->document().SetLoadState(1);
        const std::size_t texts = s.window->texts.size();
        const int newDocs = s.view.count(1);
        s.window->progress.clear();
        g_callbackStatus = 99;
        s.app->OnLoadFinished(helper, c.status);
        EXPECT_EQ(*s.app->document().GetLoadState(), c.loadState);
        EXPECT_EQ(s.view.count(1) > newDocs, c.newDocument);
        EXPECT_EQ(!s.window->progress.empty() && s.window->progress.back() == 100, c.finishing);
        EXPECT_EQ(s.app->backgroundThread()->GetLoadDisplayHelper() == nullptr, c.finishing);
        if (c.finishing) {
            EXPECT_EQ(g_callbackStatus, c.status);
        }
        if (*c.textHas) {
            ASSERT_GT(s.window->texts.size(), texts);
            EXPECT_NE(s.window->texts.back().find(c.textHas), std::wstring::npos);
        } else {
            EXPECT_EQ(s.window->texts.size() - texts, c.newDocument ? 1u : 0u); // only "Ready"
        }
        s.app->ExitInstance();
    }
}

TEST(OpenRoad, AMissingFileShowsOnlyItsTextShortenedToNinetyThreeCharacters)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    const std::wstring missing = L"/nowhere/" + std::wstring(120, L'x') + L".fxa";
    EXPECT_EQ(s.app->OpenDocumentFile(filePath(missing)), nullptr);
    const std::wstring& text = s.window->texts.back();
    EXPECT_EQ(text.size(), 93u);
    EXPECT_EQ(text.substr(0, 15), std::wstring(L"File /nowhere/x"));
    EXPECT_EQ(text.substr(15, 3), L"...");
    EXPECT_EQ(text.substr(text.size() - 20), L"x.fxa does not exist");
    EXPECT_TRUE(s.app->OnUpdateFileCommand());
}

// A file named on the command line that cannot be opened keeps its reason in the status bar
// (not the launch text over it): a missing file, a loop of links.
TEST(OpenRoad, ACommandLineFileThatCannotBeOpenedSaysWhyAtStartup)
{
    const std::wstring loop = writeFile("loop-a.fxa", "");
    const std::string a = filePath(loop).string();
    const std::string b = a.substr(0, a.size() - 10) + "loop-b.fxa";
    ::unlink(a.c_str());
    ASSERT_EQ(::symlink(b.c_str(), a.c_str()), 0);
    ASSERT_EQ(::symlink(a.c_str(), b.c_str()), 0);
    const struct {
        std::wstring file;
        std::wstring said;
    } cases[] = {
        {L"/nowhere/gear.fxa", L"File /nowhere/gear.fxa does not exist"},
        {loop, bvxapp::shortenStatusText(L"Failed to open " + loop) + L": Too many levels of symbolic links"},
    };
    for (const auto& c : cases)
        for (const bool beforeWindow : {false, true}) {
            SCOPED_TRACE(beforeWindow ? "asked for before the window" : "asked for at the end of start-up");
            Started s({"importer/app_imp_a"}, Started::quickOptions(), {c.file}, true, beforeWindow);
            ASSERT_TRUE(s.started);
            ASSERT_FALSE(s.window->texts.empty());
            EXPECT_EQ(s.window->texts.back(), c.said);
        }
}

// The command line's file asked for before the window is made is read once; its answer waits
// for the window to take it, and the open then ends as any other.
TEST(OpenRoad, ACommandLineFileReadWhileTheWindowIsMadeWaitsForTheWindow)
{
    const std::wstring model = writeFile("early.fxa", "");
    Started s({"importer/app_imp_a"}, Started::quickOptions(), {model}, true, true);
    ASSERT_TRUE(s.started);
    s.window->holding = true;
    // Not asked for a second time: the launch text follows the opening text.
    ASSERT_FALSE(s.window->texts.empty());
    EXPECT_EQ(s.window->texts.back().rfind(bvxapp::appString(bvxapp::IDS_APP_TITLE), 0), 0u)
        << s.window->texts.back();
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return !s.window->held.empty(); }));
    EXPECT_EQ(*s.app->document().GetLoadState(), 1)
        << "the answer was displayed before the window could take it";
    s.window->holding = false;
    for (const bvxsys::Message& m : std::vector<bvxsys::Message>(s.window->held))
        s.app->handleMessage(m);
    EXPECT_EQ(*s.app->document().GetLoadState(), 2);
    EXPECT_NE(s.window->texts.back().find(L"early.fxa opened in "), std::wstring::npos)
        << s.window->texts.back();
    EXPECT_EQ(s.window->held.size(), 1u);
}

// A model whose every placement is not a number would draw nothing: the open fails and says
// why, and the file does not join the recent documents.
TEST(OpenRoad, AModelWithoutOnePlacementThatIsANumberFailsToOpen)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    const std::wstring model = writeFile("nowhere.fxa", "nanplaced 1");
    EXPECT_EQ(s.openAndWait(model), 0);
    const std::wstring& text = s.window->texts.back();
    EXPECT_EQ(text.rfind(L"Failed to open", 0), 0u) << text;
    EXPECT_NE(text.find(L"every placement in the file is not a number"), std::wstring::npos) << text;
    const auto& recent = s.app->recentFiles().entries();
    EXPECT_EQ(std::find(recent.begin(), recent.end(), model), recent.end());
}

TEST(OpenRoad, ASecondOpenWhileOneLoadsIsRefusedAndItsCallbackStillHearsOfIt)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_NE(s.app->OpenDocumentFile(filePath(writeFile("slow.fxa", "sleepms 200\n"))), nullptr);
    EXPECT_FALSE(s.app->OnUpdateFileCommand());
    EXPECT_EQ(s.app->OpenDocumentFile(filePath(writeFile("other.fxa", ""))), nullptr);
    g_callbackStatus = 99;
    EXPECT_FALSE(s.app->openDocument(writeFile("third.fxa", "").c_str(), loadDone));
    EXPECT_EQ(g_callbackStatus, -1);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return *s.app->document().GetLoadState() == 2; }));
    EXPECT_TRUE(s.app->OnUpdateFileCommand());
}

TEST(OpenRoad, UnsupportedAndBrokenFilesEndInAClearTextAndTheProgramGoesOn)
{
    Started s({"importer/app_imp_a", "broken/notalib"});
    ASSERT_TRUE(s.waitForFilters());
    g_callbackStatus = 99;
    s.app->openDocument(writeFile("model.xyz", "").c_str(), loadDone);
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_callbackStatus != 99; }));
    EXPECT_EQ(g_callbackStatus, -2);
    EXPECT_EQ(s.window->texts.back().rfind(L"Unsupported file format /", 0), 0u);
    EXPECT_EQ(*s.app->document().GetLoadState(), 0);

    g_callbackStatus = 99;
    s.app->openDocument(writeFile("bad.fxa", "fail 1\n").c_str(), loadDone);
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_callbackStatus != 99; }));
    EXPECT_EQ(g_callbackStatus, -1);
    // The importer's own reason stays in the closing text.
    EXPECT_EQ(s.window->texts.back().rfind(L"Failed to open /", 0), 0u);
    EXPECT_NE(s.window->texts.back().find(L": The fixture was told to fail."), std::wstring::npos)
        << bvxsys::toUtf8(s.window->texts.back());

    // A good file still opens afterwards.
    EXPECT_EQ(s.openAndWait(writeFile("good.fxa", "")), 2);

    // A FIFO named as a model is refused before anything reads it (a read would wait for a
    // writer for ever), and the model shown stays.
    const std::string fifo = bvxsys::toUtf8(writeFile("pipe.fxa", "")) + ".fifo.fxa";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    g_callbackStatus = 99;
    s.app->openDocument(bvxsys::fromUtf8(fifo).c_str(), loadDone);
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_callbackStatus != 99; }, std::chrono::seconds(5)));
    EXPECT_EQ(g_callbackStatus, -1);
    EXPECT_NE(s.window->texts.back().find(L"not a regular file"), std::wstring::npos)
        << bvxsys::toUtf8(s.window->texts.back());
    EXPECT_EQ(*s.app->document().GetLoadState(), 2);
    EXPECT_EQ(s.openAndWait(writeFile("after.fxa", "")), 2);
    ::unlink(fifo.c_str());
}

TEST(OpenRoad, NoCanvasFactoryForTheDocumentFailsTheOpen)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    s.canvases->works = false;
    EXPECT_EQ(s.openAndWait(writeFile("m.fxa", "")), 0);
    EXPECT_EQ(s.window->texts.back().rfind(L"Failed to open /", 0), 0u);
}

// A file whose first pass imports but whose load then fails ends in "Failed to open" and is not
// offered among the recent documents; one that is shown is.
TEST(OpenRoad, OnlyAFileThatWasShownJoinsTheRecentDocuments)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    const std::wstring failing = writeFile("halfway.fxa", "passes 2\nfailfrom 2\n");
    ASSERT_NE(s.app->OpenDocumentFile(filePath(failing)), nullptr);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return *s.app->document().GetLoadState() != 1; }));
    EXPECT_NE(s.window->texts.back().find(L"Failed to open"), std::wstring::npos);
    for (const std::wstring& listed : s.app->recentFiles().entries())
        EXPECT_NE(listed, failing);

    const std::wstring good = writeFile("good.fxa", "");
    ASSERT_NE(s.app->OpenDocumentFile(filePath(good)), nullptr);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return *s.app->document().GetLoadState() == 2; }));
    ASSERT_FALSE(s.app->recentFiles().entries().empty());
    EXPECT_EQ(s.app->recentFiles().entries().front(), good);
}

// A file's name is bytes: one that is not UTF-8 (Cyrillic, then a lone 0xFF) reaches the
// importer as the same file, is shown, and is listed under the program's text of its name.
TEST(OpenRoad, AFileNamedWithAByteThatIsNotUtf8OpensAndJoinsTheRecentDocuments)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    const std::wstring named = writeFile("\xd0\x9c\xd0\xbe\xd0\xb4\xff.fxa", "passes 2\n");
    const std::filesystem::path file = filePath(named);
    ASSERT_EQ(file.filename().string(), "\xd0\x9c\xd0\xbe\xd0\xb4\xff.fxa");
    ASSERT_NE(s.app->OpenDocumentFile(file), nullptr);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return *s.app->document().GetLoadState() != 1; }));
    EXPECT_EQ(*s.app->document().GetLoadState(), 2) << s.window->texts.back();
    ASSERT_FALSE(s.app->recentFiles().entries().empty());
    EXPECT_EQ(s.app->recentFiles().entries().front(), named);
}
