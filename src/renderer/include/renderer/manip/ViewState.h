// Animates the camera of one view towards a standard orientation or a stored model view, one
// key frame at a time or as a queue (a slide show), on the view's timer 101 every 30 ms.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/Functors.h"

#include "data/SCView.h"
#include "math/Tuple.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace bvx {
class IDocument;
class IUpdater;
}
namespace bvxsg { class BBox; }

namespace bvxgl {

class IViewHost;

class RENDERER_API ViewState : public IViewState
{
public:
    enum AnimateState : int { ANIMATE_NONE = 0, ANIMATE_ROTATE = 1, ANIMATE_MOVE = 2 };
    static constexpr unsigned int TIMER_ID = 101;
    static constexpr unsigned int TIMER_INTERVAL_MS = 30;
    // Idle ticks between the key frames of a queue.
    static constexpr int QUEUE_HOLD = 50;
    // How long a single key frame's move lasts, whatever a frame takes to draw (a tick that
    // comes late makes the steps its time covered); a slide show's moves last their ticks.
    static constexpr int KEY_FRAME_MS = 500;
    typedef std::function<std::chrono::steady_clock::time_point()> Clock;

    typedef bvxsg::SCView::ORIENTATION Orientation;

    // host: the view window that runs timer 101 and repaints (not owned; may be null). The
    // view calls setHost(nullptr) before it goes, since the state may outlive it.
    // updater: receives hint 20 when a model view is applied (may be empty).
    ViewState(IViewHost* host, std::shared_ptr<bvx::IDocument> document,
              std::shared_ptr<bvx::IUpdater> updater);
    ViewState(const ViewState&);
    ViewState& operator=(const ViewState&);
    // Stops the timer.
    ~ViewState() override;

    // One animation step (the view calls it on every tick of timer 101).
    void animate() override;
    void play(const Orientation& orientation, int steps);
    void play(const int& modelView, int steps);
    void play(const std::deque<Orientation>& orientations, int steps, bool loop);
    void play(const std::vector<int>& modelViews, int steps, bool loop);
    // Stops where the animation is: timer killed, queues emptied, target := current pose.
    void reset();
    // Jumps to a standard orientation without animation.
    void set(const Orientation& orientation);
    // Fits the whole model into the view without animation.
    void zoomFit();
    // Stops the timer of the old host and takes the new one.
    void setHost(IViewHost* host);
    // The loop flag: a slide show is running.
    bool isPlaying() const { return m_loop; }

    int stepsLeft() const { return m_stepsLeft; }
    // The clock the key frames are timed by (the steady clock unless a test gives another).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    int animateState() const { return m_state; }

private:
    int reset(const Orientation& orientation, int steps);
    int reset(const int& modelView, int steps);
    void getFitRadius(const bvxsg::BBox& box, const bvxmath::Tuple<float, 3>& centre, float& radius);
    int moveState() const;
    // Times a key frame of that many steps from now.
    void beginKeyFrame(int steps);
    void rotationTo(const bvxmath::Tuple<float, 16>& current, const bvxmath::Tuple<float, 16>& target,
                    int& state);
    // A single key frame replaces whatever played: timer off, queues emptied.
    void beginSingle(int queue, int steps);
    void startTimer();
    void stopTimer();
    void redraw();

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    int m_state;
    int m_stepsLeft;
    bvxmath::Tuple<float, 3> m_panStep;
    bvxmath::Tuple<float, 3> m_sphereStep;
    float m_orbitStep;
    float m_zoomStep;
    bvxmath::Tuple<float, 4> m_rotation;
    float m_rotationFraction;
    bvxmath::Tuple<float, 16> m_targetRotation;
    bvxmath::Tuple<float, 3> m_targetCentre;
    float m_targetRadius;
    IViewHost* m_host;
    bool m_loop;
    int m_stepsPerFrame;
    std::deque<Orientation> m_orientations;
    std::deque<int> m_modelViews;
    int m_activeQueue;
    int m_hold;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_keyStart; // when the current key frame began
    int m_keySteps = 0;                               // its number of steps
    double m_keyMs = KEY_FRAME_MS;                    // and how long it lasts
};

} // namespace bvxgl
