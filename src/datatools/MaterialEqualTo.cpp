/*
 * Equality tests for materials and layers: two materials match when their colours pass the shared
 * colour comparer and their scalars differ by no more than the tolerance, while a layer is matched
 * by its exact name.
 */
#include "datatools/MaterialEqualTo.h"

#include <cmath>

#include "data/Layer.h"
#include "data/Materials.h"

namespace bvxsgutils {

MMaterialEqualTo::MMaterialEqualTo(float tolerance)
    : m_colorEqual(tolerance), m_tolerance(tolerance)
{
}

bool MMaterialEqualTo::operator()(const bvxsg::MMaterial& a, const bvxsg::MMaterial& b) const
{
    return m_colorEqual(a.ambient, b.ambient) && m_colorEqual(a.diffuse, b.diffuse) &&
           m_colorEqual(a.specular, b.specular) && m_colorEqual(a.emission, b.emission) &&
           std::fabs(a.shininess - b.shininess) <= m_tolerance;
}

PLMaterialEqualTo::PLMaterialEqualTo(float tolerance)
    : m_colorEqual(tolerance), m_tolerance(tolerance)
{
}

bool PLMaterialEqualTo::operator()(const bvxsg::PLMaterial& a, const bvxsg::PLMaterial& b) const
{
    // polygonOffset has to agree exactly. With a tolerance of 0.001, sizes 1.5 and 1.5005 match
    // but 1.5 and 1.502 do not.
    return m_colorEqual(a.color, b.color) && a.polygonOffset == b.polygonOffset &&
           std::fabs(a.size - b.size) <= m_tolerance;
}

LayerEqualTo::LayerEqualTo(const std::wstring& name) : m_name(name) {}

LayerEqualTo::~LayerEqualTo() = default;

bool LayerEqualTo::operator()(const bvxsg::Layer& layer) const
{
    return layer.name == m_name;
}

} // namespace bvxsgutils
