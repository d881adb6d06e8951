#include "TouchGeometry.h"

#include "renderer/manip/ScreenRay.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/PointUtils.h"
#include "math/RayUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCRenderer.h"

namespace bvxtouch {

bvxsg::BBox rootBox(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!info || !topo)
        return bvxsg::BBox();
    const int root = info->rootNode;
    const int b = root >= 0 && root < topo->nodeBox.size() ? topo->nodeBox.getValue(root) : -1;
    if (b < 0)
        return bvxsg::BBox();
    if (const auto scene = bvx::schema<bvxsg::SCScene>(document))
        if (b < scene->boxes.size())
            return scene->boxes.getValue(b);
    if (const auto res = bvx::schema<bvxsg::SCSceneRes>(document))
        if (b < res->boxes.size())
            return res->boxes.getValue(b);
    return bvxsg::BBox();
}

bool strokePoint(const std::shared_ptr<bvx::IDocument>& document, int x, int y, Vec3& point)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer || !bvx::schema<bvxsg::SCSceneTopo>(document) ||
        !bvx::schema<bvxsg::SCInfo>(document))
        return false;
    bvxmath::Ray ray(Vec3(), Vec3(0, 0, -1));
    if (!bvxgl::manip::screenRay(renderer->camera, x, y, ray))
        return false;
    const bvxsg::BBox box = rootBox(document);
    const auto plane = bvxmath::PlaneUtils::create(box.max, ray.direction());
    float t = 0.0f;
    return bvxmath::RayUtils::intersection(ray, plane, point, t);
}

bool computeNotePlacement(int x, int y, const bvxgl::SCRenderer& renderer, NotePlacement& out)
{
    bvxmath::Ray ray(Vec3(), Vec3(0, 0, -1));
    if (!renderer.camera || !bvxgl::manip::screenRay(renderer.camera, x, y, ray))
        return false;
    const Vec3 d = ray.direction();
    const Vec3 o = ray.origin();
    const Vec3 c = bvxmath::PointUtils::cross(bvxmath::PointUtils::cross(d, o), d);
    out.anchor = c;
    out.placement = bvxmath::MatrixUtils::multiply(bvxmath::MatrixUtils::createTranslation(c),
                                                   bvxmath::MatrixUtils::inverse(renderer.camera->modelRotation(), 0.001f));
    return true;
}

} // namespace bvxtouch
