// The program's Save dialog is the toolkit's own file chooser: when the user picks another type,
// the name in its box takes that type's extension, so that the replace question and the file
// written are about one name. The type is changed in the chooser itself, as its list does.
#include "app/window/FrameDialogs.h"
#include "platform/TextCodec.h"

#include "FrameTestSupport.h"
#include "testsupport/WxTest.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/timer.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <typename F> F lookUp(const char* name) { return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name)); }

TEST(SaveDialog, TheNameInTheBoxFollowsTheTypeChosen)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_TRUE(guitest::startToolkit());

    const auto listFilters = lookUp<void* (*)(void*)>("gtk_file_chooser_list_filters");
    const auto setFilter = lookUp<void (*)(void*, void*)>("gtk_file_chooser_set_filter");
    const auto currentName = lookUp<char* (*)(void*)>("gtk_file_chooser_get_current_name");
    const auto nth = lookUp<void* (*)(void*, unsigned)>("g_slist_nth_data");
    const auto freeList = lookUp<void (*)(void*)>("g_slist_free");
    const auto freeText = lookUp<void (*)(void*)>("g_free");
    const auto toplevels = lookUp<void* (*)()>("gtk_window_list_toplevels");
    const auto typeName = lookUp<const char* (*)(void*)>("g_type_name_from_instance");
    const auto respond = lookUp<void (*)(void*, int)>("gtk_dialog_response");
    const auto visible = lookUp<int (*)(void*)>("gtk_widget_get_visible");
    if (!listFilters || !setFilter || !currentName || !nth || !freeList || !freeText || !toplevels ||
        !typeName || !respond || !visible) {
        wxEntryCleanup();
        GTEST_SKIP() << "the toolkit's file chooser is not the one underneath";
    }

    bvxview::FileRequest request;
    request.kind = bvxview::FileRequest::Save;
    request.filter = L"STL Files (*.stl)|*.stl|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|JT Files (*.jt)|*.jt";
    request.filterIndex = 0;
    request.folder = bvxsys::fromUtf8(::testing::TempDir());
    request.fileName = L"gear.stl";
    std::vector<std::string> shown; // the name after each type chosen
    bool seen = false;
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The chooser is a window of the toolkit's own, found among its windows.
        void* chooser = nullptr;
        void* windows = toplevels();
        for (unsigned i = 0; void* w = nth(windows, i); ++i)
            if (std::string(typeName(w)) == "GtkFileChooserDialog" && visible(w))
                chooser = w;
        freeList(windows);
        if (!chooser) {
            // No dialog in ten seconds: the test ends rather than waits.
            if (++ticks > 50) {
                timer.Stop();
                ADD_FAILURE() << "no save dialog";
                wxTheApp->ExitMainLoop();
            }
            return;
        }
        timer.Stop();
        seen = true;
        for (unsigned type : {2u, 1u, 0u}) {
            void* filters = listFilters(chooser);
            setFilter(chooser, nth(filters, type));
            freeList(filters);
            bvxtest::pumpToolkit(5);
            char* name = currentName(chooser);
            shown.emplace_back(name ? name : "");
            freeText(name);
        }
        respond(chooser, -6); // Cancel
    });
    timer.Start(200);
    const bvxview::FileAnswer answer = bvxview::FrameDialogs::standard().chooseFile(nullptr, request);
    timer.Stop();
    EXPECT_TRUE(seen) << "no save dialog";
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(shown, (std::vector<std::string>{"gear.jt", "gear.jpg", "gear.stl"}));
    wxEntryCleanup();
}

// The chooser lies inside the screen, its Save (Open) and Cancel buttons in sight, also on a
// screen less tall than the toolkit's own size for it (1366 x 768).
TEST(SaveDialog, TheChooserFitsTheScreen)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_TRUE(guitest::startToolkit());
    const auto toplevels = lookUp<void* (*)()>("gtk_window_list_toplevels");
    const auto nth = lookUp<void* (*)(void*, unsigned)>("g_slist_nth_data");
    const auto freeList = lookUp<void (*)(void*)>("g_slist_free");
    const auto typeName = lookUp<const char* (*)(void*)>("g_type_name_from_instance");
    const auto respond = lookUp<void (*)(void*, int)>("gtk_dialog_response");
    const auto visible = lookUp<int (*)(void*)>("gtk_widget_get_visible");
    const auto getSize = lookUp<void (*)(void*, int*, int*)>("gtk_window_get_size");
    const auto getPosition = lookUp<void (*)(void*, int*, int*)>("gtk_window_get_position");
    if (!toplevels || !nth || !freeList || !typeName || !respond || !visible || !getSize || !getPosition) {
        wxEntryCleanup();
        GTEST_SKIP() << "the toolkit's file chooser is not the one underneath";
    }
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const auto chooser = [&]() -> void* {
        void* found = nullptr;
        void* windows = toplevels();
        for (unsigned i = 0; void* w = nth(windows, i); ++i)
            if (std::string(typeName(w)) == "GtkFileChooserDialog" && visible(w))
                found = w;
        freeList(windows);
        return found;
    };
    for (const auto kind : {bvxview::FileRequest::Save, bvxview::FileRequest::Open}) {
        bvxview::FileRequest request;
        request.kind = kind;
        request.filter = L"JT Files (*.jt)|*.jt";
        request.folder = bvxsys::fromUtf8(::testing::TempDir());
        request.fileName = kind == bvxview::FileRequest::Save ? L"gear.jt" : L"";
        // Its place and size once it has been shown a while.
        wxRect shown;
        int ticks = 0, seen = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            void* dialog = chooser();
            if (dialog && ++seen >= 15) {
                getSize(dialog, &shown.width, &shown.height);
                getPosition(dialog, &shown.x, &shown.y);
                timer.Stop();
                respond(dialog, -6);
            } else if (++ticks > 100) {
                timer.Stop(); // ten seconds without a dialog: the test ends rather than waits
                wxTheApp->ExitMainLoop();
            }
        });
        timer.Start(100);
        (void)bvxview::FrameDialogs::standard().chooseFile(nullptr, request);
        timer.Stop();
        ASSERT_GT(shown.height, 0) << "no dialog";
        EXPECT_TRUE(screen.Contains(shown))
            << (kind == bvxview::FileRequest::Save ? "Save" : "Open") << " dialog at " << shown.x << ","
            << shown.y << " " << shown.width << "x" << shown.height << " on a screen of " << screen.width
            << "x" << screen.height;
    }
    wxEntryCleanup();
}

} // namespace
