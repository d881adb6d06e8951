#include "data/SCScene2D.h"

#include "data/SchemaIds.h"

namespace bvx2d {

SCScene2D::SCScene2D() : Schema(bvxsg::SID_SCENE_2D) {}
SCScene2D::SCScene2D(const SCScene2D&) = default;
SCScene2D& SCScene2D::operator=(const SCScene2D&) = default;
SCScene2D::~SCScene2D() = default;

short SCScene2D::type() const
{
    return typeId();
}

void SCScene2D::clearAll()
{
    *this = SCScene2D();
}

} // namespace bvx2d
