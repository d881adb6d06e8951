// Turns the fractions an import passes through into the caller's Progress steps: title, one
// size of kSteps, then steps up to the fraction reached (from any thread), then end.
#pragma once

#include "bvxcad/kit.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace bvxcad::engine {

class ProgressRelay {
public:
    static constexpr int kSteps = 1000;
    ProgressRelay(Progress* progress, std::string_view title);
    ~ProgressRelay();
    ProgressRelay(const ProgressRelay&) = delete;
    ProgressRelay& operator=(const ProgressRelay&) = delete;

    // Reports steps up to fraction (0..1) of the whole; never goes back.
    void reach(double fraction);
    // From now on fractions 0..1 cover what is left after the steps reported so far (a read
    // done again reports its progress as it goes).
    void rebase();
    bool cancelled() const;
    // Reaches 1 and calls end() once.
    void finish();

private:
    Progress* m_progress;
    std::mutex m_mutex;
    int m_done = 0;
    double m_base = 0;
    bool m_ended = false;
    mutable std::atomic<bool> m_cancelled{false};
};

// While it lives, reports how far this process has read the file (the position of a descriptor
// of this process open on it, as the kernel tells it) as fractions from..to of the relay, a few
// times a second: an engine's parse that reports nothing itself moves the bar as it reads, and
// the reader's idle limit sees it working.
class ReadPositionWatch {
public:
    ReadPositionWatch(ProgressRelay& relay, const std::filesystem::path& file, double from, double to);
    ~ReadPositionWatch();
    ReadPositionWatch(const ReadPositionWatch&) = delete;
    ReadPositionWatch& operator=(const ReadPositionWatch&) = delete;

private:
    void run(const std::filesystem::path& file, double from, double to);
    ProgressRelay& m_relay;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Result of an import that the caller cancelled.
Result cancelledResult();

} // namespace bvxcad::engine
