/*
 * Copies both vectors in and hands out const references to its own members, so a reference from
 * origin() or direction() is valid only while the Ray lives.
 */
#pragma once
// A ray: origin and direction, stored as given.
#include "math/Tuple.h"

namespace bvxmath {

class Ray
{
public:
    Ray(const Tuple<float, 3>& origin, const Tuple<float, 3>& direction)
        : m_origin(origin), m_direction(direction)
    {
    }
    Ray(const Ray&) = default;
    Ray& operator=(const Ray&) = default;

    const Tuple<float, 3>& origin() const { return m_origin; }
    const Tuple<float, 3>& direction() const { return m_direction; }

private:
    Tuple<float, 3> m_origin;
    Tuple<float, 3> m_direction;
};

} // namespace bvxmath
