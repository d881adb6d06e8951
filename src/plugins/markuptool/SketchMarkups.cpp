#include "SketchMarkups.h"

#include "MarkupEntities.h"
#include "MarkupGeometry.h"
#include "framework/SchemaOf.h"

#include "data/Materials.h"
#include "data/PMI.h"
#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "data/SCTempGraphics.h"
#include "math/RayUtils.h"
#include "renderer/manip/ScreenRay.h"
#include "renderer/measure/MarkupPmi.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

namespace bvxmarkup {

using namespace bvxglutils::vec;

namespace {

// The point where the pointer's ray meets the plane; false when it misses it.
bool pointerOnPlane(const std::shared_ptr<bvxgl::SCRenderer>& renderer, const Plane& plane, int x, int y, Vec3& q)
{
    bvxmath::Ray ray(Vec3(), Vec3(0, 0, -1));
    if (!renderer->camera || !bvxgl::manip::screenRay(renderer->camera, x, y, ray))
        return false;
    float along = 0.0f;
    return bvxmath::RayUtils::intersection(ray, plane, q, along);
}

// Shows the shape as the preview, or files it as a PMI of the name; -1 for a preview.
int showOrFile(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvxgl::IRendererFactory>& factory,
               const std::shared_ptr<bvxsg::SCTempGraphics>& graphics, const std::shared_ptr<bvxsg::Polyline>& shape,
               bool preview, unsigned int nameId, const wchar_t* name)
{
    if (preview) {
        graphics->polylines1.clear();
        graphics->polylines1.push_back(shape);
        return -1;
    }
    const int k = bvxgl::createMarkupPmiRecord(document, static_cast<bvxsg::PMI::PMIType>(2),
                                               markupText(nameId, name), makePick(0, -1));
    if (k == -1)
        return -1;
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    const int root = info ? info->rootNode : 0;
    fileMarkupGeometry(document, k, {}, *shape, bvxsg::PLMaterial().color, 0, root);
    bvxgl::commitMarkupPmi(document, factory, root, k);
    return k;
}

} // namespace

CircleMarkup::CircleMarkup(std::shared_ptr<bvxgl::IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                           const Vec3& centre, const Plane& plane)
    : m_factory(std::move(factory)), m_document(std::move(document)), m_centre(centre), m_plane(plane)
{
}

std::shared_ptr<bvxsg::Polyline> CircleMarkup::shape(int x, int y) const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    Vec3 q;
    if (!renderer || !pointerOnPlane(renderer, m_plane, x, y, q))
        return nullptr;
    // Less than a hundredth of the model's radius across: nothing to draw.
    const float R = modelRadius(m_document);
    const float r = distance(m_centre, q);
    if (!(R > 0.0f) || r / R * 100.0f < 1.0f)
        return nullptr;
    auto shape = std::make_shared<bvxsg::Polyline>();
    appendCirclePoints(Vec3(1, 0, 0), Vec3(0, 1, 0), m_centre, q, circleSegments(r, R), *shape);
    return shape;
}

int CircleMarkup::update(int x, int y, bool preview)
{
    auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document);
    const auto circle = graphics ? shape(x, y) : nullptr;
    return circle ? showOrFile(m_document, m_factory, graphics, circle, preview, 108, L"Circle") : -1;
}

RectangleMarkup::RectangleMarkup(std::shared_ptr<bvxgl::IRendererFactory> factory,
                                 std::shared_ptr<bvx::IDocument> document, const Vec3& corner, const Plane& plane)
    : m_factory(std::move(factory)), m_document(std::move(document)), m_corner(corner), m_plane(plane)
{
}

std::shared_ptr<bvxsg::Polyline> RectangleMarkup::shape(int x, int y) const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    Vec3 q;
    if (!renderer || !pointerOnPlane(renderer, m_plane, x, y, q))
        return nullptr;
    using bvxglutils::MeasureUtils;
    const Vec3 a = MeasureUtils::screenPoint(m_corner, renderer->camera);
    const Vec3 b = MeasureUtils::screenPoint(q, renderer->camera);
    const Vec3 A = MeasureUtils::worldPoint(a, renderer->camera);
    const Vec3 B = MeasureUtils::worldPoint(Vec3(b[0], a[1], a[2]), renderer->camera);
    const Vec3 C = MeasureUtils::worldPoint(b, renderer->camera);
    const Vec3 D = MeasureUtils::worldPoint(Vec3(a[0], b[1], a[2]), renderer->camera);
    auto shape = std::make_shared<bvxsg::Polyline>();
    shape->starts.push_back(0);
    shape->points = {A, B, C, D, A};
    shape->starts.push_back(5);
    return shape;
}

int RectangleMarkup::update(int x, int y, bool preview)
{
    auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document);
    const auto rectangle = graphics ? shape(x, y) : nullptr;
    return rectangle ? showOrFile(m_document, m_factory, graphics, rectangle, preview, 109, L"Rectangle")
                     : -1;
}

} // namespace bvxmarkup
