// Child processes started from an argument vector (posix_spawnp; never through a shell).
#pragma once

#include "platform/platform_export.h"

#include <cstddef>
#include <string>
#include <vector>

namespace bvxsys {

struct ProcessOptions {
    // Entries "NAME=value". With inheritEnvironment they are added to (or replace the variables
    // of) this process's environment, and an entry "NAME" without '=' removes that variable;
    // without inheritEnvironment they are the whole environment of the child.
    std::vector<std::string> environment;
    bool inheritEnvironment = true;
    std::string workingDir;      // empty: the caller's
    bool captureOutput = false;  // the child's stdout is collected into Process::output()
    // At most this many bytes of captured output are kept; the rest is read, counted in
    // Process::outputDiscarded() and dropped. 0: the setting "ProcessOutputMaxMB" below
    // kLimitsKey (platform/Limits.h), 64 MB by default.
    std::size_t maxOutput = 0;
    bool quiet = false;          // stdout (unless captured) and stderr go to /dev/null
    bool nullStdin = true;       // stdin from /dev/null, else inherited
};

// One started child. Not copied; the destructor neither waits nor kills (a child still running
// is left to run and reaped by nobody until this process ends).
class PLATFORM_API Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& o) noexcept;
    Process& operator=(Process&& o) noexcept;

    // argv[0] is the program, searched on PATH when it has no '/'. False when argv is empty,
    // a process is still held, or the spawn fails (error() tells why; a program that cannot be
    // found or run is reported here, not as an exit code).
    bool start(const std::vector<std::string>& argv, const ProcessOptions& options = {});

    // Waits for the end at most timeoutMs milliseconds (negative: no limit), reading captured
    // output meanwhile however fast the child writes. True when the child has ended (also
    // earlier); false on time-out, or when no child was started.
    bool wait(long timeoutMs = -1);
    // True between a successful start() and the observed end.
    bool running();
    // Exit status once ended: the exit code, or 128 + signal number when a signal ended it;
    // -1 while running or when nothing was started.
    int exitCode() const { return exitCode_; }
    // SIGKILL (or another signal) to a running child; true when sent.
    bool kill(int signal = 9);

    int pid() const { return pid_; }
    const std::string& output() const { return output_; }
    // Bytes of output read beyond maxOutput and dropped.
    unsigned long long outputDiscarded() const { return discarded_; }
    const std::string& error() const { return error_; }

    // Start, wait at most timeoutMs (negative: no limit), kill and reap on time-out. The exit
    // code as exitCode(); -1 when the start failed or the time ran out. output, when given,
    // receives the child's stdout (captureOutput is implied).
    static int run(const std::vector<std::string>& argv, long timeoutMs = -1,
                   std::string* output = nullptr, const ProcessOptions& options = {});

private:
    void drainOutput(int timeoutMs, long long budgetMs);
    bool reap(bool block);
    void closePipe();

    int pid_ = -1;
    int exitCode_ = -1;
    bool ended_ = false;
    int outFd_ = -1;
    std::string output_;
    std::size_t maxOutput_ = 0;
    unsigned long long discarded_ = 0;
    std::string error_;
};

} // namespace bvxsys
