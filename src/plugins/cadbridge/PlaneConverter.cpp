// Construction geometry recorded during the walk, drawn as PMI of the node that owned it: a
// coordinate system as three coloured axis lines, a plane as a translucent quad with an
// outline (its own tessellation, or a square sized from the node's box in drawings).
#include "ModelConverter.h"

#include "Geometry.h"
#include "MeshBuffers.h"
#include "Strings.h"

#include "data/PMIRecords.h"
#include "data/PrimitiveInfo.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "math/MatrixUtils.h"
#include "math/PointUtils.h"
#include "math/TupleUtils.h"
#include "platform/TextCodec.h"

#include <cmath>

namespace bvxcadbridge {

namespace {

typedef bvxmath::TupleUtils<float, 3> V3;

void append(FloatList& floats, const P3& p)
{
    floats.insert(floats.end(), {p[0], p[1], p[2]});
}

} // namespace

int ModelConverter::addConstructionPmi(int node, int type, const bvxcad::RepItem& item)
{
    bvxsg::SCPmi& pmi = *m_s.pmi;
    auto record = std::make_shared<bvxsg::TessPMI>(static_cast<bvxsg::PMI::PMIType>(type));
    const std::wstring name = !item.name.empty() ? bvxsys::fromUtf8(item.name) : type == 16 ? text(S_AXIS) : L"";
    record->setName(name.c_str());
    record->pmiValue = static_cast<std::int32_t>(item.id);
    const int key = pmi.pmis.insert(record);
    pmi.nodePmis.addChild(node, key);
    pmi.pmiNode.insert(key, node, -1);
    return key;
}

namespace {

// The radius of the owning node's box, else of the model's.
float sizeOf(const bvxsg::SCSceneRes& res, const bvxsg::SCSceneTopo& topo, int node, const bvxsg::BBox& modelBox)
{
    const int key = node >= 0 && node < topo.nodeBox.size() ? topo.nodeBox.getValue(node) : -1;
    const bvxsg::BBox& box = key >= 0 && res.boxes.getValue(key).valid ? res.boxes.getValue(key) : modelBox;
    P3 centre;
    float radius = 0;
    if (box.valid)
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    return radius;
}

void storeBox(bvxsg::SCPmi& pmi, int key, const bvxsg::BBox& box)
{
    const int boxKey = pmi.boxes.insert(box);
    pmi.pmiBox.insert(key, boxKey, -1);
}

} // namespace

void ModelConverter::convertCoordinateSystem(int node, const bvxcad::RepItem& item, MeshBuffer& buffer,
                                             const bvxsg::BBox& modelBox)
{
    bvxsg::SCPmi& pmi = *m_s.pmi;
    const int n = buffer.vertexCount();
    const int m = buffer.indexCount();
    const int key = addConstructionPmi(node, 16, item);
    float r = sizeOf(*m_s.res, *m_s.topo, node, modelBox);
    if (r == 0.0f)
        r = 1.0f;
    const Matrix t = item.hasPlacement ? toMatrix(item.placement, m_scale) : bvxmath::MatrixUtils::createIdentity();
    const P3 origin(t[12], t[13], t[14]);
    bvxsg::BBox box;
    append(buffer.floats, origin);
    includePoint(box, origin);
    for (int axis = 0; axis < 3; ++axis) {
        P3 d = unitVector(P3(t[axis * 4], t[axis * 4 + 1], t[axis * 4 + 2]));
        V3::multiply(d, r * 0.1f);
        const P3 end = V3::add(origin, d);
        append(buffer.floats, end);
        includePoint(box, end);
    }
    buffer.indices.insert(buffer.indices.end(), {n, n + 1, n, n + 2, n, n + 3});
    for (int axis = 0; axis < 3; ++axis) {
        const int line = addPrimitive(*m_s.res, buffer, PrimitiveKind::Polyline, bvxsg::PrimitiveInfo::MODE_LINE_STRIP,
                                      m + 2 * axis, 2, m_axisMaterials[axis]);
        pmi.pmiPolylines.addChild(key, line);
    }
    storeBox(pmi, key, box);
}

void ModelConverter::convertPlane(int node, const bvxcad::RepItem& item, MeshBuffer& buffer,
                                  const bvxsg::BBox& modelBox)
{
    bvxsg::SCPmi& pmi = *m_s.pmi;
    const int key = addConstructionPmi(node, 15, item);
    const int a = buffer.vertexCount();
    const int m = buffer.indexCount();
    const Matrix t = item.hasPlacement ? toMatrix(item.placement, m_scale) : bvxmath::MatrixUtils::createIdentity();
    const bvxcad::Tess3D* tess = item.tess.get();
    if (!tess || tess->coords.size() < 12)
        return;   // without its four corners the plane keeps its record and draws nothing
    const auto normalAt = [&](std::size_t i) {
        const std::size_t k = i * 3;
        const P3 n = k + 2 < tess->normals.size()
                         ? P3(float(tess->normals[k]), float(tess->normals[k + 1]), float(tess->normals[k + 2]))
                         : P3(0, 0, 1);
        return bvxmath::MatrixUtils::transformVector(t, n);
    };
    bvxsg::BBox box;
    const bool drawing = m_s.info->viewCode == 0;
    if (!drawing) {
        for (std::size_t i = 0; i < 4; ++i) {
            const double* c = &tess->coords[i * 3];
            const P3 p(float(c[0] * m_scale), float(c[1] * m_scale), float(c[2] * m_scale));
            append(buffer.floats, normalAt(i));
            append(buffer.floats, p);
            includePoint(box, p);
        }
        buffer.indices.insert(buffer.indices.end(), {a, a + 1, a + 2, a + 2, a + 3, a});
    } else {
        const P3 n = normalAt(0);
        P3 e(1, 0, 0);
        const float d = V3::dot(e, n);
        if (1.0f - std::fabs(d) <= 0.001f)
            e = d >= 0 ? P3(0, 1, 0) : P3(0, -1, 0);
        P3 f = unitVector(bvxmath::PointUtils::cross(n, e));
        P3 g = bvxmath::PointUtils::cross(f, n);
        const float r = sizeOf(*m_s.res, *m_s.topo, node, modelBox) * 0.2f;
        V3::multiply(g, r);
        V3::multiply(f, r);
        const P3 h(t[12], t[13], t[14]);
        const P3 corners[4] = {V3::subtract(V3::subtract(h, g), f), V3::add(V3::subtract(h, g), f),
                               V3::add(V3::add(h, g), f), V3::subtract(V3::add(h, g), f)};
        for (const P3& p : corners) {
            append(buffer.floats, n);
            append(buffer.floats, p);
            includePoint(box, p);
        }
        buffer.indices.insert(buffer.indices.end(), {a, a + 2, a + 1, a, a + 3, a + 2});
    }
    buffer.indices.insert(buffer.indices.end(), {a, a + 1, a + 1, a + 2, a + 2, a + 3, a + 3, a});
    const int surface = addPrimitive(*m_s.res, buffer, PrimitiveKind::Mesh, bvxsg::PrimitiveInfo::MODE_TRIANGLES, m, 6,
                                     m_translucentMaterial);
    pmi.pmiMeshes.addChild(key, surface);
    for (int side = 0; side < 4; ++side) {
        const int line = addPrimitive(*m_s.res, buffer, PrimitiveKind::Polyline, bvxsg::PrimitiveInfo::MODE_LINE_STRIP,
                                      m + 6 + 2 * side, 2, m_lineMaterial);
        pmi.pmiPolylines.addChild(key, line);
    }
    storeBox(pmi, key, box);
}

} // namespace bvxcadbridge
