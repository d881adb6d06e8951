#include "renderer/manip/IMarkupManipulator.h"
#include "rendermodel/Orders.h"

#include <utility>

namespace bvxgl {

IMarkupManipulator::IMarkupManipulator(std::shared_ptr<Cursor> cursors) :
    ITouchManipulator(std::move(cursors))
{ }
IMarkupManipulator::IMarkupManipulator(const IMarkupManipulator&) = default;
IMarkupManipulator& IMarkupManipulator::operator=(const IMarkupManipulator&) = default;
IMarkupManipulator::~IMarkupManipulator() = default;

short IMarkupManipulator::order() { return order::kMarkupEdit; }

FrameStatus IMarkupManipulator::OnGesturePan(FrameStatus status, int, int, int, int) { return status; }
FrameStatus IMarkupManipulator::OnGestureZoom(FrameStatus status, int, int, long) { return status; }
FrameStatus IMarkupManipulator::OnGestureTwoFingerTap(FrameStatus status, int, int) { return status; }

} // namespace bvxgl
