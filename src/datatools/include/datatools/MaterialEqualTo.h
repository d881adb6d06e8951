#pragma once
// Equality of materials within a tolerance, and of layers by name.
#include <string>

#include "datatools/datatools_export.h"
#include "math/TupleEqualTo.h"

namespace bvxsg {
class MMaterial;
class PLMaterial;
class Layer;
}

namespace bvxsgutils {

// The four colours component by component, then the shininess; frontOffset is not compared.
class DATATOOLS_API MMaterialEqualTo
{
public:
    explicit MMaterialEqualTo(float tolerance);
    bool operator()(const bvxsg::MMaterial& a, const bvxsg::MMaterial& b) const;

private:
    bvxmath::TupleEqualTo<float, 4> m_colorEqual;
    float m_tolerance;
};

// The colour, then the polygon-offset flags (exactly), then the size.
class DATATOOLS_API PLMaterialEqualTo
{
public:
    explicit PLMaterialEqualTo(float tolerance);
    bool operator()(const bvxsg::PLMaterial& a, const bvxsg::PLMaterial& b) const;

private:
    bvxmath::TupleEqualTo<float, 4> m_colorEqual;
    float m_tolerance;
};

// A layer whose name equals the wanted one exactly.
class DATATOOLS_API LayerEqualTo
{
public:
    explicit LayerEqualTo(const std::wstring& name);
    LayerEqualTo(const LayerEqualTo&) = default;
    LayerEqualTo& operator=(const LayerEqualTo&) = default;
    ~LayerEqualTo();
    bool operator()(const bvxsg::Layer& layer) const;

private:
    std::wstring m_name;
};

} // namespace bvxsgutils
