#pragma once
// Writes the records of the file-data cache; every write goes to the end of its stream. A
// caller records a part with setStartPos before the part's records, setEndPos after them, the
// two setCount calls, and then write(PartInfo).
#include "framework/FileDataCacheInfo.h"
#include "framework/FileDataManager.h"

#include <vector>

namespace bvxsg {
class HierarchySet;
class MMaterial;
class PLMaterial;
} // namespace bvxsg

namespace bvx {

class FRAMEWORK_API FileDataWriter : public FileDataManager
{
public:
    FileDataWriter(const wchar_t* folder, const wchar_t* baseName) : FileDataManager(folder, baseName, false) {}

    // Vertex records: "v" position; "vn" normal, position; "vnc" colour, normal, position;
    // "vnt" texture coordinates, normal, position.
    void write(const bvxmath::Tuple<float, 3>& position);
    void write(const bvxmath::Tuple<float, 3>& position, const bvxmath::Tuple<float, 3>& normal);
    void write(const bvxmath::Tuple<float, 3>& position, const bvxmath::Tuple<float, 3>& normal,
               const bvxmath::Tuple<float, 4>& colour);
    void write(const bvxmath::Tuple<float, 3>& position, const bvxmath::Tuple<float, 3>& normal,
               const bvxmath::Tuple<float, 2>& texture);

    // One line or triangle record for the vertex data of a content type (nothing outside 0-3).
    void write(int contentType, const bvxmath::Tuple<int, 2>& line);
    void write(int contentType, const bvxmath::Tuple<int, 3>& triangle);
    // A line strip of the first count indices as line records, pairs of equal neighbours
    // skipped; answers the number of records (counted also for a content type without file).
    int writeLineIndices(int contentType, int count, const std::vector<int>& indices);
    // A triangle strip as triangle records (odd positions swap their last two indices),
    // triangles with two equal indices skipped; answers the number of records.
    int writeTriIndices(int contentType, int count, const std::vector<int>& indices);

    void write(const CircleInfo& circle);
    void write(const CurveInfo& curve);
    void write(const EdgeInfo& edge);
    void write(const FaceInfo& face);
    void write(const bvxsg::MMaterial& material);
    void write(const bvxsg::PLMaterial& material);
    void writeFaceEdges(const bvxsg::HierarchySet& faceEdges);
    void writeEdgeFaces(const bvxsg::HierarchySet& edgeFaces);
    void write(const PartInfo& part);

    // Current position of the vertex, line or triangle file of a content type; 0 for a pair
    // that selects no file.
    std::int64_t getpos(int contentType, ENTITYTYPE family) const;
    void setStartPos(PartInfo& part) const;
    void setEndPos(PartInfo& part) const;
    void setCount(int contentType, int vertices, int lines, int triangles, PartInfo& part) const;
    void setCount(int faces, int edges, int surfaces, int curves, int circles, PartInfo& part) const;

private:
    void writeAdjacency(Stream stream, const bvxsg::HierarchySet& list);
    void positions(PartInfo& part, bool start) const;
};

} // namespace bvx
