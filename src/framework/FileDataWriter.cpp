/*
 * Serialises geometry, materials, adjacency and part tables into the streams that FileDataReader
 * reads. Each record is gathered in a RecordWriter and flushed to the stream of its kind, so field
 * order and sizes here must change together with the reader's. The strip methods break strips into
 * single line or triangle records. A part's table ties the streams together: positions are sampled
 * before and after its records, counts come from the caller, and the finished table goes to the
 * parts stream.
 */
#include "framework/FileDataWriter.h"

#include "framework/FileDataCodec.h"

#include "data/Hierarchy.h"
#include "data/Materials.h"

#include <algorithm>
#include <sys/types.h>

namespace bvx {

using cache::RecordWriter;

namespace {

template <int N>
void put(RecordWriter& w, const bvxmath::Tuple<float, N>& t)
{
    for (int i = 0; i < N; ++i)
        w.f32(t[static_cast<unsigned char>(i)]);
}

std::int64_t tell(FILE* f)
{
    // A missing stream and a failed ftello both give 0, which looks the same as the start of a
    // file.
    if (!f)
        return 0;
    const off_t pos = ::ftello(f);
    return pos < 0 ? 0 : static_cast<std::int64_t>(pos);
}

} // namespace

void FileDataWriter::write(const bvxmath::Tuple<float, 3>& position)
{
    RecordWriter w;
    put<3>(w, position);
    w.flush(m_streams[V]);
}

// The position goes last although it is the first argument. The record is 6 floats, the number
// that the reader's floatsPerVertex gives for type 1.
void FileDataWriter::write(const bvxmath::Tuple<float, 3>& position, const bvxmath::Tuple<float, 3>& normal)
{
    RecordWriter w;
    put<3>(w, normal);
    put<3>(w, position);
    w.flush(m_streams[VN]);
}

void FileDataWriter::write(const bvxmath::Tuple<float, 3>& position, const bvxmath::Tuple<float, 3>& normal,
                           const bvxmath::Tuple<float, 4>& colour)
{
    RecordWriter w;
    put<4>(w, colour);
    put<3>(w, normal);
    put<3>(w, position);
    w.flush(m_streams[VNC]);
}

void FileDataWriter::write(const bvxmath::Tuple<float, 3>& position, const bvxmath::Tuple<float, 3>& normal,
                           const bvxmath::Tuple<float, 2>& texture)
{
    RecordWriter w;
    put<2>(w, texture);
    put<3>(w, normal);
    put<3>(w, position);
    w.flush(m_streams[VNT]);
}

void FileDataWriter::write(int contentType, const bvxmath::Tuple<int, 2>& line)
{
    // The stream is looked up first, and without one the record is dropped silently; the strip
    // methods still count it.
    FILE* f = streamOf(contentType, LINES);
    if (!f)
        return;
    RecordWriter w;
    w.i32(line[0]);
    w.i32(line[1]);
    w.flush(f);
}

void FileDataWriter::write(int contentType, const bvxmath::Tuple<int, 3>& triangle)
{
    FILE* f = streamOf(contentType, TRIANGLES);
    if (!f)
        return;
    RecordWriter w;
    w.i32(triangle[0]);
    w.i32(triangle[1]);
    w.i32(triangle[2]);
    w.flush(f);
}

// Using the smaller of count and the vector's size keeps the loop inside the vector, and a
// negative count writes nothing. Indices 5, 6, 6, 9 give the lines (5, 6) and (6, 9) and the
// answer 2.
int FileDataWriter::writeLineIndices(int contentType, int count, const std::vector<int>& indices)
{
    const int n = std::min<long long>(count, static_cast<long long>(indices.size()));
    int written = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (indices[k] == indices[k + 1])
            continue;
        write(contentType, bvxmath::Tuple<int, 2>(indices[k], indices[k + 1]));
        ++written;
    }
    return written;
}

// Strip triangles alternate in winding, and the swap at odd positions undoes that: 0, 1, 2, 3
// gives (0, 1, 2) and (1, 3, 2). Parity must follow i, not written, because skipped triangles
// still take a place in the strip: 0, 1, 2, 2, 3, 4 gives (0, 1, 2) and, from i = 3, (2, 4, 3).
int FileDataWriter::writeTriIndices(int contentType, int count, const std::vector<int>& indices)
{
    const int n = std::min<long long>(count, static_cast<long long>(indices.size()));
    int written = 0;
    for (int i = 0; i + 2 < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const int a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a == b || b == c || a == c)
            continue;
        write(contentType, i % 2 == 0 ? bvxmath::Tuple<int, 3>(a, b, c) : bvxmath::Tuple<int, 3>(a, c, b));
        ++written;
    }
    return written;
}

void FileDataWriter::write(const CircleInfo& circle)
{
    RecordWriter w;
    w.i32(circle.key);
    // The length varies with the circle, so the member count has to precede the members.
    w.i32(static_cast<std::int32_t>(circle.members.size()));
    for (std::int32_t m : circle.members)
        w.i32(m);
    w.flush(m_streams[CIRCLES]);
}

void FileDataWriter::write(const CurveInfo& curve)
{
    RecordWriter w;
    for (std::int32_t r : curve.refs)
        w.i32(r);
    w.i32(curve.first);
    w.i32(curve.count);
    w.flush(m_streams[CURVES]);
}

void FileDataWriter::write(const EdgeInfo& edge)
{
    RecordWriter w;
    for (std::int32_t r : edge.refs)
        w.i32(r);
    w.i32(edge.first);
    w.i32(edge.count);
    w.i32(edge.kind);
    w.i32(edge.id);
    put<3>(w, edge.origin);
    put<3>(w, edge.direction);
    w.f32(edge.extent);
    w.flush(m_streams[EDGES]);
}

void FileDataWriter::write(const FaceInfo& face)
{
    RecordWriter w;
    for (std::int32_t r : face.refs)
        w.i32(r);
    w.i32(face.first);
    w.i32(face.count);
    w.i32(face.id);
    w.u8(face.planar ? 1 : 0);
    put<3>(w, face.origin);
    put<3>(w, face.normal);
    w.flush(m_streams[FACES]);
}

void FileDataWriter::write(const bvxsg::MMaterial& material)
{
    RecordWriter w;
    put<4>(w, material.ambient);
    put<4>(w, material.diffuse);
    put<4>(w, material.specular);
    put<4>(w, material.emission);
    w.f32(material.shininess);
    w.u8(material.frontOffset ? 1 : 0);
    // Fills the record up to the 72 bytes the reader expects.
    w.zeros(3);
    w.flush(m_streams[MMATERIAL]);
}

void FileDataWriter::write(const bvxsg::PLMaterial& material)
{
    RecordWriter w;
    put<4>(w, material.color);
    w.f32(material.size);
    w.u8(material.polygonOffset ? 1 : 0);
    w.zeros(3);
    w.flush(m_streams[PLMATERIAL]);
}

void FileDataWriter::writeAdjacency(Stream stream, const bvxsg::HierarchySet& list)
{
    std::int32_t index = 0;
    // The index advances for empty sets as well, so a record's key is the set's place in the list.
    // A first set of 4 and 7 is written as 0, 2, 4, 7. The members come out ascending and without
    // duplicates, as std::set holds them.
    for (const std::set<int>& members : list) {
        RecordWriter w;
        w.i32(index++);
        w.i32(static_cast<std::int32_t>(members.size()));
        for (int m : members)
            w.i32(m);
        w.flush(m_streams[stream]);
    }
}

void FileDataWriter::writeFaceEdges(const bvxsg::HierarchySet& faceEdges)
{
    writeAdjacency(FACE_EDGES, faceEdges);
}

void FileDataWriter::writeEdgeFaces(const bvxsg::HierarchySet& edgeFaces)
{
    writeAdjacency(EDGE_FACES, edgeFaces);
}

// The entries carry no labels in the file; the reader assigns them by place alone, so their order
// is part of the format.
void FileDataWriter::write(const PartInfo& part)
{
    RecordWriter w;
    w.i32(static_cast<std::int32_t>(part.keys.size()));
    for (std::int32_t k : part.keys)
        w.i32(k);
    for (const Info& info : part.entries) {
        w.i32(info.count);
        w.i64(info.start);
        w.i64(info.end);
    }
    w.flush(m_streams[PARTS]);
}

std::int64_t FileDataWriter::getpos(int contentType, ENTITYTYPE family) const
{
    return tell(streamOf(contentType, family));
}

void FileDataWriter::positions(PartInfo& part, bool start) const
{
    // One member pointer lets the same loops fill either the start or the end fields.
    std::int64_t Info::*const field = start ? &Info::start : &Info::end;
    // Stored in entries 0 to 4 by place, so this order must agree with PartInfo::FACES to
    // PartInfo::CIRCLES, which setCount uses.
    static const Stream kLeading[5] = {FACES, EDGES, SURFACES, CURVES, CIRCLES};
    for (int i = 0; i < 5; ++i)
        part.entries[i].*field = tell(m_streams[kLeading[i]]);
    // Each family occupies four consecutive entries, one per content type. Ten type 1 vertices
    // move an end from 2400 to 2640.
    for (int type = 0; type < 4; ++type) {
        part.entries[PartInfo::V + type].*field = getpos(type, VERTICES);
        part.entries[PartInfo::TRIV + type].*field = getpos(type, TRIANGLES);
        part.entries[PartInfo::PLV + type].*field = getpos(type, LINES);
    }
}

void FileDataWriter::setStartPos(PartInfo& part) const
{
    positions(part, true);
}

void FileDataWriter::setEndPos(PartInfo& part) const
{
    positions(part, false);
}

void FileDataWriter::setCount(int contentType, int vertices, int lines, int triangles, PartInfo& part) const
{
    // Another type would index past the four entries of its family, so the part is left unchanged.
    if (contentType < 0 || contentType > 3)
        return;
    part.entries[PartInfo::V + contentType].count = vertices;
    part.entries[PartInfo::PLV + contentType].count = lines;
    part.entries[PartInfo::TRIV + contentType].count = triangles;
}

void FileDataWriter::setCount(int faces, int edges, int surfaces, int curves, int circles, PartInfo& part) const
{
    part.entries[PartInfo::FACES].count = faces;
    part.entries[PartInfo::EDGES].count = edges;
    part.entries[PartInfo::SURFACES].count = surfaces;
    part.entries[PartInfo::CURVES].count = curves;
    part.entries[PartInfo::CIRCLES].count = circles;
}

} // namespace bvx
