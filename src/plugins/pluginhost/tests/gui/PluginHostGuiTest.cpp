// The start-page plug-in in the test host: its ribbon buttons, the About dialog over the
// build's real plug-in folders, and the start page after start-up, driven with synthetic
// clicks. Screenshots go to build/tests/pluginhost_*.png.
#include "AboutDialog.h"
#include "Account.h"
#include "LoginDialog.h"
#include "HostSettings.h"
#include "PluginHost.h"
#include "StartPage.h"
#include "UpdateCheck.h"

#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/SCApplication.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "plugins/guicommon/GuiResources.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "webclient/ServiceSettings.h"
#include "../HostTestSupport.h"
#include "../ModalScript.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/listbook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using hosttest::ModalScript;

namespace {

template <class T> T* shownDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<T*>(w); d && d->IsShown())
            return d;
    return nullptr;
}

struct RecordingApp : bvxtest::FakeApplication {
    std::vector<std::wstring> opened;
    std::shared_ptr<bvx::IDocument> openDocument(const wchar_t* path) override
    {
        opened.emplace_back(path ? path : L"");
        return nullptr;
    }
};

std::vector<std::wstring> g_openedLinks;

class PluginHostGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bvxtest::GuiPluginHost::hasDisplay())
            GTEST_SKIP() << "no display";
        host = std::make_unique<bvxtest::GuiPluginHost>();
        app = std::make_shared<RecordingApp>();
        host->app = app;
        auto schema = std::make_shared<bvx::SCApplication>();
        schema->application = app.get();
        schema->openFilters = {L"STEP Files (*.stp;*.step)", L"*.stp;*.step;", L"IGES Files (*.igs)", L"*.igs;",
                               L"All Supported File Formats", L"*.stp;*.step;*.igs;"};
        app->document->setSchema(bvxsg::SID_APPLICATION, schema);
        bvxhost::setLinkOpener([](const std::wstring& link) {
            g_openedLinks.push_back(link);
            return true;
        });
        using namespace bvxweb;
        setServiceSetting(setting::kSupportEmail, L"support@brimvex.example");
        setServiceSetting(setting::kSalesEmail, L"sales@brimvex.example");
        setServiceSetting(setting::kWebSiteUrl, L"https://www.brimvex.example");
        // The plug-in's classes of this test (so the test can see its windows), with the texts
        // and pictures of the built module and the build's plug-in folders for the About list.
        hosttest::loadHostTexts();
        bvxguitools::setPictureRoot(BVX_BIN_DIR);
        bvxhost::PluginHost::setProgramFolder(bvxsys::fromUtf8(BVX_BIN_DIR) + L"/");
        host->adopt(std::make_unique<bvxhost::PluginHost>());
        host->frame()->SetSize(1200, 500);
        host->addToRibbon();
        host->pump();
    }
    void TearDown() override
    {
        bvxhost::setLinkOpener({});
        bvxhost::StartPage::setFileChooser({});
        host.reset();
    }

    // A click at a point of a window, in its client coordinates.
    static void clickAt(wxWindow* window, const wxPoint& point)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(point));
        wxYield();
        sim.MouseClick();
    }

    std::unique_ptr<bvxtest::GuiPluginHost> host;
    std::shared_ptr<RecordingApp> app;
};

} // namespace

TEST_F(PluginHostGui, RibbonHasAboutAndHelpAndTheTabRowAboutButton)
{
    wxRibbonPanel* settings = nullptr;
    for (wxWindow* child : host->category(1)->GetChildren())
        if (auto* p = dynamic_cast<wxRibbonPanel*>(child); p && p->GetLabel().CmpNoCase("settings") == 0)
            settings = p;
    ASSERT_TRUE(settings) << "the Home category's Settings panel is used";
    wxRibbonButtonBar* buttons = nullptr;
    for (wxWindow* child : settings->GetChildren())
        if ((buttons = dynamic_cast<wxRibbonButtonBar*>(child)))
            break;
    ASSERT_TRUE(buttons);
    const int about = host->resources->globalId(bvxhost::kAboutCommand);
    const int help = host->resources->globalId(bvxhost::kHelpCommand);
    EXPECT_TRUE(buttons->GetItemById(about));
    EXPECT_TRUE(buttons->GetItemById(help));
    EXPECT_TRUE(host->ribbon()->GetWindowStyleFlag() & wxRIBBON_BAR_SHOW_HELP_BUTTON);
    EXPECT_TRUE(host->state(bvxhost::kAboutCommand).enabled);
    host->screenshot("pluginhost_ribbon.png");

    // Help opens the support page of the web site.
    host->command(bvxhost::kHelpCommand);
    ASSERT_FALSE(g_openedLinks.empty());
    EXPECT_EQ(g_openedLinks.back(), L"https://www.brimvex.example/support?s=w");
    // Without a web site Help opens nothing and names the setting the README names.
    bvxweb::setServiceSetting(bvxweb::setting::kWebSiteUrl, L"");
    const std::size_t opened = g_openedLinks.size();
    host->command(bvxhost::kHelpCommand);
    EXPECT_EQ(g_openedLinks.size(), opened);
    EXPECT_EQ(app->statusText(),
              L"Help is not available: no product web site is set up (setting WebSiteUrl).");
    bvxweb::setServiceSetting(bvxweb::setting::kWebSiteUrl, L"https://www.brimvex.example");

    // The tab row's button (at the right end of the tabs) opens the About dialog.
    bool shown = false;
    ModalScript script({[&] { return (shown = shownDialog<bvxhost::AboutDialog>() != nullptr); },
                        [&] {
                            shownDialog<bvxhost::AboutDialog>()->EndModal(wxID_OK);
                            return true;
                        }});
    wxRibbonBar* bar = host->ribbon();
    wxRibbonBarEvent click(wxEVT_RIBBONBAR_HELP_CLICK, bar->GetId());
    click.SetEventObject(bar);
    bar->ProcessWindowEvent(click);
    host->pump();
    EXPECT_TRUE(shown);
}

TEST_F(PluginHostGui, AboutDialogListsInstalledPluginsMergedWithTheProductList)
{
    // The list names one installed plug-in (the measuring tool) with a newer version and one
    // product that is not installed.
    bvxsys::ensureUserDataFolder();
    std::ofstream(bvxsys::toUtf8(bvxhost::localProductList())) << R"(<?xml version="1.0" encoding="UTF-8"?>
<Products msg="Brimvex 1.0 is out" Link="https://www.brimvex.example/news">
  <Product id="{1F0C8F5B-7DB1-4F57-9C0F-43D1E7A6B0C1}" name="Brimvex Reviewer" version="1.0.0.0"
           Link="https://www.brimvex.example/reviewer" desc="Review tools"/>
  <Product id="{11112222-3333-4444-5555-666677778888}" name="Mobile Viewer" version="2.1.0.0"
           Link="https://www.brimvex.example/mobile" msg="" desc="The mobile viewer"/>
</Products>)";
    bvxhost::AboutDialog* dialog = nullptr;
    long rows = 0;
    ModalScript script({[&] { return (dialog = shownDialog<bvxhost::AboutDialog>()) != nullptr; },
                        [&] {
                            rows = dialog->productList()->GetItemCount();
                            host->screenshot("pluginhost_about.png", dialog);
                            return true;
                        },
                        [&] {
                            // A click on the Message cell of the listed product opens its link.
                            bvxhost::ProductListCtrl* list = dialog->productList();
                            wxRect cell;
                            list->GetSubItemRect(rows - 1, 2, cell);
                            clickAt(list, cell.GetPosition() + wxPoint(10, cell.height / 2));
                            return true;
                        },
                        [&] {
                            host->screenshot("pluginhost_about_clicked.png", dialog);
                            dialog->EndModal(wxID_OK);
                            return true;
                        }});
    host->command(bvxhost::kAboutCommand);
    ASSERT_TRUE(script.finished());
    // The list file named two products: the first is not installed here either, so both are
    // listed only; installed plug-ins the file does not name are not shown.
    EXPECT_EQ(rows, 2);
    ASSERT_FALSE(g_openedLinks.empty());
    EXPECT_EQ(g_openedLinks.back(), L"https://www.brimvex.example/mobile");
}

TEST_F(PluginHostGui, AboutDialogWithoutListShowsTheInstalledPlugins)
{
    std::vector<std::wstring> names, statuses, cut;
    bool noticeShown = true;
    std::wstring support;
    ModalScript script({[&] { return shownDialog<bvxhost::AboutDialog>() != nullptr; },
                        [&] {
                            auto* dialog = shownDialog<bvxhost::AboutDialog>();
                            bvxhost::ProductListCtrl* list = dialog->productList();
                            for (long i = 0; i < list->GetItemCount(); ++i) {
                                names.push_back(list->GetItemText(i, 0).ToStdWstring());
                                statuses.push_back(list->GetItemText(i, 1).ToStdWstring());
                                // Every text fits its column: no name or status is cut.
                                for (int c = 0; c < 3; ++c)
                                    if (list->GetTextExtent(list->GetItemText(i, c)).x >=
                                        list->GetColumnWidth(c))
                                        cut.push_back(list->GetItemText(i, c).ToStdWstring());
                            }
                            noticeShown = dialog->noticeLink()->IsShown();
                            support = dialog->supportLink()->GetLabel().ToStdWstring();
                            host->screenshot("pluginhost_about_installed.png", dialog);
                            dialog->EndModal(wxID_OK);
                            return true;
                        }});
    host->command(bvxhost::kAboutCommand);
    ASSERT_TRUE(script.finished());
    EXPECT_FALSE(noticeShown);
    EXPECT_EQ(support, L"support@brimvex.example");
    // The GUI, importer and exporter folders of the build: many plug-ins, this one and the
    // viewing tool left out.
    EXPECT_GT(names.size(), 10u);
    for (const std::wstring& n : names) {
        EXPECT_NE(n, L"Plug-In Host");
        EXPECT_FALSE(n.empty());
    }
    // Installed, all of them: the Status column says so.
    EXPECT_EQ(statuses, std::vector<std::wstring>(names.size(), L"Installed"));
    EXPECT_TRUE(cut.empty()) << "cut off: " << bvxsys::toUtf8(cut.front());
}

TEST_F(PluginHostGui, StartPageAfterStartUpOpensTheChosenFile)
{
    const fs::path models = fs::path(testing::TempDir()) / "models";
    fs::create_directories(models / "a");
    fs::create_directories(models / "b");
    for (const char* f : {"a/gear.stp", "a/shaft.step", "b/plate.igs"})
        std::ofstream(models / f) << "ISO-10303-21;";
    bvxsys::RegistryKey recent = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Recent File List", true);
    recent.writeText(L"File1", bvxsys::fromUtf8((models / "a/gear.stp").string()));
    recent.writeText(L"File2", bvxsys::fromUtf8((models / "b/plate.igs").string()));
    recent.writeText(L"File3", bvxsys::fromUtf8((models / "a/shaft.step").string()));
    recent.writeText(L"File4", L"/gone/away.stp");
    // A Dropbox folder with a model in capitals and a text file.
    const fs::path home = std::getenv("HOME");
    fs::create_directories(home / ".dropbox");
    fs::create_directories(home / "Dropbox/parts");
    std::ofstream(home / "Dropbox/parts/BRACKET.STP") << "x";
    std::ofstream(home / "Dropbox/readme.txt") << "x";
    std::ofstream(home / ".dropbox/info.json") << R"({"personal": {"path": ")" << (home / "Dropbox").string() << "\"}}";

    // The program made a new document, started up, and the loader built the filters.
    host->hint(bvx::HINT_NEW_DOCUMENT);
    host->hint(bvx::HINT_STARTUP);
    const auto schema = std::dynamic_pointer_cast<bvx::SCApplication>(app->document->getSchema(bvxsg::SID_APPLICATION));
    ASSERT_TRUE(schema->mailFunctor) << "the support-mail functor is stored at start-up";
    ASSERT_TRUE(schema->updateIntervalUI);

    bvxhost::StartPage* page = nullptr;
    std::vector<std::wstring> dropboxRows;
    bool boxChecked = false;
    ModalScript script({[&] { return (page = shownDialog<bvxhost::StartPage>()) != nullptr; },
                        [&] {
                            page->SetSize(1000, 640);
                            EXPECT_EQ(page->recentList()->GetItemCount(), 4);
                            EXPECT_EQ(page->computerList()->GetItemCount(), 3);
                            dropboxRows = page->dropboxList()->rows();
                            boxChecked = page->showOnStartup()->GetValue();
                            host->screenshot("pluginhost_startpage.png", page);
                            return true;
                        },
                        [&] {
                            page->book()->SetSelection(1);
                            return true;
                        },
                        [&] {
                            host->screenshot("pluginhost_startpage_dropbox.png", page);
                            page->book()->SetSelection(0);
                            return true;
                        },
                        [&] {
                            // "Show on startup" unticked by a click.
                            clickAt(page->showOnStartup(), wxPoint(8, page->showOnStartup()->GetSize().y / 2));
                            return true;
                        },
                        [&] {
                            host->screenshot("pluginhost_startpage_unticked.png", page);
                            // A click on the second recent file.
                            wxRect row;
                            page->recentList()->GetItemRect(1, row);
                            clickAt(page->recentList(), row.GetPosition() + wxPoint(60, row.height / 2));
                            return true;
                        }});
    host->hint(bvx::HINT_FILTERS_BUILT);
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(boxChecked);
    ASSERT_EQ(dropboxRows.size(), 1u);
    EXPECT_NE(dropboxRows[0].find(L"BRACKET.STP"), std::wstring::npos);
    ASSERT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(app->opened[0], bvxsys::fromUtf8((models / "b/plate.igs").string()));
    EXPECT_EQ(bvxsys::RegistryKey::open(bvxhost::kWorkspaceKey, false).readNumber(L"showopendlg").value_or(9), 0u);

    // Unticked: the next start-up shows no start page.
    host->hint(bvx::HINT_FILTERS_BUILT);
    EXPECT_EQ(app->opened.size(), 1u);
}

TEST_F(PluginHostGui, StartPageComputerTabOpensInTheRowsFolder)
{
    bvxsys::RegistryKey recent = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Recent File List", true);
    recent.writeText(L"File1", L"/models/b/one.stp");
    recent.writeText(L"File2", L"/models/a/two.stp");
    std::vector<std::wstring> folders;
    bvxhost::StartPage::setFileChooser([&](wxWindow*, const std::wstring& folder) {
        folders.push_back(folder);
        return folders.size() == 1 ? std::wstring() : folder + L"chosen.stp";
    });
    bvxhost::StartPage* page = nullptr;
    ModalScript script({[&] { return (page = shownDialog<bvxhost::StartPage>()) != nullptr; },
                        [&] {
                            page->book()->SetSelection(2);
                            return true;
                        },
                        [&] {
                            host->screenshot("pluginhost_startpage_computer.png", page);
                            // The first click's dialog is cancelled: the page stays.
                            wxRect row;
                            page->computerList()->GetItemRect(1, row);
                            clickAt(page->computerList(), row.GetPosition() + wxPoint(60, row.height / 2));
                            return true;
                        },
                        [&] {
                            EXPECT_TRUE(page->IsShown());
                            wxRect row;
                            page->computerList()->GetItemRect(1, row);
                            clickAt(page->computerList(), row.GetPosition() + wxPoint(60, row.height / 2));
                            return true;
                        }});
    host->hint(bvx::HINT_NEW_DOCUMENT);
    host->hint(bvx::HINT_FILTERS_BUILT);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"/models/b/", L"/models/b/"})) << "rows in text order: a, b";
    ASSERT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(app->opened[0], L"/models/b/chosen.stp");
}

TEST_F(PluginHostGui, NoStartPageWithoutANewDocumentOrWhenSwitchedOff)
{
    // A start-up with a file on the command line makes no new document.
    host->hint(bvx::HINT_STARTUP);
    host->hint(bvx::HINT_FILTERS_BUILT);
    EXPECT_FALSE(shownDialog<bvxhost::StartPage>());
    bvxsys::RegistryKey::open(bvxhost::kWorkspaceKey, true).writeNumber(L"showopendlg", 0);
    host->hint(bvx::HINT_NEW_DOCUMENT);
    host->hint(bvx::HINT_FILTERS_BUILT);
    EXPECT_FALSE(shownDialog<bvxhost::StartPage>());
    EXPECT_TRUE(app->opened.empty());
}

TEST_F(PluginHostGui, AccountLinkLogsInThroughTheLoginDialogAndOut)
{
    struct Account : bvxhost::IAccountService {
        bool in = false;
        std::vector<std::wstring> users;
        bool isConnected() override { return true; }
        bool isLoggedIn() override { return in; }
        std::wstring firstName() override { return in ? L"Ada" : L""; }
        std::wstring lastName() override { return in ? L"Lovelace" : L""; }
        int login(const std::wstring& user, const std::wstring&) override
        {
            users.push_back(user);
            in = true;
            return 0;
        }
        void logout() override { in = false; }
    };
    auto account = std::make_shared<Account>();
    bvxhost::setAccountService(account);
    bvxhost::StartPage* page = nullptr;
    bvxhost::LoginDialog* login = nullptr;
    std::wstring refused, linkAfter, labelAfter, linkAfterLogout;
    auto type = [](wxTextCtrl* box, const char* text) {
        box->ChangeValue(wxEmptyString);
        box->SetFocus();
        wxUIActionSimulator keys;
        keys.Text(text);
    };
    ModalScript script({[&] { return (page = shownDialog<bvxhost::StartPage>()) != nullptr; },
                        [&] {
                            wxHyperlinkCtrl* link = page->accountLinks().front()->link();
                            EXPECT_EQ(link->GetLabel(), "Login");
                            clickAt(link, wxPoint(link->GetSize().x / 2, link->GetSize().y / 2));
                            return true;
                        },
                        [&] { return (login = shownDialog<bvxhost::LoginDialog>()) != nullptr; },
                        [&] {
                            type(login->userBox(), "ada.example.com");
                            return true;
                        },
                        [&] { return login->userBox()->GetValue() == "ada.example.com"; },
                        [&] {
                            type(login->passwordBox(), "secret");
                            return true;
                        },
                        [&] { return login->passwordBox()->GetValue() == "secret"; },
                        [&] {
                            login->login();
                            refused = login->messageLine()->GetLabel().ToStdWstring();
                            host->screenshot("pluginhost_login_refused.png", login);
                            type(login->userBox(), "ada@example.com");
                            return true;
                        },
                        [&] { return login->userBox()->GetValue() == "ada@example.com"; },
                        [&] {
                            login->login();
                            return true;
                        },
                        [&] {
                            if (shownDialog<bvxhost::LoginDialog>())
                                return false;
                            linkAfter = page->accountLinks().front()->link()->GetLabel().ToStdWstring();
                            labelAfter = page->accountLinks().front()->label()->GetLabel().ToStdWstring();
                            host->screenshot("pluginhost_startpage_loggedin.png", page);
                            page->accountLinks().front()->click();
                            linkAfterLogout = page->accountLinks().front()->link()->GetLabel().ToStdWstring();
                            page->EndModal(wxID_CANCEL);
                            return true;
                        }});
    host->hint(bvx::HINT_NEW_DOCUMENT);
    host->hint(bvx::HINT_FILTERS_BUILT);
    bvxhost::setAccountService(nullptr);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(refused, L"The email or password you entered is incorrect.");
    EXPECT_EQ(account->users, (std::vector<std::wstring>{L"ada@example.com"}));
    EXPECT_EQ(linkAfter, L"Logout");
    EXPECT_EQ(labelAfter, L"Ada Lovelace");
    EXPECT_EQ(linkAfterLogout, L"Login");
    EXPECT_TRUE(app->opened.empty());
}

TEST_F(PluginHostGui, ARecentFileThatIsGoneClosesTheStartPageWithAMessage)
{
    bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Recent File List", true).writeText(L"File1", L"/gone/away.stp");
    bvxhost::StartPage* page = nullptr;
    ModalScript script({[&] { return (page = shownDialog<bvxhost::StartPage>()) != nullptr; },
                        [&] {
                            wxRect row;
                            page->recentList()->GetItemRect(0, row);
                            clickAt(page->recentList(), row.GetPosition() + wxPoint(60, row.height / 2));
                            return true;
                        }});
    host->hint(bvx::HINT_NEW_DOCUMENT);
    host->hint(bvx::HINT_FILTERS_BUILT);
    ASSERT_TRUE(script.finished());
    EXPECT_FALSE(shownDialog<bvxhost::StartPage>());
    EXPECT_TRUE(app->opened.empty());
    EXPECT_NE(app->statusText().find(L"/gone/away.stp"), std::wstring::npos) << bvxsys::toUtf8(app->statusText());
}

TEST_F(PluginHostGui, AboutCommandFetchesTheDueProductListFirst)
{
    bvxtest::LoopbackServer server;
    server.reply("/downloads/Brimvex/products.xml", 200,
                 "<Products><Product id=\"{99999999-9999-9999-9999-999999999999}\" name=\"Fetched Product\" "
                 "Link=\"https://www.brimvex.example/f\"/></Products>");
    bvxweb::setServiceSetting(bvxweb::setting::kProductsUrl, server.base());
    std::vector<std::wstring> names;
    ModalScript script({[&] { return shownDialog<bvxhost::AboutDialog>() != nullptr; },
                        [&] {
                            auto* dialog = shownDialog<bvxhost::AboutDialog>();
                            for (long i = 0; i < dialog->productList()->GetItemCount(); ++i)
                                names.push_back(dialog->productList()->GetItemText(i, 0).ToStdWstring());
                            dialog->EndModal(wxID_OK);
                            return true;
                        }});
    host->command(bvxhost::kAboutCommand);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Fetched Product"}));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(bvxsys::RegistryKey::open(bvxhost::kWorkspaceKey, false).readText(L"UpdateDate"));
}
