#include "cadkit/engine/ProgressRelay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>

namespace bvxcad::engine {

ProgressRelay::ProgressRelay(Progress* progress, std::string_view title) : m_progress(progress)
{
    if (!m_progress)
        return;
    m_progress->title(title);
    m_progress->size(kSteps);
}

ProgressRelay::~ProgressRelay()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_progress && !m_ended)
        m_progress->end();
}

void ProgressRelay::reach(double fraction)
{
    if (!m_progress)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int target =
        static_cast<int>(std::floor((m_base + (1 - m_base) * std::clamp(fraction, 0.0, 1.0)) * kSteps));
    while (m_done < target && !m_ended) {
        ++m_done;
        m_progress->step();
    }
}

bool ProgressRelay::cancelled() const
{
    if (m_cancelled.load())
        return true;
    if (m_progress && m_progress->cancelled())
        m_cancelled = true;
    return m_cancelled.load();
}

void ProgressRelay::finish()
{
    reach(1.0);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_progress && !m_ended)
        m_progress->end();
    m_ended = true;
}

void ProgressRelay::rebase()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_base = double(m_done) / kSteps;
}

namespace {

// The furthest read position of this process's descriptors open on `file` (0 when none is).
std::uintmax_t readPosition(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    std::uintmax_t furthest = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code lec;
        if (fs::read_symlink(it->path(), lec) != file || lec)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + it->path().filename().string());
        std::string key;
        std::uintmax_t pos = 0;
        if (info >> key >> pos && key == "pos:")
            furthest = std::max(furthest, pos);
    }
    return furthest;
}

} // namespace

ReadPositionWatch::ReadPositionWatch(ProgressRelay& relay, const std::filesystem::path& file, double from,
                                     double to) :
    m_relay(relay)
{
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(file, ec);
    // Without a thread of its own (none can be started under the memory limit) the read goes
    // on without these steps.
    if (!ec) {
        try {
            m_thread = std::thread([this, canonical, from, to] { run(canonical, from, to); });
        } catch (const std::system_error&) {
        }
    }
}

ReadPositionWatch::~ReadPositionWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ReadPositionWatch::run(const std::filesystem::path& file, double from, double to)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; })) {
        const double read = double(std::min(readPosition(file), size)) / double(size);
        m_relay.reach(from + (to - from) * read);
    }
}

Result cancelledResult() { return {Status::Cancelled, "The import was cancelled."}; }

} // namespace bvxcad::engine
