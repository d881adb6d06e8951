// The usage tool in the GUI plug-in host: counts read at start-up, the file written through the
// export road, the usage code stored at the end, and the Analytics page when switched on.
#include "testsupport/gui/GuiPluginHost.h"

#include "data/SCAnalytics.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IOutlookPane.h"
#include "framework/SCApplication.h"
#include "framework/ui/Hint.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "webclient/RestJSON.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <filesystem>

namespace {

const wchar_t* const kWorkspace = L"Software\\Brimvex\\brimvex\\Workspace";

std::shared_ptr<bvxsg::SCAnalytics> prepare(bvxtest::GuiPluginHost& host)
{
    auto analytics = std::make_shared<bvxsg::SCAnalytics>();
    host.app->document->setSchema(bvxsg::SID_ANALYTICS, analytics);
    auto application = std::make_shared<bvx::SCApplication>();
    application->application = host.app.get();
    host.app->document->setSchema(bvxsg::SID_APPLICATION, application);
    return analytics;
}

wxPropertyGrid* findGrid(wxWindow* window)
{
    if (auto* grid = dynamic_cast<wxPropertyGrid*>(window))
        return grid;
    for (wxWindow* child : window->GetChildren())
        if (wxPropertyGrid* grid = findGrid(child))
            return grid;
    return nullptr;
}

} // namespace

TEST(UsageToolGui, CountsSurviveARestartAndTheCodeIsStored)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    // The last run's file.
    auto earlier = std::make_shared<bvxsg::SCAnalytics>();
    earlier->pushEvent(L"explode", L"4");
    earlier->pushEvent(L"fileimported-step", L"2");
    bvxweb::RestJSON::saveAnalyticFile(earlier, bvxweb::usageFilePath());

    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("usagetool"), "");
    auto analytics = prepare(host);
    analytics->addEvent(L"explode");   // counted in this run before the file was read
    host.addToOutlookBar();
    host.hint(bvx::HINT_STARTUP);
    EXPECT_EQ(analytics->eventValue(L"explode"), L"1");   // this run's count stands
    EXPECT_EQ(analytics->eventValue(L"fileimported-step"), L"2");
    EXPECT_TRUE(host.app->exports.empty());   // the file was there: nothing to write yet
    EXPECT_EQ(host.outlookBar()->GetPageCount(), 0u);   // "analytic" is not set

    host.hint(bvx::HINT_FRAME_DESTROYED);
    ASSERT_EQ(host.app->exports.size(), 1u);
    EXPECT_EQ(host.app->exports[0], bvxweb::usageFilePath());
    EXPECT_EQ(bvxsys::RegistryKey::open(kWorkspace, false).readText(L"analyticcode").value_or(L""), L"2H-00-1X-0D");
}

// Two instances side by side: the other one stores its counts while this one runs; when this
// one ends, the file it has written holds both instances' counts.
TEST(UsageToolGui, TheLastInstanceToEndKeepsTheOthersCounts)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    auto earlier = std::make_shared<bvxsg::SCAnalytics>();
    earlier->pushEvent(L"fileimported-step", L"2");
    bvxweb::RestJSON::saveAnalyticFile(earlier, bvxweb::usageFilePath());

    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("usagetool"), "");
    auto analytics = prepare(host);
    host.hint(bvx::HINT_STARTUP);
    analytics->addEvent(L"fileimported-step"); // this instance opens a STEP file

    auto other = std::make_shared<bvxsg::SCAnalytics>();
    other->pushEvent(L"fileimported-step", L"4"); // the other opened two and ended first
    other->pushEvent(L"explode", L"1");
    bvxweb::RestJSON::saveAnalyticFile(other, bvxweb::usageFilePath());

    host.hint(bvx::HINT_FRAME_DESTROYED);
    ASSERT_EQ(host.app->exports.size(), 1u);
    EXPECT_EQ(analytics->eventValue(L"fileimported-step"), L"5");
    EXPECT_EQ(analytics->eventValue(L"explode"), L"1");
}

TEST(UsageToolGui, AFirstStartWritesTheFileAndTheAnalyticsPageShowsTheCounts)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(bvxsys::RegistryKey::open(kWorkspace, true).writeNumber(L"analytic", 1));
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("usagetool"), "");
    auto analytics = prepare(host);
    for (const wchar_t* e : {L"area", L"area", L"fileimported-jt", L"fileexported-anlt", L"section"})
        analytics->addEvent(e);
    host.addToOutlookBar();
    ASSERT_EQ(host.outlookBar()->GetPageCount(), 1u);
    EXPECT_EQ(host.outlookBar()->GetPageText(0), "Analytics");
    host.hint(bvx::HINT_STARTUP);
    EXPECT_TRUE(std::filesystem::exists(bvxsys::toUtf8(bvxweb::usageFilePath())));   // no file yet: written at once
    EXPECT_FALSE(analytics->eventValue(L"time").empty());
    // The program's outlook bar hands hints to its pages.
    auto* pane = dynamic_cast<bvx::IOutlookPane*>(host.outlookBar()->GetTabWindow(0));
    ASSERT_NE(pane, nullptr);
    bvxui::Hint displayed(bvx::HINT_DOCUMENT_DISPLAYED, host.app->document);
    pane->OnUpdate(&displayed);
    host.pump();

    wxPropertyGrid* grid = findGrid(host.outlookBar());
    ASSERT_NE(grid, nullptr);
    std::vector<std::string> labels;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        labels.push_back((*it)->GetLabel().ToStdString() + "=" + (*it)->GetValueAsString().ToStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Measure=", "area=2", "Total=2", "Imported=", "jt=1", "Total=1",
                                                "Exported=", "Total=0", "General=", "section=1",
                                                "time=" + bvxsys::toUtf8(analytics->eventValue(L"time"))}));
    host.outlookBar()->SetSelection(0);
    host.pump();
    host.screenshot("usagetool_analytics.png");

    bvxui::Hint opening(bvx::HINT_BEFORE_OPEN, host.app->document);
    pane->OnUpdate(&opening);
    EXPECT_EQ(grid->GetRoot()->GetChildCount(), 0u);
}
