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
};

} // namespace bvxpkg
