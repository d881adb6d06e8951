// Synthetic input for a modal window: the test queues steps before the window opens, and a
// timer runs them one per tick inside the window's own loop.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <vector>

namespace hosttest {

// Steps run one per timer tick while a modal window runs its own loop; a step answers true
// when it is done. The steps end with the window closed by the last one; a step that is not
// done within 30 s fails the test and every modal window is closed.
class ModalScript : public wxTimer {
public:
    using Step = std::function<bool()>;
    explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) { Start(150); }
    bool finished() const { return m_next >= m_steps.size(); }

    void Notify() override
    {
        if (m_gaveUp) {
            // Every modal window still open is closed, one per tick, so the test goes on.
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) {
                    d->EndModal(wxID_CANCEL);
                    return;
                }
            Stop();
            return;
        }
        if (finished()) {
            Stop();
            return;
        }
        if (++m_ticks > 200) { // 30 s on one step
            ADD_FAILURE() << "modal script stuck at step " << m_next;
            m_next = m_steps.size();
            m_gaveUp = true;
            return;
        }
        if (m_steps[m_next]()) {
            ++m_next;
            m_ticks = 0;
        }
    }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    int m_ticks = 0;
    bool m_gaveUp = false;
};

} // namespace hosttest
