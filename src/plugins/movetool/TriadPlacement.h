// The move triad on the selected component: placing it (making it first when needed), the
// components the next motion moves, the handle matrices of the first triad, the functors of
// a drag on one handle, and the end of move mode's drag state.
#pragma once

#include "MoveCommon.h"

#include <memory>

namespace bvxgl {
class SCTriad;
}

namespace bvxmc {

class SCMoveComp;

// Puts the triad on the move table's current component. ctrlHeld: the Ctrl key was down on the
// click that changed the selection (a triad already placed then stays where it is).
void placeTriad(const DocumentPtr& document, bool ctrlHeld);
// The selected components that have no selected ancestor.
void collectMovingNodes(const DocumentPtr& document);
void saveTriadHandles(const DocumentPtr& document);
void restoreTriadHandles(const DocumentPtr& document);
// The move and update functors of a drag on handle (0-2 arrows, 3-5 rings, 6 free).
void createDragFunctors(const DocumentPtr& document, const std::shared_ptr<bvxgl::SCTriad>& triads,
                        unsigned char handle);
void resetDrag(const std::shared_ptr<SCMoveComp>& move, const std::shared_ptr<bvxgl::SCTriad>& triads);

} // namespace bvxmc
