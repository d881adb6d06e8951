// Pieces shared by the triad operations and the three drag translators: typed schema look-up,
// the guards that keep degenerate input from turning into NaN, and the common steps of one drag
// step (triad, pick rays, hits on the drag plane).
#pragma once

#include "framework/IDocument.h"
#include "math/Ray.h"
#include "math/Tuple.h"

#include <memory>

namespace bvxgl {
class Triad;
}

namespace bvxglutils {
namespace detail {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::Tuple<float, 4> Plane;
typedef bvxmath::Tuple<float, 16> Matrix;
typedef bvxmath::Tuple<int, 2> Pixel;

// True when v is finite and long enough to be normalised without overflow or NaN.
bool hasDirection(const Vec3& v);

// True when every component is finite.
bool isFinite(const Vec3& v);
bool isFinite(const Matrix& m);

// m when it is finite, else the identity.
Matrix finiteOrIdentity(const Matrix& m);

// The pick rays through two window pixels of the view's camera; false, rays untouched, when
// the document has no camera (renderer table), no information table, an empty viewport or a
// camera whose rays are not finite.
bool pickRays(const std::shared_ptr<bvx::IDocument>& document, const Pixel& from, const Pixel& to,
              bvxmath::Ray& fromRay, bvxmath::Ray& toRay);

// One mouse step of a drag.
struct DragStep
{
    std::shared_ptr<bvxgl::Triad> triad;
    Vec3 origin;
    bvxmath::Ray fromRay{Vec3(), Vec3()};
    bvxmath::Ray toRay{Vec3(), Vec3()};
};

// Fetches the triad and its origin and the step's pick rays. False when the document has no
// triad table, the table no triad, or the rays cannot be made; step.triad is set whenever the
// triad exists.
bool beginStep(const std::shared_ptr<bvx::IDocument>& document, const Pixel& from, const Pixel& to,
               DragStep& step);

// Where both rays of the step meet the plane; false when either misses it (a ray parallel to
// the plane, a plane without a usable normal, a hit that is not finite).
bool hitBoth(const DragStep& step, const Plane& plane, Vec3& fromHit, Vec3& toHit);

} // namespace detail
} // namespace bvxglutils
