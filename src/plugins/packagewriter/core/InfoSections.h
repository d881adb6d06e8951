// The package sections about the model rather than its geometry: "attributes" (key and text of
// every attribute), "property" (six named properties in plain text) and the model-view sections
// ("mvnames", "mvcameras", "mvnodes", "sections", "mvsections", "mvpolylines") and "bom" (the
// rows of the bill of materials).
#pragma once

#include "math/Tuple.h"
#include "plugins/packagewriter/core/SectionFile.h"
#include "plugins/packagewriter/core/StructureSections.h"

namespace bvxsg {
class SCAttributes;
class SCInfo;
class SCPmi;
class SCSceneTopo;
} // namespace bvxsg

namespace bvxpkg {

void writeAttributeRecords(RecordStream& out, const bvxsg::SCAttributes& attributes);
// Numbers as "%d" and "%f" print them in the C locale, whatever the user's locale.
void writePropertyRecords(RecordStream& out, const bvxsg::SCInfo* info, const bvxmath::Tuple<float, 16>& home,
                          bool mobile2Format);

// Per bill-of-materials row: its name, then its nodes (every export node of each source node
// of the row; as stored when the numberings coincide). Rows beyond the node lists get none.
void writeBomRecords(RecordStream& out, const std::vector<std::wstring>& names,
                     const std::vector<std::vector<int>>& nodeLists, const PackageNodes& nodes);
void writeMvNameRecords(RecordStream& out, const bvxsg::SCPmi& pmi);
// The view's node as its (first) export node key, -1 when it was not exported.
void writeMvCameraRecords(RecordStream& out, const bvxsg::SCPmi& pmi, const bvxmath::Tuple<float, 16>& home,
                          const PackageNodes& nodes);
// Per view: the export nodes on the paths from the root to the view's node and to each node it
// shows, with everything below those (below the view's node when it shows none), ascending.
void writeMvNodeRecords(RecordStream& out, const bvxsg::SCPmi& pmi, const bvxsg::SCSceneTopo& topo,
                        const PackageNodes& nodes);
void writeSectionRecords(RecordStream& out, const bvxsg::SCPmi& pmi);
void writeMvSectionRecords(RecordStream& out, const bvxsg::SCPmi& pmi);
void writeMvPolylineRecords(RecordStream& out, const bvxsg::SCPmi& pmi);

Section writeAttributes(const std::wstring& folder, const bvxsg::SCAttributes& attributes);
Section writeProperty(const std::wstring& folder, const bvxsg::SCInfo* info,
                      const bvxmath::Tuple<float, 16>& home, bool mobile2Format);
Section writeBom(const std::wstring& folder, std::vector<std::wstring> names,
                 std::vector<std::vector<int>> nodeLists, const PackageNodes& nodes);
Section writeMvNames(const std::wstring& folder, const bvxsg::SCPmi& pmi);
Section writeMvCameras(const std::wstring& folder, const bvxsg::SCPmi& pmi,
                       const bvxmath::Tuple<float, 16>& home, const PackageNodes& nodes);
Section writeMvNodes(const std::wstring& folder, const bvxsg::SCPmi& pmi, const bvxsg::SCSceneTopo& topo,
                     const PackageNodes& nodes);
Section writeSections(const std::wstring& folder, const bvxsg::SCPmi& pmi);
Section writeMvSections(const std::wstring& folder, const bvxsg::SCPmi& pmi);
Section writeMvPolylines(const std::wstring& folder, const bvxsg::SCPmi& pmi);

} // namespace bvxpkg
