#include "renderer/measure/NodeFinder.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/SCSceneRT.h"
#include "framework/IDocument.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMeasure.h"

#include <algorithm>

namespace bvxgl {

namespace {

std::shared_ptr<bvxsg::SCSceneRT> runtimeOf(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvx::schema<bvxsg::SCSceneRT>(document);
}

bool inColumn(const bvxsg::Container<int, int>& column, int key)
{
    return key >= 0 && key < column.size();
}

int at(const bvxsg::Container<int, int>& column, int key)
{
    return inColumn(column, key) ? column.getValue(key) : -1;
}

// Adds node once, keeping first-seen order.
void addNode(MeasureRT& result, int node)
{
    if (node != -1 && std::find(result.m_nodes.begin(), result.m_nodes.end(), node) == result.m_nodes.end())
        result.m_nodes.push_back(node);
}


} // namespace

void NodeFinder::createNodeAssociation(std::shared_ptr<bvx::IDocument> document,
                                       const std::shared_ptr<MeasureRT>& result)
{
    auto measure = bvx::schema<SCMeasure>(document);
    if (!result || !measure)
        return;
    const EntityColumn* entities = nullptr;
    if (measure->m_selected.size() > 0)
        entities = &measure->m_selected;
    else if (result->m_entities.size() > 0)
        entities = &result->m_entities;
    if (entities) {
        // Copied: a result's own entities may be the column being read.
        const EntityColumn picks = *entities;
        for (int i = 0; i < picks.size(); ++i) {
            const Entity& e = picks.getValue(i);
            if (static_cast<int>(e.first) != MEASURE_PICK_NONE)
                createNodeAssociation(document, result, e);
        }
        return;
    }
    if (!measure->m_pickedPoints.empty() && !measure->auxPicks.empty())
        result->m_nodes = measure->auxPicks;
}

void NodeFinder::createNodeAssociation(std::shared_ptr<bvx::IDocument> document,
                                       const std::shared_ptr<MeasureRT>& result, const Entity& entity)
{
    if (!document || !document->getSchema(bvxsg::SID_MEASURE))
        return;
    switch (static_cast<int>(entity.first)) {
    case MEASURE_PICK_EDGE:
        getNodeInfoFromPolyline(document, result, entity);
        break;
    case MEASURE_PICK_FACE:
        getNodeInfoFromMesh(document, result, entity);
        break;
    case MEASURE_PICK_POINT:
        getNodeInfoFromVertex(document, result, entity);
        break;
    default:
        break;
    }
}

void NodeFinder::getNodeInfoFromMesh(std::shared_ptr<bvx::IDocument> document,
                                     const std::shared_ptr<MeasureRT>& result, const Entity& entity)
{
    auto rt = runtimeOf(document);
    const int k = entity.second;
    if (rt && inColumn(rt->mesh.rowKeys3, k) && rt->mesh.rowKeys3.getValue(k) != -1)
        addNode(*result, at(rt->mesh.rowKeys1, k));
}

void NodeFinder::getNodeInfoFromPolyline(std::shared_ptr<bvx::IDocument> document,
                                         const std::shared_ptr<MeasureRT>& result, const Entity& entity)
{
    auto rt = runtimeOf(document);
    const int k = entity.second;
    if (rt && inColumn(rt->polyline.rowKeys3, k) &&
        (rt->polyline.rowKeys3.getValue(k) != -1 || at(rt->polyline.rowKeys4, k) != -1))
        addNode(*result, at(rt->polyline.rowKeys1, k));
}

void NodeFinder::getNodeInfoFromVertex(std::shared_ptr<bvx::IDocument> document,
                                       const std::shared_ptr<MeasureRT>& result, const Entity& entity)
{
    auto rt = runtimeOf(document);
    if (!rt)
        return;
    const int k = entity.second;
    // A point snapped on an edge carries the edge's polyline row.
    if (inColumn(rt->polyline.rowKeys3, k)) {
        getNodeInfoFromPolyline(document, result, entity);
        return;
    }
    if (at(rt->vertex.rowKeys2, k) != -1)
        addNode(*result, at(rt->vertex.rowKeys1, k));
}

} // namespace bvxgl
