#include "rendermodel/SCMarkup.h"

#include "data/SchemaIds.h"
#include "rendermodel/IRenderer.h"

namespace bvxgl {

SCMarkup::SCMarkup() : bvxsg::Schema(bvxsg::SID_MARKUP), count(10), number(0) {}
SCMarkup::SCMarkup(const SCMarkup&) = default;
SCMarkup& SCMarkup::operator=(const SCMarkup&) = default;
SCMarkup::~SCMarkup() = default;

short SCMarkup::type() const { return typeId(); }

void SCMarkup::cleanup() { clearAll(); }

void SCMarkup::tmpReset()
{
    tmpResult.reset();
    for (auto& renderer : tmpRenderers)
        renderer.reset();
    snapMarker.reset();
}

void SCMarkup::clearAll()
{
    firstSelection.clear();
    secondSelection.clear();
    items.clear();
    pickedPoints.clear();
    tmpReset();
    number = 0;
    plane = bvxmath::Tuple<float, 4>();
    markups.clear();
    markupsById.clear();
    quadruples.clear();
    markupHierarchy.clear();
}

} // namespace bvxgl
