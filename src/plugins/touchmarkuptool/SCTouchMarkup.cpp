#include "SCTouchMarkup.h"

namespace bvxtouch {

SCTouchMarkup::SCTouchMarkup() : bvxsg::Schema(SID_TOUCH_MARKUP) {}

SCTouchMarkup::~SCTouchMarkup() = default;

void SCTouchMarkup::reset()
{
    active = false;
    clearStrokes();
}

void SCTouchMarkup::clearStrokes()
{
    pendingPoints.clear();
    strokes.clear();
}

} // namespace bvxtouch
