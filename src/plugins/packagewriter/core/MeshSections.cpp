/*
 * Writes the meshes of an export and their type words as two section files. A mesh becomes one
 * record, taken by its position in the column, either as raw float arrays or as one quantized
 * strip. The quantized path gathers pointers to the vertices of the mesh's arrays, measures their
 * box and texture scale, and packs them into a byte buffer that is reused from mesh to mesh. The
 * section writers at the end choose the form and hand their stream to the record writers.
 */
#include "plugins/packagewriter/core/MeshSections.h"

#include "data/BBox.h"
#include "data/Mesh.h"
#include "data/SCPmi.h"
#include "datatools/BBoxUtils.h"
#include "framework/IStatusManager.h"
#include "plugins/packagewriter/core/ColumnAccess.h"
#include "plugins/packagewriter/core/MeshStrips.h"

#include <cmath>
#include <cstring>

namespace bvxpkg {

namespace {

typedef bvxmath::Tuple<float, 3> V3;

// The records go out as they lie in memory, so the member order and size of Record are part of the
// file format. The count is in records, not bytes, and an empty array still writes its 0.
template <typename Record> void writeArray(RecordStream& out, const std::vector<Record>& records)
{
    out.i32(static_cast<std::int32_t>(records.size()));
    out.bytes(records.data(), records.size() * sizeof(Record));
}

// A null mesh reads as an empty one, so it still gets a record and the meshes after it keep their
// index in the offset table.
const bvxsg::Mesh& meshOf(const MeshColumn& meshes, int i)
{
    static const bvxsg::Mesh none;
    const std::shared_ptr<bvxsg::Mesh>& m = meshes.getValue(i);
    return m ? *m : none;
}

// The low bits of trunc(q) toward zero; 0 where q is no finite number an int32 can hold.
std::int32_t truncated(float q)
{
    // Casting a float outside the int32 range is undefined in C++, so such values, infinities and
    // NaN are caught first. -63.5 gives -63, whose low byte is 0xC1.
    if (!std::isfinite(q) || std::fabs(q) >= 2147483648.0f)
        return 0;
    return static_cast<std::int32_t>(q);
}

// One vertex of the joined sequence of a mesh's arrays.
struct Joined {
    // Points into the mesh's own arrays, which must stay unchanged while the sequence is in use.
    const V3* position;
    const V3* normal;
    const bvxmath::Tuple<float, 2>* texCoord; // null: (0, 0)
};

// The first non-empty array is copied bare; a later one brings three or four repeats. With A B C
// present and D E F to come, a second C makes 4, D twice makes 6, D E F start at position 6, and a
// closing F makes 10.
template <typename Record, typename Tex>
void join(std::vector<Joined>& joined, const std::vector<Record>& records, Tex tex)
{
    if (records.empty())
        return;
    const auto at = [&](const Record& r) { return Joined{&r.position, &r.normal, tex(r)}; };
    if (!joined.empty()) {
        // End the strip so far on a repeated vertex, then join as appendStrip does: the new
        // strip starts at an even position, separated by degenerate triangles only.
        joined.push_back(joined.back());
        const std::size_t c = joined.size();
        joined.push_back(at(records.front()));
        if (c % 2 == 0)
            joined.push_back(at(records.front()));
    }
    for (const Record& r : records)
        joined.push_back(at(r));
    if (joined.size() != records.size())
        joined.push_back(at(records.back()));
}

void writeQuantizedRecord(RecordStream& out, const bvxsg::Mesh& mesh, std::vector<Joined>& joined,
                          std::vector<std::uint8_t>& buffer)
{
    joined.clear();
    // The 8 covers the repeats: up to four for the second array and four for the third.
    joined.reserve(mesh.vertices.size() + mesh.colorVertices.size() + mesh.textureVertices.size() + 8);
    const auto none = [](const auto&) -> const bvxmath::Tuple<float, 2>* { return nullptr; };
    join(joined, mesh.vertices, none);
    join(joined, mesh.colorVertices, none);
    join(joined, mesh.textureVertices, [](const bvxsg::VNT& v) { return &v.texCoord; });
    const bool textured = !mesh.textureVertices.empty();

    bvxsg::BBox box;
    if (!joined.empty()) {
        bvxsgutils::BBoxUtils::initWithPoints(box, *joined.front().position, *joined.front().position);
        for (const Joined& j : joined)
            bvxsgutils::BBoxUtils::updateWithPoint(box, *j.position);
    }
    V3 centre;
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    const V3 origin = box.min;
    // One extent serves all three axes, so a reader needs a single factor beside the origin.
    const float extent = 2.0f * radius;
    float scale = 1.0f;
    bool first = true;
    for (const bvxsg::VNT& v : mesh.textureVertices)
        for (unsigned char k = 0; k < 2; ++k) {
            const float a = std::fabs(v.texCoord[k]);
            // The first coordinate replaces the starting 1 even when it is smaller, so 0.25 and
            // -0.5 give a scale of 0.5 and are packed as 16383 and -32767.
            if (first || a > scale)
                scale = a;
            first = false;
        }

    if (textured) {
        out.byte(0xBA);
        out.byte(0xDD);
    }
    out.vec3(origin);
    out.f32(extent);
    if (textured)
        out.f32(scale);
    // Three per joined vertex, repeats included: 10 vertices are written as 30, textured or not.
    out.i32(static_cast<std::int32_t>(3 * joined.size()));

    const std::size_t size = textured ? 14 : 10;
    buffer.assign(joined.size() * size, 0);
    std::uint8_t* b = buffer.data();
    for (const Joined& j : joined) {
        for (unsigned char c = 0; c < 3; ++c) {
            // A zero extent, as for a single point, would divide by zero. Otherwise an offset of 5
            // in an extent of 10 gives 32767.
            const std::uint16_t q = extent == 0.0f
                ? 0
                : static_cast<std::uint16_t>(truncated(((*j.position)[c] - origin[c]) / extent * 65535.0f));
            std::memcpy(b + 2 * c, &q, 2);
            b[6 + c] = static_cast<std::uint8_t>(truncated((*j.normal)[c] * 127.0f));
        }
        // b[9] stays the zero pad byte.
        if (textured) {
            for (unsigned char c = 0; c < 2; ++c) {
                const float t = j.texCoord ? (*j.texCoord)[c] : 0.0f;
                const std::uint16_t q =
                    scale == 0.0f ? 0 : static_cast<std::uint16_t>(truncated(t / scale * 32767.0f));
                std::memcpy(b + 10 + 2 * c, &q, 2);
            }
        }
        b += size;
    }
    out.bytes(buffer.data(), buffer.size());
}

} // namespace

bool writeMeshRecords(RecordStream& out, const MeshColumn& meshes, bvx::IStatusManager* status)
{
    const int n = meshes.size();
    // Cancel is asked for before a record is begun, so it does not cut one in half.
    const bool complete = writeOffsetTable(out, n, [&](int i) {
        if (status) {
            if (i > 0)
                status->setProgress(static_cast<int>(static_cast<double>(i) / n * 100.0), true);
            if (status->isCancelled())
                return false;
        }
        const bvxsg::Mesh& m = meshOf(meshes, i);
        writeArray(out, m.vertices);
        writeArray(out, m.colorVertices);
        writeArray(out, m.textureVertices);
        return true;
    });
    if (complete && status)
        status->setProgress(100, true);
    return complete;
}

void writeQuantizedMeshRecords(RecordStream& out, const MeshColumn& meshes)
{
    std::vector<Joined> joined;
    std::vector<std::uint8_t> buffer;
    writeOffsetTable(out, meshes.size(), [&](int i) {
        writeQuantizedRecord(out, meshOf(meshes, i), joined, buffer);
        return true;
    });
}

void writeMeshTypeWords(RecordStream& out, int lastMeshKey, const bvxsg::SCPmi* pmi)
{
    // Keys run from 0 to lastMeshKey, hence the extra word; without PMI all of them keep the model
    // type.
    FlagTable words(out, lastMeshKey + 1, TYPE_MODEL);
    if (!pmi)
        return;
    for (int p = 0; p < pmi->pmis.size(); ++p)
        for (int k : listOf(pmi->pmiMeshes, p))
            words.set(k, TYPE_PMI, "PMI mesh");
}

Section writeMeshes(const std::wstring& folder, const MeshColumn& meshes, bvx::IStatusManager* status,
                    bool mobile2Format)
{
    return writeSection(folder, L"meshes", [&](RecordStream& out) {
        if (mobile2Format)
            writeQuantizedMeshRecords(out, meshes);
        else
            writeMeshRecords(out, meshes, status);
    });
}

Section writeMeshTypes(const std::wstring& folder, int lastMeshKey, const bvxsg::SCPmi* pmi)
{
    return writeSection(folder, L"meshtypes",
                        [&](RecordStream& out) { writeMeshTypeWords(out, lastMeshKey, pmi); });
}

} // namespace bvxpkg
