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

} // namespace
