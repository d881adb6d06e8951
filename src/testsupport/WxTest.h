// What window tests share: toolkit assertions that fail the test, a toolkit that can be started
// again in the same process, and pumping the toolkit's events.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/renderer.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <chrono>

#include <dlfcn.h>

struct _GtkWidget;
namespace wxGTKPrivate {
_GtkWidget* GetHeaderButtonWidgetFirst();
_GtkWidget* GetHeaderButtonWidget();
_GtkWidget* GetHeaderButtonWidgetLast();
} // namespace wxGTKPrivate

namespace bvxtest {

// A failed toolkit assertion fails the running test instead of opening the toolkit's
// assertion dialog, which would stop an unattended run.
inline void failOnToolkitAsserts()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ADD_FAILURE() << file << ":" << line << " " << func << ": " << cond << " " << msg;
    });
}

// A toolkit started again in the same process (the next test of a program run whole) must not
// draw with what the last one freed. Two things outlive the toolkit's end: the native renderer,
// made once per process with the generic renderer of its time, which the toolkit deletes at its
// end; and the three hidden column-header widgets it draws headers with, whose hidden window goes
// at the end. The first generic renderer is taken out of the toolkit's hands (the toolkit makes a
// fresh one for itself from then on) and the widgets are held, so both stay for the process.
// Call after each start; the first call does the work.
inline void keepToolkitRestartable()
{
    static const bool kept = [] {
        wxRendererNative::GetDefault();
        const auto generic = reinterpret_cast<wxRendererNative**>(
            dlsym(RTLD_DEFAULT, "_ZN17wxRendererGeneric18sm_rendererGenericE"));
        if (generic)
            *generic = nullptr;
        using Ref = void* (*)(void*);
        const auto ref = reinterpret_cast<Ref>(dlsym(RTLD_DEFAULT, "g_object_ref"));
        if (ref) {
            ref(wxGTKPrivate::GetHeaderButtonWidgetFirst());
            ref(wxGTKPrivate::GetHeaderButtonWidget());
            ref(wxGTKPrivate::GetHeaderButtonWidgetLast());
        }
        return true;
    }();
    (void)kept;
}

// Handles the pending events `rounds` times, 10 ms apart.
inline void pumpToolkit(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// Handles the pending events for about ms milliseconds.
inline void pumpToolkitFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        pumpToolkit(1);
}

} // namespace bvxtest
