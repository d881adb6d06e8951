// Geometry shared by the tools that drag the move/rotate triad: where the triad sits for a node,
// a node's world matrix, the model's bounds, the two pick rays of a mouse step, the plane a drag
// is measured on, the delta matrices of a translation, rotation or free drag, and the clean-up
// at the end of a drag.
#pragma once

#include "math/Tuple.h"
#include "triadtools/triadtools_export.h"

#include <memory>

namespace bvx {
class IDocument;
}
namespace bvxmath {
class Ray;
}
namespace bvxsg {
class BBox;
}

namespace bvxglutils {

// Static operations only; the class holds nothing. Matrices are column-major with the
// translation in elements 12-14, planes are (a, b, c, d) with a unit normal, screen points are
// pixels from the top-left corner of the view. No operation ever produces a NaN: input without
// a defined answer gives the identity delta (or leaves the output as it was, where noted).
class TRIADTOOLS_API TriadUtility
{
public:
    typedef std::shared_ptr<bvx::IDocument> DocumentPtr;
    typedef bvxmath::Tuple<float, 3> Vector;
    typedef bvxmath::Tuple<float, 4> Plane;
    typedef bvxmath::Tuple<float, 16> Matrix;
    typedef bvxmath::Tuple<int, 2> ScreenPoint;

    // Does nothing: there is no state to copy.
    TriadUtility& operator=(const TriadUtility&);

    // matrix := the product of the set transforms from the root down to node itself. Left as
    // passed when node is not met below the root (keys -1 and past the end included), or when
    // the document lacks the topology, the information table or a scene table with boxes.
    static void getWorldTransform(const DocumentPtr& document, int node, Matrix& matrix);

    // The world box of the whole model below the root (PMI left out, visibility not
    // considered); an empty box when no scene table with boxes, topology or root is there.
    static bvxsg::BBox getRootBounds(DocumentPtr document);

    // The centre of node's stored box carried to world space; false, location untouched, when
    // node has no valid stored box (keys -1 and past the end included).
    static bool getTriadLocation(const DocumentPtr& document, int node, Vector& location);

    // The pick rays through the two screen points of the view's camera (unit directions).
    // Both rays stay as passed when the document has no view camera or information table, the
    // viewport is empty or the camera gives no finite ray. The camera counts as singular by
    // the model tolerance relative to the size of its matrix, not by the bare tolerance.
    static void getRaysForScreenPoints(const DocumentPtr& document, const ScreenPoint& from,
                                       const ScreenPoint& to, bvxmath::Ray& fromRay,
                                       bvxmath::Ray& toRay);

    // The plane through the axis line at origin that faces the viewer most. When the view
    // direction runs along the axis (or either is zero) there is no such plane: the result is
    // the null plane (0, 0, 0, 0), which no ray meets.
    static Plane createTranslatePlane(const Vector& origin, const Vector& axis,
                                      const Vector& viewDirection);

    // Translation between the feet of from and to on the axis line through origin. The axis is
    // used as given: callers pass a unit vector (a length L scales the result by L * L).
    static Matrix calculateTransDelta(const Vector& origin, const Vector& axis, const Vector& from,
                                      const Vector& to);

    // Rotation about the axis through the coordinate origin by the signed angle from
    // (from - origin) to (to - origin), positive counter-clockwise seen against the axis; a
    // half turn is positive. Callers that turn about origin compose the translations to and
    // from it. The identity for a zero axis or a point on origin.
    static Matrix calculateRotationDelta(const Vector& origin, const Vector& axis,
                                         const Vector& from, const Vector& to);

    // Translation by to - from.
    static Matrix calculateFreeDragDelta(const Vector& from, const Vector& to);

    // Ends a drag: the triad loses its dragged handle and the triad table drops its move and
    // update functors (also when it holds no triad).
    static void destroyFunctors(DocumentPtr document);
};

} // namespace bvxglutils
