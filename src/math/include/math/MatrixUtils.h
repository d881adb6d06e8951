#pragma once
// 4x4 matrix operations. A matrix is a Tuple<float, 16> in column-major order:
// element = column * 4 + row, translation in elements 12, 13, 14, and it acts on column vectors.
#include "math/Tuple.h"
#include "math/math_export.h"

namespace bvxmath {

class MATH_API MatrixUtils
{
public:
    typedef Tuple<float, 16> Matrix;

    static Matrix createIdentity();
    static Matrix createScaling(const Tuple<float, 3>& s);
    static Matrix createTranslation(const Tuple<float, 3>& t);
    // Columns 0-2 are the three axes, taken as given.
    static Matrix createRotation(const Tuple<float, 3>& xAxis, const Tuple<float, 3>& yAxis,
                                 const Tuple<float, 3>& zAxis);
    // Rotation from three angles in radians.
    static Matrix createRotation(const Tuple<float, 3>& angles);
    // Rotation by angle radians about axis (normalised here).
    static Matrix createRotation(float angle, const Tuple<float, 3>& axis);

    // A * B: applied to a point, b acts first.
    static Matrix multiply(const Matrix& a, const Matrix& b);
    // Adjugate over determinant; the identity when eps > |determinant|.
    static Matrix inverse(const Matrix& m, const float& eps);
    static float determinant(const Matrix& m);
    static Matrix transpose(const Matrix& m);

    // Full transform with the division by w' (not guarded).
    static Tuple<float, 3> transformPoint(const Matrix& m, const Tuple<float, 3>& p);
    // Upper 3x3 block only.
    static Tuple<float, 3> transformVector(const Matrix& m, const Tuple<float, 3>& v);
    // Carries a point of the plane and its normal (through the 3x3 block, so correct for
    // rotations, translations and uniform scaling) and rebuilds a unit-normal plane.
    static Tuple<float, 4> transformPlane(const Matrix& m, const Tuple<float, 4>& plane);

    // Four-dimensional cross product: orthogonal to a, b and c; dot(v, result) equals the
    // determinant with rows v, a, b, c.
    static Tuple<float, 4> cross(const Tuple<float, 4>& a, const Tuple<float, 4>& b,
                                 const Tuple<float, 4>& c);
};

} // namespace bvxmath
