#pragma once
// Reads the records of the file-data cache. Reads go from the current position of a stream
// unless a position is set first. The files come from outside the process: every count, key
// and range read is checked against the file and the caller's table before it is used, and
// the operations answer false when a record is damaged or short.
#include "framework/FileDataCacheInfo.h"
#include "framework/FileDataManager.h"

#include <memory>

namespace bvxsg {
class Curve;
class Edge;
class Face;
class Hierarchy;
class IndexInfo;
class MMaterial;
class PLMaterial;
class PrimitiveInfo;
class VertexInfo;
} // namespace bvxsg

namespace bvx {

class FRAMEWORK_API FileDataReader : public FileDataManager
{
public:
    FileDataReader(const wchar_t* folder, const wchar_t* baseName) : FileDataManager(folder, baseName, true) {}

    // The next part record. A key count larger than the rest of the file is damage: nothing
    // more is read.
    bool read(PartInfo& part);

    bool setFacePos(const Info& info);
    bool setEdgePos(const Info& info);
    bool setCurvePos(const Info& info);

    // The next curve, edge or face record: the three leading integers to a, b and c, first and
    // count to the primitive info, the rest to the record (the curve itself is not touched).
    bool read(int& a, int& b, int& c, bvxsg::PrimitiveInfo& primitive, bvxsg::Curve& curve);
    bool read(int& a, int& b, int& c, bvxsg::PrimitiveInfo& primitive, bvxsg::Edge& edge);
    bool read(int& a, int& b, int& c, bvxsg::PrimitiveInfo& primitive, bvxsg::Face& face);

    bool read(bvxsg::MMaterial& material);
    bool read(bvxsg::PLMaterial& material);

    // The adjacency list into a hierarchy already sized by the caller: entries are read while
    // their index is below its size. A key outside the hierarchy or a member count larger than
    // the rest of the file stops the reading (false).
    bool readFaceEdges(bvxsg::Hierarchy& faceEdges);
    bool readEdgeFaces(bvxsg::Hierarchy& edgeFaces);

    // Vertex records of a content type from info's range into buffer: info.count x 3, 6, 10 or
    // 8 floats. False (nothing read) for another content type, a range that is negative, lies
    // outside the file or is shorter than info.count records, or (in the form with capacity)
    // holds more floats than the buffer.
    bool readVertices(int contentType, const Info& info, float* buffer);
    bool readVertices(int contentType, const Info& info, float* buffer, std::size_t capacityFloats);
    // Line (2 ints) or triangle (3 ints) records; with vertexCount >= 0 every index must lie
    // below it. The forms without capacity expect a buffer of info.count x 2 or 3 ints.
    bool readLines(int contentType, const Info& info, int* buffer);
    bool readTriangles(int contentType, const Info& info, int* buffer);
    bool readLines(int contentType, const Info& info, int* buffer, std::size_t capacityInts,
                   int vertexCount = -1);
    bool readTriangles(int contentType, const Info& info, int* buffer, std::size_t capacityInts,
                       int vertexCount = -1);

    // Read nothing: the vertex record gets the content type and info's count, the index record
    // info's count.
    void readVertices(int contentType, const Info& info, const std::shared_ptr<bvxsg::VertexInfo>& vertices);
    void readLines(int contentType, const Info& info, const std::shared_ptr<bvxsg::IndexInfo>& indices);
    void readTriangles(int contentType, const Info& info, const std::shared_ptr<bvxsg::IndexInfo>& indices);

private:
    bool readAdjacency(Stream stream, bvxsg::Hierarchy& list);
    bool readRange(FILE* f, const Info& info, int valuesPerRecord, void* buffer, std::size_t capacity);
    bool readIndices(FILE* f, const Info& info, int perRecord, int* buffer, std::size_t capacity, int vertexCount);
    bool seekTo(FILE* f, const Info& info);
};

} // namespace bvx
