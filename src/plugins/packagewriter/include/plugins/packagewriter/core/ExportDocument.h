// The export document: a separate document built from the open one before any section of a
// package is written. It holds only the exported nodes (the shown ones, or all of them with
// "Export Hidden Component"), numbered afresh in pre-order from 0, each node's triangles
// regrouped into one mesh per material and texture with a face of its own, the resource
// tables, by option the PMI and model-view tables, and runtime tables built anew.
//
// Tables: SCScene (0), SCSceneRT (1), SCPmi (3) and SCSceneTopo (12), nothing else. The source
// document is only read; meshes carried over unchanged (PMI meshes of a mesh document) are
// shared with it.
#pragma once

#include "plugins/packagewriter/core/ExportOptions.h"

#include <memory>
#include <vector>

namespace bvx {
class IDocument;
} // namespace bvx

namespace bvxsg {
class Mesh;
} // namespace bvxsg

namespace bvxpkg {

class MeshRegrouper;
class PolylineCollector;

// Source and export node keys of one preparation. A source node listed under two parents is
// exported once per listing, so it can have several export keys; a node not exported has none.
struct ExportNodeMap {
    std::vector<int> exportToSource;              // export key -> source key
    std::vector<std::vector<int>> sourceToExport; // source key -> export keys, in walk order

    const std::vector<int>& exportKeys(int sourceKey) const;
    // The first export key of a source node, -1 when it was not exported.
    int firstExportKey(int sourceKey) const;
    int sourceKey(int exportKey) const;
    // Every export node of each source node of the list, in list order; nodes not exported
    // are dropped.
    std::vector<int> exportKeys(const std::vector<int>& sourceKeys) const;
    // True when export keys equal source keys and every source node was exported once: the
    // source keys then follow the pre-order of the tree from root 0, and the package's node
    // indexes, source keys and export keys are one numbering.
    bool coincides(int sourceNodeCount) const;
};

class ExportDocumentBuilder {
public:
    ExportDocumentBuilder(std::shared_ptr<bvx::IDocument> source, const ExportOptions& options);
    ~ExportDocumentBuilder();
    ExportDocumentBuilder(const ExportDocumentBuilder&) = delete;
    ExportDocumentBuilder& operator=(const ExportDocumentBuilder&) = delete;

    // Runs the preparation once and returns the export document.
    std::shared_ptr<bvx::IDocument> build();

    // After build: true when not even the root was exported (nothing to write); the export
    // document then has no node and no runtime rows.
    bool empty() const { return m_nodes.exportToSource.empty(); }
    const ExportNodeMap& nodeMap() const { return m_nodes; }
    // After build: the export document's mesh of the key; with ExportOptions::deferMeshes made
    // now from its source primitives (the export document holds it empty), null for a key
    // outside the meshes.
    std::shared_ptr<bvxsg::Mesh> mesh(int exportMeshKey);
    const ExportOptions& options() const { return m_options; }

private:
    class Walk;
    friend class Walk;

    // Copies one exported node's records under its new key (the next one) and runs the two
    // per-node steps; returns the export key.
    int exportNode(int sourceKey, MeshRegrouper& meshes, PolylineCollector& lines);
    void copyTables();

    std::shared_ptr<bvx::IDocument> m_source;
    std::shared_ptr<bvx::IDocument> m_export;
    ExportOptions m_options;
    ExportNodeMap m_nodes;
    std::unique_ptr<MeshRegrouper> m_meshes; // kept after build for deferred meshes
};

} // namespace bvxpkg
