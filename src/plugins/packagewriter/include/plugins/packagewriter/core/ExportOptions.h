// The package writer's export choices, copied by value into every step of the export
// preparation.
#pragma once

namespace bvxpkg {

struct ExportOptions {
    bool exportHidden = true;     // "Export Hidden Component": hidden nodes are exported too
    bool exportPmi = true;        // "Export PMI"
    bool exportModelViews = true; // "Export Model Views"
    bool exportAttributes = true; // "Export Attribute"
    float meshSize = 100.0f;      // "BVX_MESH_SIZE"
    bool mobile2Format = false;   // "BRIMVEX2_MOBILE_FORMAT"
    // The regrouped meshes are stored empty and made one at a time when asked for (see
    // ExportDocumentBuilder::mesh), so that a reader of one mesh at a time never holds a copy
    // of every shown triangle.
    bool deferMeshes = false;
};

} // namespace bvxpkg
