#include "ShadowGeometry.h"

#include "data/Mesh.h"
#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCRenderer.h"

namespace bvxshadow {

using Vec3 = bvxmath::Tuple<float, 3>;

ShadowGeometry::ShadowGeometry() : m_plane(0.0f, 0.0f, 0.0f, 0.0f), m_quad(std::make_shared<bvxsg::Mesh>())
{
    for (int i = 0; i < 16; ++i)
        m_matrix[i] = 0.0f;
}

ShadowGeometry::~ShadowGeometry() = default;

void ShadowGeometry::build(const bvxsg::BBox& box, const std::shared_ptr<bvx::IDocument>& document)
{
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    m_quad->vertices.clear();
    const Vec3& lo = box.min;
    const Vec3& hi = box.max;
    const Vec3 d(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    m_yUp = info && (info->viewCode == 1 || info->viewCode == 2);
    Vec3 a, b, c, e, normal;
    if (!m_yUp) {
        const float z0 = lo[2] - d[2] / 20.0f;
        const float x0 = lo[0] - d[0] / 10.0f, x1 = hi[0] + d[0] / 10.0f;
        const float y0 = lo[1] - d[1] / 10.0f, y1 = hi[1] + d[1] / 10.0f;
        a = Vec3(x0, y0, z0);
        b = Vec3(x1, y0, z0);
        c = Vec3(x1, y1, z0);
        e = Vec3(x0, y1, z0);
        normal = Vec3(0.0f, 0.0f, 1.0f);
    } else {
        const float y0 = lo[1] - d[1] / 20.0f;
        a = Vec3(lo[0], y0, lo[2]);
        b = Vec3(hi[0], y0, lo[2]);
        c = Vec3(hi[0], y0, hi[2]);
        e = Vec3(lo[0], y0, hi[2]);
        normal = Vec3(0.0f, 1.0f, 0.0f);
    }
    // One triangle strip A, B, D, C covers the rectangle.
    for (const Vec3* p : {&a, &b, &e, &c})
        m_quad->vertices.push_back(bvxsg::VN{*p, normal});
    m_plane = bvxmath::PlaneUtils::create(a, normal);
    const bvxmath::Tuple<float, 4> light = m_yUp ? bvxmath::Tuple<float, 4>(0.0f, 1.0f, 0.0f, 0.0f)
                                                 : bvxmath::Tuple<float, 4>(0.0f, 0.0f, 1.0f, 0.0f);
    m_matrix = computeShadowMatrix(m_plane, light);
}

bvxmath::Tuple<float, 16> ShadowGeometry::computeShadowMatrix(const bvxmath::Tuple<float, 4>& plane,
                                                              const bvxmath::Tuple<float, 4>& light)
{
    float dot = 0.0f;
    for (int i = 0; i < 4; ++i)
        dot += plane[i] * light[i];
    bvxmath::Tuple<float, 16> m;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            m[i + 4 * j] = (i == j ? dot : 0.0f) - light[i] * plane[j];
    return m;
}

bool ShadowGeometry::isFacingViewer(const std::shared_ptr<bvx::IDocument>& document) const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer || !renderer->camera)
        return false;
    const auto eye = bvxmath::MatrixUtils::transformPlane(renderer->camera->modelRotation(), m_plane);
    return eye[2] > 0.0f;
}

} // namespace bvxshadow
