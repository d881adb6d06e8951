/*
 * Builds, combines, inverts and applies 4x4 float matrices. Elements are stored by column, at
 * column * 4 + row, so a translation sits in 12 to 14. Points are columns to the right of the
 * matrix, so in a product the right factor acts first. The determinant and the inverse both rest
 * on the 3x3 minors computed by the local helpers, and planes are moved as a point and a normal.
 */
#include "math/MatrixUtils.h"

#include "math/PlaneUtils.h"
#include "math/QuatUtils.h"

#include <cmath>

namespace bvxmath {

namespace {

// Element (column c, row r).
inline float at(const MatrixUtils::Matrix& m, int c, int r)
{
    // Column first, then row: at(m, 3, 0) is m[12], the x translation.
    return m[c * 4 + r];
}

// The nine values are given row by row.
inline float det3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Determinant of the 3x3 matrix left when column col and row row are removed.
float minor3(const MatrixUtils::Matrix& m, int col, int row)
{
    // Filled row by row from what remains, in its old order. The sign of the cofactor is left to
    // the caller.
    float v[9];
    int n = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == row)
            continue;
        for (int c = 0; c < 4; ++c) {
            if (c != col)
                v[n++] = at(m, c, r);
        }
    }
    return det3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

inline float roundedCos(float x)
{
    // Worked out in double and rounded to float once, at the end.
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

inline float roundedSin(float x)
{
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

} // namespace

MatrixUtils::Matrix MatrixUtils::createIdentity()
{
    Matrix m;
    // Sets the diagonal alone, so Matrix has to start out as zeros.
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

MatrixUtils::Matrix MatrixUtils::createScaling(const Tuple<float, 3>& s)
{
    Matrix m = createIdentity();
    m[0] = s[0];
    m[5] = s[1];
    m[10] = s[2];
    return m;
}

MatrixUtils::Matrix MatrixUtils::createTranslation(const Tuple<float, 3>& t)
{
    Matrix m = createIdentity();
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    return m;
}

// The axes become the columns, so (1, 0, 0) maps to xAxis. They are taken as given, neither
// normalised nor made perpendicular.
MatrixUtils::Matrix MatrixUtils::createRotation(const Tuple<float, 3>& xAxis,
                                                const Tuple<float, 3>& yAxis,
                                                const Tuple<float, 3>& zAxis)
{
    Matrix m = createIdentity();
    for (int i = 0; i < 3; ++i) {
        m[i] = xAxis[i];
        m[4 + i] = yAxis[i];
        m[8 + i] = zAxis[i];
    }
    return m;
}

// Angles are in radians. The result turns about x by -angles[1], then about y by angles[0], then
// about z by -angles[2]. For (pi/2, 0, 0) the point (1, 0, 0) goes to (0, 0, -1), within rounding.
MatrixUtils::Matrix MatrixUtils::createRotation(const Tuple<float, 3>& angles)
{
    const float cx = roundedCos(angles[0]), sx = roundedSin(angles[0]);
    const float cy = roundedCos(angles[1]), sy = roundedSin(angles[1]);
    const float cz = roundedCos(angles[2]), sz = roundedSin(angles[2]);
    Matrix m;
    m[0] = cz * cx;
    m[1] = -(sz * cx);
    m[2] = -sx;
    m[4] = sz * cy - sx * sy * cz;
    m[5] = sx * sy * sz + cz * cy;
    m[6] = -(cx * sy);
    m[8] = sx * cy * cz + sz * sy;
    m[9] = cz * sy - sx * cy * sz;
    m[10] = cx * cy;
    m[15] = 1.0f;
    return m;
}

MatrixUtils::Matrix MatrixUtils::createRotation(float angle, const Tuple<float, 3>& axis)
{
    return QuatUtils::create(QuatUtils::create(axis, angle));
}

// b acts first. With a translation by 3 in x as a and a scaling by 2 as b, x = 1 goes to 5; with
// the two swapped it goes to 8.
MatrixUtils::Matrix MatrixUtils::multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += at(a, k, row) * at(b, c, k);
            r[c * 4 + row] = sum;
        }
    }
    return r;
}

float MatrixUtils::determinant(const Matrix& m)
{
    // Cofactor expansion along the bottom row (elements 3, 7, 11, 15).
    float d = 0.0f;
    for (int c = 0; c < 4; ++c) {
        // The signs run -, +, -, + from column 0 to 3. With a bottom row of 0, 0, 0, 1 just the
        // last term counts, which is the determinant of the upper 3x3 part.
        const float sign = ((3 + c) % 2 == 0) ? 1.0f : -1.0f;
        d += sign * at(m, c, 3) * minor3(m, c, 3);
    }
    return d;
}

// eps is held against the determinant itself, which shrinks with the cube of a uniform scale:
// scaling by 0.01 gives 0.000001, so an eps of 0.00001 already yields the identity.
MatrixUtils::Matrix MatrixUtils::inverse(const Matrix& m, const float& eps)
{
    Matrix r = createIdentity();
    const float d = determinant(m);
    // Singular within eps: the identity. A NaN determinant goes on and yields NaN.
    if (eps > std::fabs(d))
        return r;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 4; ++i) {
            const float sign = ((c + i) % 2 == 0) ? 1.0f : -1.0f;
            // The minor of column c and row i goes to column i and row c. This swap turns the
            // cofactors into the adjugate, which divided by d is the inverse.
            r[i * 4 + c] = sign * minor3(m, c, i) / d;
        }
    }
    return r;
}

MatrixUtils::Matrix MatrixUtils::transpose(const Matrix& m)
{
    Matrix r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = m[row * 4 + c];
    }
    return r;
}

Tuple<float, 3> MatrixUtils::transformPoint(const Matrix& m, const Tuple<float, 3>& p)
{
    const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const float z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    // w is 1 for a matrix with bottom row 0, 0, 0, 1. A projective matrix needs the division, and
    // a w of 0 gives infinities or NaN.
    return Tuple<float, 3>(x / w, y / w, z / w);
}

// Translation and bottom row are left out, since a direction has no position.
Tuple<float, 3> MatrixUtils::transformVector(const Matrix& m, const Tuple<float, 3>& v)
{
    return Tuple<float, 3>(m[0] * v[0] + m[4] * v[1] + m[8] * v[2],
                           m[1] * v[0] + m[5] * v[1] + m[9] * v[2],
                           m[2] * v[0] + m[6] * v[1] + m[10] * v[2]);
}

Tuple<float, 4> MatrixUtils::transformPlane(const Matrix& m, const Tuple<float, 4>& plane)
{
    // A point of the plane moves with the translation and the normal without it; the plane is then
    // built again from the two.
    const Tuple<float, 3> q = PlaneUtils::getPointOnPlane(plane);
    const Tuple<float, 3> n = transformVector(m, Tuple<float, 3>(plane[0], plane[1], plane[2]));
    return PlaneUtils::create(transformPoint(m, q), n);
}

// Gives a vector perpendicular to all three inputs, or zero if they are linearly dependent.
// Component i is the determinant of the inputs without their component i, with alternating sign:
// the unit vectors of x, y and z give (0, 0, 0, -1).
Tuple<float, 4> MatrixUtils::cross(const Tuple<float, 4>& a, const Tuple<float, 4>& b,
                                   const Tuple<float, 4>& c)
{
    Tuple<float, 4> r;
    for (int i = 0; i < 4; ++i) {
        float v[9];
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            if (k == i)
                continue;
            v[n] = a[k];
            v[3 + n] = b[k];
            v[6 + n] = c[k];
            ++n;
        }
        const float d = det3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        r[i] = (i % 2 == 0) ? d : -d;
    }
    return r;
}

} // namespace bvxmath
