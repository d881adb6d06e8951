/*
 * Writes the section files of one package in a fixed order, leaving out those whose tables or
 * options are absent. Geometry, structure and model views come from the export document;
 * attributes, node visibility and info come from the source document. The writers' results go
 * through add(), which files them in the returned list, and the first section that is not whole
 * ends the run.
 */
#include "plugins/packagewriter/core/PackageSections.h"

#include "bommodel/SCBom.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "framework/SchemaOf.h"
#include "plugins/packagewriter/core/DocumentTables.h"
#include "plugins/packagewriter/core/GeometrySections.h"
#include "plugins/packagewriter/core/InfoSections.h"
#include "plugins/packagewriter/core/MeshSections.h"
#include "plugins/packagewriter/core/StructureSections.h"

namespace bvxpkg {

WrittenSections writePackageSections(const PackageInput& in)
{
    WrittenSections w;
    const DocumentTables src = DocumentTables::of(*in.source);
    DocumentTables t = DocumentTables::of(*in.exported);
    const auto attributes =
        bvx::schema<bvxsg::SCAttributes>(in.source);
    const ExportNodeMap none;
    // Without a node map an empty one stands in, as a named local that lives as long as nodes
    // does. The second argument is the source's node count, 0 without a topology table.
    const PackageNodes nodes(in.nodes ? *in.nodes : none, src.topo ? src.topo->nodes.size() : 0);
    const std::wstring& f = in.folder;
    // The export document must have scene, topology and runtime tables, since they are
    // dereferenced below without a test.
    const bvxsg::SCScene& scene = *t.scene;
    const std::vector<bool> noBits;

    // Each step writes one section; false ends the road.
    const auto add = [&w](Section s) {
        w.sections.push_back(std::move(s));
        // Read back from the list because s has been moved from. ok mirrors the latest section
        // only, and stands for the whole run because writing stops at the first false.
        w.ok = w.sections.back().ok;
        return w.ok;
    };
    const auto run = [&]() {
        if (!add(writeMeshes(f, scene.meshes, in.status, in.options.mobile2Format)) ||
            !add(writeMeshTypes(f, scene.meshes.lastKey(), t.pmi.get())))
            return;
        // ok stays true on a cancel, so a caller must look at cancelled as well to know whether
        // the package is complete.
        if (in.status && in.status->isCancelled()) {
            w.cancelled = true;
            return;
        }
        // At most one of three cases applies. With textures the materials get the flag true and
        // the texture map follows; with 3 mesh materials and no textures, only the materials are
        // written, with the flag false.
        if (!scene.textures.empty()) {
            if (!add(writeMaterials(f, scene.meshMaterials, t.rt->appearance, true)) ||
                !add(writeMatTexMap(f, t.rt->appearance)))
                return;
        } else if (!scene.meshMaterials.empty()) {
            if (!add(writeMaterials(f, scene.meshMaterials, t.rt->appearance, false)))
                return;
        } else if (in.folderRoad && src.res && !src.res->meshMaterials.empty() && src.rt) {
            // Materials and appearance both come from the source here, which is why the condition
            // asks for its runtime table too.
            if (!add(writeMaterials(f, src.res->meshMaterials, src.rt->appearance, false)))
                return;
        }
        if (!scene.polylineMaterials.empty() &&
            (!add(writePlMaterials(f, scene.polylineMaterial, scene.polylineMaterials,
                                   scene.polylines.lastKey())) ||
             !add(writeUnqPlMaterials(f, scene.polylineMaterials))))
            return;
        // An empty table skips its section without counting as a failure; the same holds for boxes
        // and points.
        if (!scene.transforms.empty() && !add(writeTransforms(f, scene.transforms, t.topo->nodeTransform)))
            return;
        if (!scene.boxes.empty()) {
            const bvxsg::BBox model =
                bvxsgutils::BBoxUtils::get(t.scene, t.topo, t.pmi, t.rt, 0, false, false);
            if (!add(writeBBoxes(f, model, scene.boxes, t.topo->nodeBox)))
                return;
        }
        // The bill of materials as it stands now: the UI thread may rebuild it meanwhile.
        const auto bom = in.bom ? in.bom : bvx::schema<bvxsg::SCBom>(in.source);
        if (bom) {
            // rows is this call's own copy, so its lists can be moved out; the test for emptiness
            // must come before the move.
            bvxsg::SCBom rows = bom->snapshot();
            if (!rows.entryNames.empty() &&
                !add(writeBom(f, std::move(rows.entryNames), std::move(rows.entryNodes), nodes)))
                return;
        }
        if (!add(writePolylines(f, scene.polylines)) ||
            !add(writePolylineTypes(f, scene.polylines, *t.topo, t.pmi.get())))
            return;
        if (!scene.points.empty() &&
            (!add(writePoints(f, scene.points)) || !add(writeNodePoints(f, t.topo->nodePoints))))
            return;
        int plMaterials = scene.polylineMaterials.size();
        if (plMaterials == 0 && src.res)
            plMaterials = src.res->polylineMaterials.size();
        // These sections are written even when their tables are empty. Visibility is the source's,
        // with an empty bit list when it has no runtime table.
        if (!add(writeNodeNames(f, t.topo->nodes)) ||
            !add(writeNodeVisibility(f, src.rt ? src.rt->visibility.nodeVisible : noBits, nodes)) ||
            !add(writeNodeMap(f, t.topo->nodeTree)) || !add(writeMatPartGeomPairMap(f, *t.rt)) ||
            !add(writeMatPartPlPairMap(f, *t.rt, plMaterials)) ||
            !add(writeNodePolylineMap(f, *t.topo, t.pmi.get(), nodes)) || !add(writeGeomPartMap(f, *t.rt)))
            return;
        if (attributes && in.options.exportAttributes &&
            (!add(writeAttributes(f, *attributes)) || !add(writeNodeAttributes(f, *attributes, nodes))))
            return;
        // Answers true when there is nothing to write or the option is off, so that skipping the
        // views does not end the folder road before "property".
        const auto views = [&] {
            if (!t.pmi || t.pmi->views.empty() || !in.options.exportModelViews)
                return true;
            return add(writeMvNames(f, *t.pmi)) && add(writeMvCameras(f, *t.pmi, in.home, nodes)) &&
                   add(writeMvNodes(f, *t.pmi, *t.topo, nodes)) && add(writeSections(f, *t.pmi)) &&
                   add(writeMvSections(f, *t.pmi)) && add(writeMvPolylines(f, *t.pmi));
        };
        // The archive road writes the model views after "property", the folder road before it.
        if (in.folderRoad && !views())
            return;
        if (!add(writeProperty(f, src.info.get(), in.home, in.options.mobile2Format)))
            return;
        // The result can be dropped: nothing follows, and add() has already recorded a failure.
        if (!in.folderRoad)
            views();
    };
    run();
    return w;
}

} // namespace bvxpkg
