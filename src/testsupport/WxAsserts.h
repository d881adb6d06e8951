// For window tests: a failed toolkit assertion fails the running test instead of opening the
// toolkit's assertion dialog, which would stop an unattended run.
#pragma once

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace bvxtest {

inline void failOnToolkitAsserts()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ADD_FAILURE() << file << ":" << line << " " << func << ": " << cond << " " << msg;
    });
}

} // namespace bvxtest
