// The program as a user starts it without a file: the start-page plug-in shows the start page
// once the loader has built the open filters, a click on a recent file closes it and the file
// goes the whole open road into the view. Screenshots: build/tests/pluginhost_program_*.png.
#include "../ModalScript.h"

#include "app/window/tests/gui/FrameTestSupport.h"
#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/Hand.h"
#include "testsupport/gui/Ribbon.h"
#include "testsupport/gui/StderrCapture.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>

namespace {

using guitest::pumpUntil;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

class StartPageProgramGui : public guitest::ProgramTest
{
protected:
    // The steps that answer the start page, run from the toolkit's start on.
    std::vector<hosttest::ModalScript::Step> steps;
    std::unique_ptr<hosttest::ModalScript> script;
    void toolkitStarted() override { script = std::make_unique<hosttest::ModalScript>(steps); }
    void TearDown() override
    {
        script.reset();
        guitest::ProgramTest::TearDown();
    }
    std::wstring shownFile()
    {
        auto info = std::dynamic_pointer_cast<bvxsg::SCInfo>(m_app->core().document().getSchema(bvxsg::SID_INFO));
        return info ? std::wstring(info->file()) : std::wstring();
    }
    static void save(wxWindow* window, const char* name)
    {
        window->Update();
        const wxSize size = window->GetClientSize();
        wxBitmap shot(size);
        {
            wxClientDC screen(window);
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        shot.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/pluginhost_program_" + name + ".png", wxBITMAP_TYPE_PNG);
    }
};

// The start page: the program's modal dialog holding the tabs.
wxDialog* startPage()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w);
            d && d->IsShown() && !bvxtest::windowsBelow<wxListbook>(d).empty())
            return d;
    return nullptr;
}

// The page's first row list (the tabs' own list is not one: it shows icons).
wxListCtrl* firstRowList(wxDialog* page)
{
    for (wxListCtrl* list : bvxtest::windowsBelow<wxListCtrl>(page))
        if (list->HasFlag(wxLC_REPORT))
            return list;
    return nullptr;
}

} // namespace

TEST_F(StartPageProgramGui, StartPageOpensTheChosenRecentFile)
{
    // A user who keeps the start page and opened the sample before.
    bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", true).writeNumber(L"showopendlg", 1);
    bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Recent File List", true)
        .writeText(L"File1", bvxsys::fromUtf8(kSample));
    wxDialog* page = nullptr;
    int rows = -1;
    steps = {[&] { return (page = startPage()) != nullptr; },
                                  [&] {
                                      page->SetSize(1000, 640);
                                      rows = firstRowList(page) ? firstRowList(page)->GetItemCount() : -1;
                                      return true;
                                  },
                                  [&] {
                                      save(page, "startpage");
                                      wxListCtrl* recent = firstRowList(page);
                                      wxRect row;
                                      recent->GetItemRect(0, row);
                                      wxUIActionSimulator mouse;
                                      mouse.MouseMove(recent->ClientToScreen(row.GetPosition() + wxPoint(80, row.height / 2)));
                                      return true;
                                  },
                                  [&] {
                                      wxUIActionSimulator().MouseClick();
                                      return true;
                                  }};
    start({});
    ASSERT_TRUE(pumpUntil([&] { return script->finished(); }, 60000)) << "no start page came";
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(startPage()) << "the click closed the start page";
    ASSERT_TRUE(pumpUntil([this] { return !loading() && shownFile() == bvxsys::fromUtf8(kSample); }, 60000))
        << statusText();
    guitest::pumpFor(500);
    m_frame->view()->Refresh();
    guitest::pumpFor(300);
    const wxImage image = m_frame->screenshot().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    image.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/pluginhost_program_opened.png", wxBITMAP_TYPE_PNG);
}

// About from the ribbon of the program on the sample, opened with the mouse and closed with
// Escape: the toolkit prints no warning while the dialog is laid out and shown.
TEST_F(StartPageProgramGui, AboutShowsWithoutWarningsOfTheToolkit)
{
    start({kSample});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    // What the toolkit prints goes to stderr: into a file while the dialog is up.
    bvxtest::StderrCapture printed(::testing::TempDir() + "/about-stderr.txt");
    bvxtest::Hand hand;
    bool shown = false;
    bvxtest::WhenDialogShown driver(
        [] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->GetTitle() == "About")
                    return d;
            return static_cast<wxDialog*>(nullptr);
        },
        [&](wxDialog* dialog) {
            shown = true;
            guitest::pumpFor(800);
            save(dialog, "about");
            hand.key(WXK_ESCAPE);
            if (!pumpUntil([dialog] { return !dialog->IsShown(); }, 5000))
                dialog->EndModal(wxID_OK);
        });
    const std::string pressed = bvxtest::pressElement(hand, m_frame->ribbon(), 1, "Settings", 1);
    const bool done = pumpUntil([&] { return driver.done; }, 10000);
    const std::string text = printed.stop();
    ASSERT_EQ(pressed, "");
    ASSERT_TRUE(done && shown) << "no About dialog";
    EXPECT_EQ(bvxtest::StderrCapture::toolkitWarnings(text), "");
}
