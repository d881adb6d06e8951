// Starting helper programs (mail, viewers) with an argument vector and waiting for them.
#pragma once
#include "framework/framework_export.h"

#include <string>
#include <vector>

namespace bvx {

/// Starts a program with an argument vector (never through a shell) and waits for its end.
class FRAMEWORK_API WProcess {
public:
    WProcess();
    ~WProcess();
    WProcess(const WProcess&) = delete;
    WProcess& operator=(const WProcess&) = delete;

    /// argv[0] is the program (looked up in PATH when it has no "/").  False for an empty
    /// vector or when the program cannot be started; otherwise waits for the end and
    /// returns true (the exit code is kept, see exitCode()).
    bool invoke(const std::vector<std::wstring>& argv);
    /// Exit code of the last process started: 128 + the signal number when a signal
    /// ended it, -1 when none ran.
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode = -1;
};

} // namespace bvx
