// The package sections that name nodes: the structure sections ("nodenames",
// "nodevisibility", "nodemap", "matpartgeompairmap", "matpartplpairmap", "nodepolylinemap",
// "geompartmap"), "nodeattributes" and the model-view sections' node lists.
//
// A node's package index is its export node key: per-node sections hold one entry per export
// node, and runtime node references are export keys already. Data kept by source node key goes
// through the walk's node map: a per-node entry takes its source node's value, a list of source
// nodes lists every export node of each, a node not exported is dropped (or written as -1 where
// one node is required). When the numberings coincide (source keys in pre-order, every node
// exported once) this is the identity and the source-keyed sections are written as they stand.
#pragma once

#include "data/Hierarchy.h"
#include "plugins/packagewriter/core/ExportDocument.h"
#include "plugins/packagewriter/core/SectionFile.h"

#include <vector>

namespace bvxsg {
class Node;
class PrimitiveRowsRT;
class SCAttributes;
class SCPmi;
class SCSceneRT;
class SCSceneTopo;
} // namespace bvxsg

namespace bvxpkg {

// The node numbering the sections use.
struct PackageNodes {
    PackageNodes(const ExportNodeMap& map, int sourceNodeCount) :
        map(map), coincide(map.coincides(sourceNodeCount))
    { }
    const ExportNodeMap& map;
    bool coincide;
};

void writeNodeNameRecords(RecordStream& out, const bvxsg::Container<int, bvxsg::Node>& nodes);
void writeNodeVisibilityRecords(RecordStream& out, const std::vector<bool>& sourceVisible,
                                const PackageNodes& nodes);
void writeNodeMapRecords(RecordStream& out, const bvxsg::Hierarchy& nodeTree);
// Per group a of `groups`: the count of rows with appearance (or polyline material) a, then
// their primitive keys with the node of each row.
void writePairMapRecords(RecordStream& out, const bvxsg::PrimitiveRowsRT& rows, int groups);
void writeNodePolylineMapRecords(RecordStream& out, const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi* pmi,
                                 const PackageNodes& nodes);
void writeGeomPartMapRecords(RecordStream& out, const bvxsg::SCSceneRT& runtime);
void writeNodeAttributeRecords(RecordStream& out, const bvxsg::SCAttributes& attributes,
                               const PackageNodes& nodes);

Section writeNodeNames(const std::wstring& folder, const bvxsg::Container<int, bvxsg::Node>& nodes);
Section writeNodeVisibility(const std::wstring& folder, const std::vector<bool>& sourceVisible,
                            const PackageNodes& nodes);
Section writeNodeMap(const std::wstring& folder, const bvxsg::Hierarchy& nodeTree);
Section writeMatPartGeomPairMap(const std::wstring& folder, const bvxsg::SCSceneRT& runtime);
Section writeMatPartPlPairMap(const std::wstring& folder, const bvxsg::SCSceneRT& runtime,
                              int plMaterialCount);
Section writeNodePolylineMap(const std::wstring& folder, const bvxsg::SCSceneTopo& topo,
                             const bvxsg::SCPmi* pmi, const PackageNodes& nodes);
Section writeGeomPartMap(const std::wstring& folder, const bvxsg::SCSceneRT& runtime);
Section writeNodeAttributes(const std::wstring& folder, const bvxsg::SCAttributes& attributes,
                            const PackageNodes& nodes);

} // namespace bvxpkg
