/*
 * Holds one deep copy of a markup's drawing data through a drag: store fills it, and restore or
 * discard ends the hold.
 */
#include "MarkupManager.h"

#include "data/Mesh.h"
#include "data/Polyline.h"

namespace bvxmarkup {

void copyMarkup(const bvxgl::MeasureRT& from, bvxgl::MeasureRT& to)
{
    // The target's own objects are picked up before the assignment, which would otherwise leave
    // both records sharing one polyline and mesh, so that dragging would alter the held copy too.
    auto polyline = to.m_polyline ? to.m_polyline : std::make_shared<bvxsg::Polyline>();
    auto mesh = to.m_mesh ? to.m_mesh : std::make_shared<bvxsg::Mesh>();
    auto second = to.secondPolyline ? to.secondPolyline : std::make_shared<bvxsg::Polyline>();
    to = from;
    *polyline = from.m_polyline ? *from.m_polyline : bvxsg::Polyline();
    *mesh = from.m_mesh ? *from.m_mesh : bvxsg::Mesh();
    *second = from.secondPolyline ? *from.secondPolyline : bvxsg::Polyline();
    to.m_polyline = polyline;
    to.m_mesh = mesh;
    to.secondPolyline = second;
}

MarkupManager::MarkupManager()
    : m_copy(std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(0), bvxgl::SAVE_MEASURE))
{
}

void MarkupManager::store(const MarkupPtr& markup)
{
    if (m_holding || !markup)
        return;
    m_holding = true;
    copyMarkup(*markup, *m_copy);
}

void MarkupManager::restore(const MarkupPtr& markup)
{
    if (!m_holding || !markup)
        return;
    // The copy keeps its values after a restore, so isCopyMoving still reports them until the next
    // store.
    m_holding = false;
    markup->clear();
    copyMarkup(*m_copy, *markup);
}

void MarkupManager::discard()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_copy->clear();
}

} // namespace bvxmarkup
