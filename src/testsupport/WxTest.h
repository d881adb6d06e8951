// What window tests share: toolkit assertions that fail the test, and pumping the toolkit's
// events.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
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
