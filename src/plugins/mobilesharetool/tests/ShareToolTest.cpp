// The share-by-mail commands over a fake application: names and targets, the status texts,
// the owner mark, the "email" count, the mail hand-over and the slides' hint rule.
#include "plugins/sharecommon/ShareTool.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "framework/FileUtils.h"
#include "framework/IHint.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "framework/exp/ExportFailure.h"
#include "platform/TextCodec.h"
#include "testsupport/FakeApplication.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace bvxshare;

// The plug-ins' texts come from their modules, found among the loaded ones by file name.
const bool kModules = [] {
    bool ok = true;
    for (const char* m : {"mobilesharetool", "slidesharetool"})
        ok = ::dlopen((std::string(BVX_BIN_DIR) + "/plugins/gui/" + m + ".so").c_str(), RTLD_NOW | RTLD_LOCAL) && ok;
    return ok;
}();

class Tool : public ShareTool {
public:
    using ShareTool::ShareTool;
    void AddToRibbon(bvx::HWND, std::shared_ptr<bvxui::IResourceManager>) override {}
};

// Records the owner mark when the export is asked for.
class App : public bvxtest::FakeApplication {
public:
    App()
    {
        info = std::make_shared<bvxsg::SCInfo>();
        info->setFile(L"/models/gear.prt.4");
        document->setSchema(bvxsg::SID_INFO, info);
        usage = std::make_shared<bvxsg::SCAnalytics>();
        document->setSchema(bvxsg::SID_ANALYTICS, usage);
    }
    int exportDocument(const wchar_t* path, ExportDoneCallback callback) override
    {
        ownerDuringExport.push_back(info->owner);
        if (path && exportStatus == 0) {
            std::filesystem::create_directories(std::filesystem::path(bvxsys::toUtf8(path)).parent_path());
            std::ofstream(bvxsys::toUtf8(path)) << "package";
        }
        return FakeApplication::exportDocument(path, callback);
    }
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCAnalytics> usage;
    std::vector<int> ownerDuringExport;
};

struct Hooks {
    Hooks()
    {
        hooks().chooseTarget = [this](bvx::HWND, const std::wstring& name, const ShareKind&) {
            proposed = name;
            return chosen;
        };
        hooks().mailAvailable = [this] { return client; };
        hooks().sendMail = [this](const std::wstring& subject, const std::wstring& body, const std::wstring& attachment) {
            subjects.push_back(subject);
            bodies.push_back(body);
            attached = fs::exists(bvxsys::toUtf8(attachment));
            return sent;
        };
        hooks().message = [this](const std::wstring& text, const std::wstring&) { messages.push_back(text); };
    }
    std::wstring chosen, proposed;
    bool client = true, sent = true, attached = false;
    std::vector<std::wstring> subjects, bodies, messages;
};

} // namespace

TEST(ShareTool, NamesAndTargets)
{
    struct Case {
        const wchar_t* model;
        const wchar_t* base;
    };
    for (const Case& c : {Case{L"/m/gear.prt.4", L"gear"}, Case{L"/m/gear.prt", L"gear"},
                          Case{L"/m/gear.CATPart", L"gear"}, Case{L"/m/x.3ds", L"x"}})
        EXPECT_EQ(baseName(c.model), c.base) << c.model;
    EXPECT_EQ(withExtension(L"/o/gear.pkg", L".brimvex"), L"/o/gear.pkg.brimvex");
    EXPECT_EQ(withExtension(L"/o/gear.BRIMVEX", L".brimvex"), L"/o/gear.BRIMVEX");
    EXPECT_EQ(withExtension(L"/o/deck", L".pptx"), L"/o/deck.pptx");
}

TEST(ShareTool, SaveStatusTextsOwnerMarkAndCancel)
{
    ASSERT_TRUE(kModules);
    Hooks h;
    struct Case {
        const ShareKind& kind;
        int status;
        std::wstring text;
    };
    const Case cases[] = {
        {mobileKind(), 0, L" saved "},           {mobileKind(), -1, L"Failed to save "},
        {mobileKind(), 1, L"User interrupted saving "}, {mobileKind(), 2, L"No changes to save in file "},
        {slidesKind(), 0, L" Saved "},              {slidesKind(), 1, L""},
    };
    bvxexp::clearExportFailure();
    for (const Case& c : cases) {
        Tool tool(c.kind);
        auto app = std::make_shared<App>();
        app->exportStatus = c.status;
        const std::wstring ext = c.kind.marksOwner ? L".brimvex" : L".pptx";
        h.chosen = (fs::temp_directory_path() / "gear").wstring();
        tool.OnCommand(nullptr, kSaveCommand, app);
        EXPECT_EQ(h.proposed, L"gear");
        ASSERT_EQ(app->exports.size(), 1u);
        EXPECT_EQ(app->exports[0], h.chosen + ext);
        EXPECT_EQ(app->statusText(), c.text + bvx::FileUtils::getStatusFileName(app->exports[0].c_str()));
        EXPECT_EQ(app->ownerDuringExport[0], c.kind.marksOwner ? 1 : 0);
        EXPECT_EQ(app->info->owner, 0) << "the mark goes with the export's answer";
    }
    // A failed save says why, as its exporter recorded it.
    for (const ShareKind* kind : {&mobileKind(), &slidesKind()}) {
        Tool tool(*kind);
        auto app = std::make_shared<App>();
        app->exportStatus = -1;
        h.chosen = (fs::temp_directory_path() / "gear").wstring();
        bvxexp::clearExportFailure();
        bvxexp::setExportWriteFailure(ENOSPC);
        tool.OnCommand(nullptr, kSaveCommand, app);
        bvxexp::clearExportFailure();
        ASSERT_EQ(app->exports.size(), 1u);
        EXPECT_EQ(app->statusText(),
                  L"Failed to save " + bvx::FileUtils::getStatusFileName(app->exports[0].c_str()) + L": the disk is full");
    }

    // A cancelled dialog exports nothing and leaves no mark.
    Tool tool(mobileKind());
    auto app = std::make_shared<App>();
    h.chosen.clear();
    tool.OnCommand(nullptr, kSaveCommand, app);
    EXPECT_TRUE(app->exports.empty());
    EXPECT_EQ(app->info->owner, 0);
}

TEST(ShareTool, MailHandOverAndItsFailures)
{
    ASSERT_TRUE(kModules);
    Hooks h;
    {
        Tool tool(mobileKind());
        auto app = std::make_shared<App>();
        tool.OnCommand(nullptr, kMailCommand, app);
        ASSERT_EQ(app->exports.size(), 1u);
        EXPECT_NE(app->exports[0].find(L"/outbox/"), std::wstring::npos);
        EXPECT_EQ(fs::path(app->exports[0]).filename(), "gear.brimvex");
        ASSERT_EQ(h.subjects.size(), 1u);
        EXPECT_EQ(h.subjects[0], L"Emailing: gear.brimvex");
        // No web address is set: the mail names none.
        ASSERT_EQ(h.bodies.size(), 1u);
        EXPECT_EQ(h.bodies[0], L"\nSent from Brimvex for Linux\n");
        EXPECT_TRUE(h.attached) << "the attachment exists when the mail program reads it";
        EXPECT_TRUE(fs::exists(app->exports[0])) << "and is left for it";
        EXPECT_EQ(app->statusText(), L"Emailed /models/gear.prt.4 as brimvex mobile");
        EXPECT_EQ(app->usage->eventValue(L"email"), L"1");
        EXPECT_EQ(app->ownerDuringExport[0], 1);
        EXPECT_EQ(app->info->owner, 0);
    }
    {
        // A failed export still counts the command and says so.
        Tool tool(mobileKind());
        auto app = std::make_shared<App>();
        app->exportStatus = -1;
        tool.OnCommand(nullptr, kMailCommand, app);
        EXPECT_EQ(app->usage->eventValue(L"email"), L"1");
        EXPECT_EQ(app->statusText(), L"Failed to email");
    }
    {
        // No mail program: the message, and the attachment removed.
        Tool tool(slidesKind());
        auto app = std::make_shared<App>();
        h.client = false;
        tool.OnCommand(nullptr, kMailCommand, app);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0], L"Could not generate email");
        EXPECT_FALSE(fs::exists(app->exports[0]));
        EXPECT_EQ(app->usage->eventValue(L"email"), L"");   // the slides do not count it
        h.client = true;
    }
    {
        // The slides: a failed hand-over shows a status text.
        Tool tool(slidesKind());
        auto app = std::make_shared<App>();
        h.sent = false;
        tool.OnCommand(nullptr, kMailCommand, app);
        EXPECT_EQ(app->statusText(), L"Failed to email");
        ASSERT_FALSE(h.bodies.empty());
        EXPECT_EQ(h.bodies.back(), L"\nSent from Brimvex for Linux\n");
    }
}

TEST(ShareTool, TheSlidesFollowHintTwentyFive)
{
    Tool slides(slidesKind());
    auto doc = std::make_shared<bvx::IDocument>();
    auto state = [&] {
        bvxui::CmdUI ui;
        slides.OnUpdateCommand(nullptr, kSaveCommand, &ui);
        return ui.enabled;
    };
    EXPECT_TRUE(state());
    bvxui::Hint h25(25, doc), h3(3, doc), h2(2, doc);
    slides.OnUpdate(&h25);
    EXPECT_FALSE(state());
    auto app = std::make_shared<App>();
    Hooks h;
    h.chosen = L"/tmp/x";
    slides.OnCommand(nullptr, kSaveCommand, app);
    EXPECT_TRUE(app->exports.empty()) << "disabled commands do nothing";
    slides.OnUpdate(&h3);
    EXPECT_TRUE(state());
    Tool mobile(mobileKind());
    mobile.OnUpdate(&h25);
    bvxui::CmdUI ui;
    mobile.OnUpdateCommand(nullptr, kSaveCommand, &ui);
    EXPECT_TRUE(ui.enabled);
}
