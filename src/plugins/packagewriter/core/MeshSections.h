// "meshes" (every export mesh as one record behind an offset table, as floats or in the
// quantized form of the second mobile format) and "meshtypes" (one type word per mesh key:
// 0x8000 model geometry, 0x800000 PMI geometry).
#pragma once

#include "data/Container.h"
#include "plugins/packagewriter/core/SectionFile.h"

#include <memory>

namespace bvx {
class IStatusManager;
} // namespace bvx

namespace bvxsg {
class Mesh;
class SCPmi;
} // namespace bvxsg

namespace bvxpkg {

typedef bvxsg::Container<int, std::shared_ptr<bvxsg::Mesh>> MeshColumn;

// Float form, with progress and cancel through status (may be null); false when cancelled
// (the table then stays all zero and the file ends after the last record written).
bool writeMeshRecords(RecordStream& out, const MeshColumn& meshes, bvx::IStatusManager* status);
// Quantized form: every array of a mesh in one record, joined as appendStrip joins strips, the
// box over all of them, texture values (0, 0) for vertices without any. Each record is built
// as it is written.
void writeQuantizedMeshRecords(RecordStream& out, const MeshColumn& meshes);
void writeMeshTypeWords(RecordStream& out, int lastMeshKey, const bvxsg::SCPmi* pmi);

Section writeMeshes(const std::wstring& folder, const MeshColumn& meshes, bvx::IStatusManager* status,
                    bool mobile2Format);
Section writeMeshTypes(const std::wstring& folder, int lastMeshKey, const bvxsg::SCPmi* pmi);

// Type words of the flag tables.
enum : std::uint32_t { TYPE_MODEL = 0x8000u, TYPE_PMI = 0x800000u, TYPE_CURVE = 0x80u };

} // namespace bvxpkg
