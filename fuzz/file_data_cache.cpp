// The file-data cache read back from whatever bytes are on disk: every reader must stop cleanly
// on damaged counts, keys and ranges, and never write past the buffers it is given.
#include "FuzzWorkFolder.h"

#include "framework/FileDataManager.h"
#include "framework/FileDataReader.h"

#include "data/Hierarchy.h"
#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/TopologyRecords.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = fuzzsupport::workFolder();
    // The same bytes stand in every one of the 22 files.
    for (int s = 0; s < bvx::FileDataManager::STREAM_COUNT; ++s)
        fuzzsupport::writeFile(folder + "/c." + bvx::FileDataManager::extension(static_cast<bvx::FileDataManager::Stream>(s)),
                               data, size);
    bvx::FileDataReader reader(bvxsys::fromUtf8(folder).c_str(), L"c");
    std::vector<float> floats(4096);
    std::vector<int> ints(4096);
    for (int part = 0; part < 8; ++part) {
        bvx::PartInfo info;
        if (!reader.read(info))
            break;
        for (int type = 0; type < 4; ++type) {
            (void)reader.readVertices(type, info.entries[bvx::PartInfo::V + type], floats.data(), floats.size());
            (void)reader.readTriangles(type, info.entries[bvx::PartInfo::TRIV + type], ints.data(), ints.size(), 64);
            (void)reader.readLines(type, info.entries[bvx::PartInfo::PLV + type], ints.data(), ints.size());
        }
        int a, b, c;
        bvxsg::PrimitiveInfo prim;
        bvxsg::Face face;
        bvxsg::Edge edge;
        bvxsg::Curve curve;
        if (reader.setFacePos(info.entries[bvx::PartInfo::FACES]))
            (void)reader.read(a, b, c, prim, face);
        if (reader.setEdgePos(info.entries[bvx::PartInfo::EDGES]))
            (void)reader.read(a, b, c, prim, edge);
        if (reader.setCurvePos(info.entries[bvx::PartInfo::CURVES]))
            (void)reader.read(a, b, c, prim, curve);
    }
    bvxsg::MMaterial mm;
    bvxsg::PLMaterial pl;
    (void)reader.read(mm);
    (void)reader.read(pl);
    bvxsg::Hierarchy faceEdges, edgeFaces;
    faceEdges.resizeToFitKey(15, {});
    edgeFaces.resizeToFitKey(3, {});
    (void)reader.readFaceEdges(faceEdges);
    (void)reader.readEdgeFaces(edgeFaces);
    return 0;
}
