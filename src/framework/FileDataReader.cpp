/*
 * Reads back the records that FileDataWriter lays down, each kind from its own stream in
 * m_streams. A part record supplies an Info with the count, start and end of data in another file.
 * The caller passes it to a set...Pos method and then reads curves, edges or faces one after
 * another, or passes it to readVertices, readLines or readTriangles, whose buffer forms seek for
 * themselves. Stream positions are shared state, so a sequential pass must not be mixed with other
 * reads of the same stream.
 */
#include "framework/FileDataReader.h"

#include "framework/FileDataCodec.h"

#include "data/Hierarchy.h"
#include "data/IndexInfo.h"
#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/TopologyRecords.h"
#include "data/VertexInfo.h"

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace bvx {

using cache::RecordReader;

namespace {

// Taken from the descriptor, so the read position does not move. A null stream or a failed fstat
// counts as an empty file.
std::int64_t fileSize(FILE* f)
{
    struct stat st {};
    return f && ::fstat(fileno(f), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// Bytes between the stream's position and size, the end of its file.
std::int64_t remaining(FILE* f, std::int64_t size)
{
    const off_t pos = f ? ::ftello(f) : -1;
    return pos < 0 ? 0 : size - static_cast<std::int64_t>(pos);
}

std::int64_t remaining(FILE* f)
{
    return remaining(f, fileSize(f));
}

bool readI32(FILE* f, std::int32_t& v)
{
    RecordReader r(f, 4);
    return r.i32(v);
}

template <int N>
bool get(RecordReader& r, bvxmath::Tuple<float, N>& t)
{
    bool ok = true;
    for (int i = 0; i < N; ++i)
        ok = r.f32(t[static_cast<unsigned char>(i)]) && ok;
    return ok;
}

// The three leading integers and first/count shared by curve, edge and face records.
bool getHead(RecordReader& r, int& a, int& b, int& c, bvxsg::PrimitiveInfo& primitive)
{
    std::int32_t v[5];
    int* targets[5] = {&a, &b, &c, &primitive.first, &primitive.count};
    // Each target is set as soon as its integer is read, so after false the earlier ones may
    // already be overwritten.
    for (int i = 0; i < 5; ++i) {
        if (!r.i32(v[i]))
            return false;
        *targets[i] = v[i];
    }
    return true;
}

int floatsPerVertex(int contentType)
{
    // Floats in one vertex record as the writer lays it out: type 2 holds colour, normal and
    // position, 4 + 3 + 3 = 10. Callers take 0 as a refusal.
    static const int kFloats[4] = {3, 6, 10, 8};
    return contentType >= 0 && contentType < 4 ? kFloats[contentType] : 0;
}

} // namespace

// Reads at the current position of the parts stream, so repeated calls walk the parts in file
// order. The keys read are added to those the part already holds.
bool FileDataReader::read(PartInfo& part)
{
    FILE* f = m_streams[PARTS];
    std::int32_t n = 0;
    if (!readI32(f, n))
        return false;
    // Widened to 64 bits before multiplying, so that a large count cannot wrap around and pass:
    // 2000000000 keys would need 8000000000 bytes.
    if (n < 0 || static_cast<std::int64_t>(n) * 4 > remaining(f))
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t key;
        if (!readI32(f, key))
            return false;
        part.keys.insert(key);
    }
    RecordReader r(f, PartInfo::ENTRY_COUNT * 20);
    for (Info& info : part.entries) {
        if (!r.i32(info.count) || !r.i64(info.start) || !r.i64(info.end))
            return false;
    }
    return true;
}

bool FileDataReader::seekTo(FILE* f, const Info& info)
{
    // A start equal to the file size is accepted, because an empty range may begin at the very
    // end.
    if (!f || info.start < 0 || info.start > fileSize(f))
        return false;
    return ::fseeko(f, static_cast<off_t>(info.start), SEEK_SET) == 0;
}

bool FileDataReader::setFacePos(const Info& info) { return seekTo(m_streams[FACES], info); }
bool FileDataReader::setEdgePos(const Info& info) { return seekTo(m_streams[EDGES], info); }
bool FileDataReader::setCurvePos(const Info& info) { return seekTo(m_streams[CURVES], info); }

bool FileDataReader::read(int& a, int& b, int& c, bvxsg::PrimitiveInfo& primitive, bvxsg::Curve&)
{
    RecordReader r(m_streams[CURVES], 20);
    return getHead(r, a, b, c, primitive);
}

bool FileDataReader::read(int& a, int& b, int& c, bvxsg::PrimitiveInfo& primitive, bvxsg::Edge& edge)
{
    // The head takes 20 bytes, kind and id 8, the two tuples 24 and the extent 4, which makes 56.
    // The order must match write(const EdgeInfo&).
    RecordReader r(m_streams[EDGES], 56);
    if (!getHead(r, a, b, c, primitive))
        return false;
    std::int32_t kind, id;
    if (!r.i32(kind))
        return false;
    edge.kind = kind;
    if (!r.i32(id))
        return false;
    edge.id = id;
    const bool origin = get<3>(r, edge.origin);
    const bool direction = origin && get<3>(r, edge.direction);
    return direction && r.f32(edge.extent);
}

bool FileDataReader::read(int& a, int& b, int& c, bvxsg::PrimitiveInfo& primitive, bvxsg::Face& face)
{
    // 20 + 4 + 1 + 12 + 12 = 49. The flag byte has no padding after it, so the tuples follow it
    // directly.
    RecordReader r(m_streams[FACES], 49);
    if (!getHead(r, a, b, c, primitive))
        return false;
    std::int32_t id;
    if (!r.i32(id))
        return false;
    face.id = id;
    unsigned char planar;
    if (!r.u8(planar))
        return false;
    face.planar = planar == 1;
    const bool origin = get<3>(r, face.origin);
    return origin && get<3>(r, face.normal);
}

bool FileDataReader::read(bvxsg::MMaterial& material)
{
    // 64 bytes of colours, 4 of shininess and 1 flag byte make 69; the writer's three zero bytes
    // bring the record to 72.
    RecordReader r(m_streams[MMATERIAL], 72);
    bool ok = get<4>(r, material.ambient) && get<4>(r, material.diffuse) &&
              get<4>(r, material.specular) && get<4>(r, material.emission) && r.f32(material.shininess);
    unsigned char flag;
    ok = ok && r.u8(flag);
    if (ok)
        material.frontOffset = flag != 0;
    return ok && r.complete(72);
}

bool FileDataReader::read(bvxsg::PLMaterial& material)
{
    RecordReader r(m_streams[PLMATERIAL], 24);
    bool ok = get<4>(r, material.color) && r.f32(material.size);
    unsigned char flag;
    ok = ok && r.u8(flag);
    if (ok)
        material.polygonOffset = flag != 0;
    return ok && r.complete(24);
}

// A record is a key, a member count and the members. The list must have its full size beforehand,
// since that limits both the records read and the keys accepted. After false, entries already set
// stay set.
bool FileDataReader::readAdjacency(Stream stream, bvxsg::Hierarchy& list)
{
    FILE* f = m_streams[stream];
    if (!f)
        return false;
    const std::int64_t size = fileSize(f);
    for (int i = 0; i < list.size(); ++i) {
        std::int32_t key = -1, count = 0;
        if (!readI32(f, key))
            return remaining(f, size) == 0;   // the end of the list, unless a key was cut short
        if (!readI32(f, count))
            return false;
        // The writer stores empty sets too, with count 0 and no members, so the next record
        // follows at once.
        if (count <= 0)
            continue;
        // Checked before the vector is made, so that the allocation cannot exceed what the file
        // still holds.
        if (key < 0 || key >= list.size() || static_cast<std::int64_t>(count) * 4 > remaining(f, size))
            return false;
        std::vector<int> members(static_cast<std::size_t>(count));
        for (int& m : members) {
            std::int32_t v;
            if (!readI32(f, v))
                return false;
            m = v;
        }
        list.setValue(key, members);
    }
    return true;
}

bool FileDataReader::readFaceEdges(bvxsg::Hierarchy& faceEdges) { return readAdjacency(FACE_EDGES, faceEdges); }
bool FileDataReader::readEdgeFaces(bvxsg::Hierarchy& edgeFaces) { return readAdjacency(EDGE_FACES, edgeFaces); }

// The capacity is counted in values, not bytes. For 100 records of 6 floats at start 1000, values
// is 600 and bytes 2400, so both the file size and info.end must be at least 3400. A count of 0
// succeeds, but still needs a buffer.
bool FileDataReader::readRange(FILE* f, const Info& info, int valuesPerRecord, void* buffer, std::size_t capacity)
{
    if (!f || !buffer || valuesPerRecord <= 0 || info.count < 0)
        return false;
    const std::uint64_t values = static_cast<std::uint64_t>(info.count) * static_cast<std::uint64_t>(valuesPerRecord);
    const std::int64_t bytes = static_cast<std::int64_t>(values * 4);
    const std::int64_t size = fileSize(f);
    // In this order so that no sum or difference of damaged positions can overflow.
    if (values > capacity || info.start < 0 || info.start > size || bytes > size - info.start ||
        info.end < info.start + bytes)
        return false;
    if (::fseeko(f, static_cast<off_t>(info.start), SEEK_SET) != 0)
        return false;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (std::fread(out, 1, static_cast<std::size_t>(bytes), f) != static_cast<std::size_t>(bytes))
        return false;
    // The file's little-endian values to the host's order, in place (nothing moves on x86).
    for (std::size_t i = 0; i < values; ++i) {
        unsigned char* p = out + 4 * i;
        // Bytes 44, 1, 0, 0 give 44 + 256 = 300, complete before memcpy overwrites them.
        const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        std::memcpy(p, &u, 4);
    }
    return true;
}

bool FileDataReader::readVertices(int contentType, const Info& info, float* buffer)
{
    const int k = floatsPerVertex(contentType);
    if (!k || info.count < 0)
        return false;
    // This capacity comes from info itself and says nothing about the real buffer, which the
    // caller must size: 50 vertices of type 3 need 400 floats.
    return readVertices(contentType, info, buffer, static_cast<std::size_t>(info.count) * static_cast<std::size_t>(k));
}

bool FileDataReader::readVertices(int contentType, const Info& info, float* buffer, std::size_t capacityFloats)
{
    const int k = floatsPerVertex(contentType);
    return k && readRange(streamOf(contentType, VERTICES), info, k, buffer, capacityFloats);
}

bool FileDataReader::readIndices(FILE* f, const Info& info, int perRecord, int* buffer, std::size_t capacity,
                                 int vertexCount)
{
    if (!readRange(f, info, perRecord, buffer, capacity))
        return false;
    // A negative vertexCount turns the index check off. Otherwise indices must lie in 0 to
    // vertexCount - 1, and the buffer is already filled when one fails.
    if (vertexCount < 0)
        return true;
    const std::size_t n = static_cast<std::size_t>(info.count) * static_cast<std::size_t>(perRecord);
    for (std::size_t i = 0; i < n; ++i)
        if (buffer[i] < 0 || buffer[i] >= vertexCount)
            return false;
    return true;
}

bool FileDataReader::readLines(int contentType, const Info& info, int* buffer)
{
    // A negative count is refused before the cast would turn it into a huge capacity.
    return info.count >= 0 &&
           readLines(contentType, info, buffer, static_cast<std::size_t>(info.count) * 2u);
}

bool FileDataReader::readTriangles(int contentType, const Info& info, int* buffer)
{
    return info.count >= 0 &&
           readTriangles(contentType, info, buffer, static_cast<std::size_t>(info.count) * 3u);
}

bool FileDataReader::readLines(int contentType, const Info& info, int* buffer, std::size_t capacityInts, int vertexCount)
{
    return readIndices(streamOf(contentType, LINES), info, 2, buffer, capacityInts, vertexCount);
}

bool FileDataReader::readTriangles(int contentType, const Info& info, int* buffer, std::size_t capacityInts,
                                   int vertexCount)
{
    return readIndices(streamOf(contentType, TRIANGLES), info, 3, buffer, capacityInts, vertexCount);
}

// Passes on type and count only; no stream is read and contentType is not checked.
void FileDataReader::readVertices(int contentType, const Info& info, const std::shared_ptr<bvxsg::VertexInfo>& vertices)
{
    if (!vertices)
        return;
    vertices->type = static_cast<bvxsg::VertexInfo::CONTENTTYPE>(contentType);
    vertices->count = info.count;
}

void FileDataReader::readLines(int, const Info& info, const std::shared_ptr<bvxsg::IndexInfo>& indices)
{
    if (indices)
        indices->count = info.count;
}

void FileDataReader::readTriangles(int, const Info& info, const std::shared_ptr<bvxsg::IndexInfo>& indices)
{
    if (indices)
        indices->count = info.count;
}

} // namespace bvx
