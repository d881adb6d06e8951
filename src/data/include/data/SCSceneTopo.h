// The topology table (type id 12): the assembly tree of nodes, the boundary-representation
// topology, and the links between nodes, topology and geometry.
#pragma once

#include "data/Container.h"
#include "data/FlatHierarchy.h"
#include "data/Hierarchy.h"
#include "data/Node.h"
#include "data/PeerGroups.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/TopologyRecords.h"
#include "data/data_export.h"

#include <map>
#include <set>
#include <string>

namespace bvxsg {

// Hierarchies marked dedup have their duplicate children removed by resize (their child
// order is then ascending); the others keep order and duplicates. Int columns grow with -1.
// The edge columns, as many as a big mesh has hard edges, are flat hierarchies.
class DATA_API SCSceneTopo : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_SCENE_TOPO;

    SCSceneTopo();
    SCSceneTopo(const SCSceneTopo&);
    SCSceneTopo& operator=(const SCSceneTopo&);
    ~SCSceneTopo() override;

    short type() const override;
    void resize(std::shared_ptr<SchemaResizer> resizer) override;

    Container<int, Node> nodes;          // ET_NODE
    Container<int, Face> faces;          // ET_FACE
    Container<int, Surface> surfaces;    // ET_SURFACE
    Container<int, Edge> edges;          // ET_EDGE
    Container<int, Curve> curves;        // ET_CURVE
    Container<int, Vertex> vertices;     // ET_TOPO_VERTEX
    PeerGroups nodePeers;                // node -> its group of nodes that stand for one another
    Hierarchy nodeTree;                  // node -> child nodes, in order: the assembly tree
    Hierarchy nodeFaces;                 // dedup
    Hierarchy nodeEdges;                 // dedup
    Hierarchy nodeVertices;              // dedup; drawn as point rows
    Hierarchy nodeSurfaces;              // dedup
    Hierarchy nodeCurves;                // dedup
    Container<int, int> nodeMaterial;    // node -> mesh material, -1
    Container<int, int> nodeTexture;     // node -> texture, -1
    Container<int, int> nodeTransform;   // node -> transform key (scene/resource table), -1
    Container<int, int> nodeBox;         // node -> box key (scene/resource table), -1
    Hierarchy nodeMeshes;                // dedup
    Hierarchy nodePolylines;             // dedup
    Hierarchy nodePoints;                // dedup
    Hierarchy nodeTexts;                 // dedup
    Hierarchy faceNodes;                 // face -> owning nodes, order kept
    Hierarchy faceEdges;                 // dedup; boundary edges
    Hierarchy faceLists;                 // dedup (open)
    Hierarchy faceMeshes;                // dedup; meshes tessellating the face
    Container<int, int> faceMaterial;    // face -> mesh material, -1
    Container<int, int> faceTexture;     // face -> texture, -1
    FlatHierarchy edgeNodes;             // edge -> owning nodes, order kept
    FlatHierarchy edgeFaces;             // dedup; faces the edge bounds
    FlatHierarchy edgePolylines;         // dedup; polylines tessellating the edge
    FlatHierarchy edgeLists2;            // dedup (open)
    Container<int, int> edgeMaterial;    // edge -> polyline material; -1: the node's applies
    Container<int, int> vertexNode;      // vertex -> owning node, -1
    Hierarchy vertexLists1;              // dedup (open)
    Hierarchy vertexLists2;              // dedup (open)
    Container<int, int> vertexLinks2;    // per-vertex reference (open), -1
    Container<int, int> curveNode;       // curve -> owning node, -1
    Hierarchy curvePolylines;            // curve -> polylines drawing it, order kept
    Container<int, int> curveMaterial;   // curve -> polyline material; -1: the node's applies
    Container<int, int> surfaceLinks1;   // per-surface reference (open), -1
    Hierarchy surfaceMeshes;             // surface -> meshes, order kept
    Container<int, int> surfaceMaterial; // surface -> mesh material, -1
    Container<int, int> surfaceTexture;  // surface -> texture, -1
    std::set<std::wstring> names;
    std::map<int, std::wstring> nodeFiles; // node -> file whose model starts at that node
    std::map<int, std::wstring> nodeParts; // node -> name of the part definition the node places
    Container<int, char> nodeShown;      // node -> 1 shown, 0 hidden by the source; grows with 1
    int insertNode = -1;                 // node for the next displayed external file; -1: new
    int topoValue2 = 0;                  // open
};

} // namespace bvxsg
