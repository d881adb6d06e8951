// Geometry helpers of the markup tool: polyline runs filed as drawable primitives of the
// scene resources, circles, the model box, screen-aligned axes, which side of a point a label
// stands on, and palette colours.
#pragma once

#include "MarkupFields.h"

#include "data/BBox.h"

#include <string>

namespace bvxsg {
class Polyline;
class SCPmi;
class SCSceneRes;
}
namespace bvxgl {
class Camera;
}

namespace bvxmarkup {

// A closed circle of count points through the rim point about the centre, as one run.
void appendCirclePoints(const Vec3& u, const Vec3& v, const Vec3& centre, const Vec3& rim, unsigned short count,
                        bvxsg::Polyline& polyline);
// The box of the model below the root node; invalid without one.
bvxsg::BBox getMarkupModelBox(const std::shared_ptr<bvx::IDocument>& document);
// The radius of the model box's bounding sphere; 0 without a box.
float modelRadius(const std::shared_ptr<bvx::IDocument>& document);
// Segments of a circle drawn at the end of a leader of the length in a model of the radius:
// length / radius x 100, kept within 16 to 1024 so that short leaders keep their circle and
// long ones do not wrap.
unsigned short circleSegments(float length, float radius);
// Unit axes of the plane through p with normal n that point right and up on the screen.
void computeScreenAlignedAxes(const Vec3& n, const Vec3& p, const std::shared_ptr<bvxgl::Camera>& camera, Vec3& x,
                              Vec3& y);
Matrix computePlaneFrameMatrix(const std::shared_ptr<bvxgl::Camera>& camera, const Plane& plane, const Vec3& p);
// Whether b stands right of a on the screen (level with it counts).
bool isRightOnScreen(const Vec3& a, const Vec3& b, const std::shared_ptr<bvxgl::Camera>& camera);
// The palette index of the colour (within 0.001), appended when new; true when it was there.
// index is -1 without a markup table.
bool findOrAddColour(const std::shared_ptr<bvx::IDocument>& document, const Plane& colour, int& index);
// Gives the stored markup the colour: its palette index, and its place in the markup list moved
// to that colour's group (the markup is drawn in it).
void assignColour(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                  const Plane& colour);
} // namespace bvxmarkup
