// The one triad of the sectioning tool on the active section plane: its axis for a plane type,
// placement and orientation, the handle matrices remembered per plane, and the drag functors
// made when the user grabs it. Handles: arrows 0-2 (along X, Y, Z), rings 3-5 (about X, Y, Z).
#pragma once

#include "SectionCommon.h"

namespace bvxsg {
class BBox;
}
namespace bvxgl {
class SCClipping;
class SCTriad;
}

namespace bvxsection {

// The handle along a plane type's normal: XY 2, YZ 0, ZX 1, custom 0; -1 for any other type.
signed char planeTypeToAxis(int type);
// The triad's axis for the active plane.
void setTriadAxis(const DocumentPtr& document);
// The world direction (unit length) of the triad's arrow that moves the active plane; the
// zero vector when there is no triad or no plane.
Vec3 activeArrow(const DocumentPtr& document);
// The plane's three triad axes in an order: 0 (a0, a1, a2), 1 (a1, a2, a0), 2 (a2, a1, a0);
// another order or plane leaves the outputs unchanged.
void getPlaneAxes(const bvxgl::SCClipping& clipping, int order, int plane, Vec3& f, Vec3& h, Vec3& g);
// The grabbed handle's move functor and the clip updator; nothing for other handles.
void createDragFunctors(const DocumentPtr& document, bvxgl::SCTriad& triad, unsigned char handle);
// A drag off the triad moves the active plane along its normal.
void startDefaultDrag(const DocumentPtr& document);
// A fresh triad (white, handles reset) shown at the active plane's triad origin.
void resetSectionTriad(const DocumentPtr& document);
// The triad made again at size, keeping its validator, grabbed handle and axis.
void rebuildSectionTriad(const DocumentPtr& document, float size);
// The triad's handle matrices (the arrow of its axis, the two other rings) for plane: the
// plane's entry replaced, or appended as the new plane's entry.
void storeTriadMatrices(const DocumentPtr& document, int plane, bool replace);
// The active plane's recorded handle matrices back on the triad.
void restoreTriadMatrices(const DocumentPtr& document);
// The world centre of a node's box; false for an empty box.
bool getNodeSphereCentre(const DocumentPtr& document, const bvxsg::BBox& box, int node, Vec3& centre);
// The model's bounding sphere at its root (radius 1 without a valid box).
void modelSphere(const DocumentPtr& document, Vec3& centre, float& radius);
// A plane is active, clipping is on and at least one plane exists.
bool planeAvailable(const bvxgl::SCClipping& clipping);
// activePlane is an index of the plane list.
bool activeIndexValid(const bvxgl::SCClipping& clipping);

} // namespace bvxsection
