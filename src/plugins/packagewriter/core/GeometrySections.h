// The material, polyline and node-geometry sections: "materials", "mattexmap", "plmaterials",
// "unqplmaterials", "polylines", "polylinetypes", "transforms", "bboxes", "points" and
// "nodePoints". Every key taken from a list is checked against the column it indexes.
#pragma once

#include "data/BBox.h"
#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/Materials.h"
#include "data/Transform.h"
#include "plugins/packagewriter/core/SectionFile.h"

#include <memory>

namespace bvxsg {
class AppearanceRT;
class Polyline;
class SCPmi;
class SCSceneTopo;
} // namespace bvxsg

namespace bvxpkg {

typedef bvxsg::Container<int, std::shared_ptr<bvxsg::Polyline>> PolylineColumn;

// One mesh material per appearance; an appearance without a material (or with one outside the
// column) gets the default material, in both forms.
void writeMaterialRecords(RecordStream& out, const bvxsg::Container<int, bvxsg::MMaterial>& materials,
                          const bvxsg::AppearanceRT& appearances);
void writeMatTexMapRecords(RecordStream& out, const bvxsg::AppearanceRT& appearances);
void writePlMaterialRecords(RecordStream& out, const bvxsg::Container<int, int>& polylineMaterial,
                            const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials, int lastPolylineKey);
void writeUnqPlMaterialRecords(RecordStream& out,
                               const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials);
void writePolylineRecords(RecordStream& out, const PolylineColumn& polylines);
void writePolylineTypeWords(RecordStream& out, const PolylineColumn& polylines,
                            const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi* pmi);
// Record i belongs to export node i; record 0 (the root) carries the model box.
void writeTransformRecords(RecordStream& out, const bvxsg::Container<int, bvxsg::Transform>& transforms,
                           const bvxsg::Container<int, int>& nodeTransform);
void writeBBoxRecords(RecordStream& out, const bvxsg::BBox& modelBox,
                      const bvxsg::Container<int, bvxsg::BBox>& boxes,
                      const bvxsg::Container<int, int>& nodeBox);
void writePointRecords(RecordStream& out, const bvxsg::Container<int, bvxmath::Tuple<float, 3>>& points);
void writeListOfLists(RecordStream& out, const bvxsg::Hierarchy& lists);

// The section wrappers (`useDefault` is the textured form's flag; both forms write the default
// material for an appearance without one).
Section writeMaterials(const std::wstring& folder, const bvxsg::Container<int, bvxsg::MMaterial>& materials,
                       const bvxsg::AppearanceRT& appearances, bool useDefault);
Section writeMatTexMap(const std::wstring& folder, const bvxsg::AppearanceRT& appearances);
Section writePlMaterials(const std::wstring& folder, const bvxsg::Container<int, int>& polylineMaterial,
                         const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials, int lastPolylineKey);
Section writeUnqPlMaterials(const std::wstring& folder,
                            const bvxsg::Container<int, bvxsg::PLMaterial>& plMaterials);
Section writePolylines(const std::wstring& folder, const PolylineColumn& polylines);
Section writePolylineTypes(const std::wstring& folder, const PolylineColumn& polylines,
                           const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi* pmi);
Section writeTransforms(const std::wstring& folder, const bvxsg::Container<int, bvxsg::Transform>& transforms,
                        const bvxsg::Container<int, int>& nodeTransform);
Section writeBBoxes(const std::wstring& folder, const bvxsg::BBox& modelBox,
                    const bvxsg::Container<int, bvxsg::BBox>& boxes,
                    const bvxsg::Container<int, int>& nodeBox);
Section writePoints(const std::wstring& folder,
                    const bvxsg::Container<int, bvxmath::Tuple<float, 3>>& points);
Section writeNodePoints(const std::wstring& folder, const bvxsg::Hierarchy& nodePoints);

} // namespace bvxpkg
