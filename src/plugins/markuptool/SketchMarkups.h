// Circle and rectangle sketches: while the pointer moves a preview through the pointer is
// shown in the temporary graphics; the final call turns the shape into a PMI ("Circle",
// "Rectangle") that draws it. Built by their caller for one use. The tool's Circle and
// Rectangle commands take the shape alone and keep it as a stored annotation (Annotations.h).
#pragma once

#include "MarkupFields.h"

#include <memory>

namespace bvxgl {
class IRendererFactory;
}
namespace bvxsg {
class Polyline;
}

namespace bvxmarkup {

class CircleMarkup
{
public:
    CircleMarkup(std::shared_ptr<bvxgl::IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                 const Vec3& centre, const Plane& plane);
    // x, y: the pointer in view pixels. The new PMI key on a final call, else -1 (also when the
    // pointer's ray misses the plane or the circle is too small to draw).
    int update(int x, int y, bool preview);
    // The circle through the pointer; null when the ray misses the plane or the circle is too
    // small to draw.
    std::shared_ptr<bvxsg::Polyline> shape(int x, int y) const;

private:
    std::shared_ptr<bvxgl::IRendererFactory> m_factory;
    std::shared_ptr<bvx::IDocument> m_document;
    Vec3 m_centre;
    Plane m_plane;
};

class RectangleMarkup
{
public:
    RectangleMarkup(std::shared_ptr<bvxgl::IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                    const Vec3& corner, const Plane& plane);
    // The same contract as the circle's; the sides run along the screen axes.
    int update(int x, int y, bool preview);
    // The rectangle to the pointer; null when the ray misses the plane.
    std::shared_ptr<bvxsg::Polyline> shape(int x, int y) const;

private:
    std::shared_ptr<bvxgl::IRendererFactory> m_factory;
    std::shared_ptr<bvx::IDocument> m_document;
    Vec3 m_corner;
    Plane m_plane;
};

} // namespace bvxmarkup
