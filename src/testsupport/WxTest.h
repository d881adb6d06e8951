// What window tests share: toolkit assertions that fail the test, and pumping the toolkit's
// events.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/renderer.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <chrono>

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

// The toolkit's GTK renderer draws list headers with a button widget that it keeps in a static
// of its own, which outlives the toolkit's clean-up: a test program that starts the toolkit
// again for its next test would draw with the destroyed widget and crash. Headers are drawn by
// the generic renderer instead; call after each start of the toolkit (its clean-up deletes the
// renderer set).
class GenericHeaderRenderer : public wxDelegateRendererNative {
public:
    GenericHeaderRenderer() : wxDelegateRendererNative(wxRendererNative::GetDefault()) { }
    int DrawHeaderButton(wxWindow* win, wxDC& dc, const wxRect& rect, int flags, wxHeaderSortIconType sort,
                         wxHeaderButtonParams* params) override
    {
        return wxRendererNative::GetGeneric().DrawHeaderButton(win, dc, rect, flags, sort, params);
    }
    int DrawHeaderButtonContents(wxWindow* win, wxDC& dc, const wxRect& rect, int flags,
                                 wxHeaderSortIconType sort, wxHeaderButtonParams* params) override
    {
        return wxRendererNative::GetGeneric().DrawHeaderButtonContents(win, dc, rect, flags, sort, params);
    }
    int GetHeaderButtonHeight(wxWindow* win) override
    {
        return wxRendererNative::GetGeneric().GetHeaderButtonHeight(win);
    }
    int GetHeaderButtonMargin(wxWindow* win) override
    {
        return wxRendererNative::GetGeneric().GetHeaderButtonMargin(win);
    }
};
inline void drawHeadersGenerically() { delete wxRendererNative::Set(new GenericHeaderRenderer); }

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
