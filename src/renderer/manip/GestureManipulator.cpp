#include "renderer/manip/GestureManipulator.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/HomeView.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/ViewState.h"

#include "framework/IFrame.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Orders.h"
#include "rendermodel/SCRenderer.h"

#include <utility>

namespace bvxgl {

namespace {
constexpr int kHomeSteps = 32;
constexpr short kHintHome = 19;
constexpr float kPinchStep = 1.01f;
} // namespace

GestureManipulator::GestureManipulator(std::shared_ptr<bvx::IFrame> frame, std::shared_ptr<ViewState> viewState,
                                       std::shared_ptr<Cursor>)
    : ITouchManipulator(std::shared_ptr<Cursor>()), m_frame(std::move(frame)), m_viewState(std::move(viewState)),
      m_lastX(0), m_lastY(0), m_pressX(0), m_pressY(0)
{
    if (m_frame)
        m_document = m_frame->getDocument();
}
GestureManipulator::GestureManipulator(const GestureManipulator&) = default;
GestureManipulator& GestureManipulator::operator=(const GestureManipulator&) = default;

GestureManipulator::~GestureManipulator()
{
    if (m_viewState)
        m_viewState->reset();
}

std::shared_ptr<SCRenderer> GestureManipulator::renderer() const
{
    return bvx::schema<SCRenderer>(m_document);
}

FrameStatus GestureManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                                int x, int y)
{
    if (!isTouchGenerated(keyFlags))
        return status;
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    if (m_viewState)
        m_viewState->reset();
    return IManipulator::mouseButtonDown(status, keyFlags, button, x, y);
}

FrameStatus GestureManipulator::mouseButtonUp(FrameStatus status, unsigned int, MouseButton, int, int)
{
    return status;
}

FrameStatus GestureManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (pressedButton() == -1) {
        m_lastX = m_pressX = x;
        m_lastY = m_pressY = y;
        return NOT_CONSUMED;
    }
    if (isTouchGenerated(keyFlags) && mouseFlags(keyFlags) == KEYFLAG_LBUTTON) {
        const auto r = renderer();
        if (r && r->camera)
            CameraHelper::rotate(x - m_lastX, y - m_lastY, r->camera);
    }
    m_lastX = x;
    m_lastY = y;
    return NOT_CONSUMED;
}

FrameStatus GestureManipulator::mouseWheel(unsigned int, int) { return NOT_CONSUMED; }
FrameStatus GestureManipulator::keyDown(FrameStatus, unsigned int, unsigned int, unsigned int) { return NOT_CONSUMED; }
FrameStatus GestureManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int) { return NOT_CONSUMED; }

void GestureManipulator::init()
{
    ITouchManipulator::init();
    m_lastX = m_lastY = m_pressX = m_pressY = 0;
}

short GestureManipulator::order() { return order::kGesture; }
bool GestureManipulator::setCursor() { return false; }

FrameStatus GestureManipulator::OnGesturePan(FrameStatus, int x0, int y0, int x1, int y1)
{
    const auto r = renderer();
    if (!r || !r->camera)
        return NOT_CONSUMED;
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return NOT_CONSUMED;
    CameraHelper::translate(dx, dy, r->camera);
    return CONSUMED;
}

FrameStatus GestureManipulator::OnGestureZoom(FrameStatus, int, int, long change)
{
    const auto r = renderer();
    if (r && r->camera && change != 0)
        CameraHelper::zoom(m_pressX, m_pressY, kPinchStep, change < 0, r->camera);
    return NOT_CONSUMED;
}

FrameStatus GestureManipulator::OnGestureTwoFingerTap(FrameStatus, int, int)
{
    changeView();
    return CONSUMED;
}

FrameStatus GestureManipulator::OnGesturePressAndTap(FrameStatus, int, int, long) { return NOT_CONSUMED; }
FrameStatus GestureManipulator::OnGestureRotate(FrameStatus, int, int, double) { return NOT_CONSUMED; }

void GestureManipulator::play(const bvxsg::SCView::ORIENTATION& orientation, int steps)
{
    if (m_viewState)
        m_viewState->play(orientation, steps);
}

void GestureManipulator::zoomfit()
{
    if (m_viewState)
        m_viewState->zoomFit();
}

void GestureManipulator::home() { changeView(); }

void GestureManipulator::changeView()
{
    if (!m_frame || !m_frame->getDocument() || !m_frame->getUpdater())
        return;
    if (!manip::restoreHomeState(m_document))
        return;
    if (m_viewState)
        m_viewState->play(bvxsg::SCView::OR_ISOMETRIC, kHomeSteps);
    manip::initManipulators(renderer());
    bvxui::Hint hint(kHintHome, m_frame);
    m_frame->getUpdater()->update(&hint);
}

} // namespace bvxgl
