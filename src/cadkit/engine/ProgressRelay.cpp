#include "cadkit/engine/ProgressRelay.h"

#include <algorithm>
#include <cmath>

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

Result cancelledResult() { return {Status::Cancelled, "The import was cancelled."}; }

} // namespace bvxcad::engine
