// The section files of a package written in the archive road's order, from the open document
// and its export document: "meshes", "meshtypes", the material sections, "transforms",
// "bboxes", "bom" (when the open document has a bill of materials with rows), the polyline
// sections, "points", "nodePoints", the structure sections, the
// attribute sections, "property" and the model-view sections. Texture copies, making the bill of
// materials when the document has none, and the pictures are the save road's.
#pragma once

#include "math/Tuple.h"
#include "plugins/packagewriter/core/ExportDocument.h"
#include "plugins/packagewriter/core/ExportOptions.h"
#include "plugins/packagewriter/core/SectionFile.h"

#include <memory>
#include <vector>

namespace bvx {
class IDocument;
class IStatusManager;
} // namespace bvx

namespace bvxsg {
class SCBom;
} // namespace bvxsg

namespace bvxpkg {

struct PackageInput {
    std::wstring folder;
    std::shared_ptr<bvx::IDocument> source;
    std::shared_ptr<bvx::IDocument> exported;
    const ExportNodeMap* nodes = nullptr;
    ExportOptions options;
    bvxmath::Tuple<float, 16> home; // the home view's matrix
    bvx::IStatusManager* status = nullptr;
    // The bill of materials to write instead of the source's own (one made for this save when
    // the source has none).
    std::shared_ptr<bvxsg::SCBom> bom;
    // The folder road: the model-view sections come before "property", and without materials
    // of its own the export takes the source resource table's mesh materials.
    bool folderRoad = false;
};

struct WrittenSections {
    std::vector<Section> sections; // in writing order, the failed one last
    bool ok = true;                // every section written whole
    bool cancelled = false;        // stopped after "meshtypes"
};

// Stops at the first section that was not written whole, and after "meshtypes" when the
// status manager reports a cancel.
WrittenSections writePackageSections(const PackageInput& input);

} // namespace bvxpkg
