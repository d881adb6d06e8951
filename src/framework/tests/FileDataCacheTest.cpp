#include "framework/FileDataReader.h"
#include "framework/FileDataWriter.h"
#include "framework/SCFileDataCache.h"

#include "data/Hierarchy.h"
#include "data/IndexInfo.h"
#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/TopologyRecords.h"
#include "data/VertexInfo.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using bvxmath::Tuple;

namespace {

class FileDataCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::path(std::getenv("BVX_TEST_SCRATCH")) / "cache";
        fs::remove_all(m_dir);   // nothing left by an earlier test of the same process
        fs::create_directories(m_dir);
    }
    std::wstring folder() const { return bvxsys::fromUtf8(m_dir.string()); }
    fs::path file(const char* ext) const { return m_dir / (std::string("model.") + ext); }
    std::string bytes(const char* ext) const
    {
        std::ifstream in(file(ext), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void overwrite(const char* ext, const std::string& data) const
    {
        std::ofstream(file(ext), std::ios::binary | std::ios::trunc) << data;
    }
    static std::string le32(std::int32_t v)
    {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += char((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return s;
    }

    fs::path m_dir;
};

} // namespace

TEST_F(FileDataCacheTest, RecordsHaveTheirExactSizesAndRoundTrip)
{
    bvx::FaceInfo face;
    face.refs[0] = 7; face.refs[1] = 8; face.refs[2] = 9; face.first = 12; face.count = 30; face.id = 4;
    face.planar = true; face.origin = Tuple<float, 3>(1, 2, 3); face.normal = Tuple<float, 3>(0, 0, 1);
    bvx::EdgeInfo edge;
    edge.first = 3; edge.count = 2; edge.kind = 1; edge.id = 5;
    edge.origin = Tuple<float, 3>(4, 5, 6); edge.direction = Tuple<float, 3>(1, 0, 0); edge.extent = 2.5f;
    bvx::CurveInfo curve;
    curve.first = 6; curve.count = 4;
    bvxsg::MMaterial mm;
    mm.diffuse = Tuple<float, 4>(0.5f, 0.25f, 1, 1); mm.shininess = 12; mm.frontOffset = true;
    bvxsg::PLMaterial pl;
    pl.color = Tuple<float, 4>(1, 0, 0, 1); pl.size = 3; pl.polygonOffset = true;
    bvx::PartInfo empty, keyed;
    keyed.keys = {9, 2, 5};
    keyed.entries[bvx::PartInfo::VNT] = {3, 40, 136};
    bvx::CircleInfo circle;
    circle.key = 2; circle.members = {4, 1};
    bvxsg::HierarchySet adjacency;
    adjacency.addChild(0, 3);
    adjacency.addChild(0, 1);
    adjacency.addChild(2, 5);
    {
        bvx::FileDataWriter w(folder().c_str(), L"model");
        ASSERT_TRUE(w.isOpen());
        w.write(face);
        w.write(face);
        w.write(edge);
        w.write(curve);
        w.write(mm);
        w.write(pl);
        w.write(empty);
        w.write(keyed);
        w.write(circle);
        w.writeFaceEdges(adjacency);
    }
    struct Size {
        const char* ext;
        std::uintmax_t size;
    } sizes[] = {{"faces", 98}, {"edges", 56}, {"curves", 20}, {"mmaterial", 72}, {"plmaterial", 24},
                 {"parts", 344 + 344 + 12}, {"circles", 16}, {"faceEdges", 16 + 8 + 12}, {"edgeFaces", 0},
                 {"surfaces", 0}, {"v", 0}, {"trivnt", 0}};
    for (const Size& s : sizes)
        EXPECT_EQ(fs::file_size(file(s.ext)), s.size) << s.ext;

    // Field by field, little-endian, no padding: the flag byte sits at offset 24 and the second
    // record begins at the odd offset 49.
    const std::string faces = bytes("faces");
    EXPECT_EQ(faces.substr(0, 4), le32(7));
    EXPECT_EQ(faces.substr(20, 4), le32(4));
    EXPECT_EQ(faces[24], '\x01');
    EXPECT_EQ(faces.substr(25, 4), std::string("\x00\x00\x80\x3f", 4));   // 1.0f
    EXPECT_EQ(faces.substr(49, 4), le32(7));
    EXPECT_EQ(bytes("parts").substr(344, 16), le32(3) + le32(2) + le32(5) + le32(9));
    EXPECT_EQ(bytes("mmaterial").substr(68, 4), std::string("\x01\x00\x00\x00", 4));

    bvx::FileDataReader r(folder().c_str(), L"model");
    int a = 0, b = 0, c = 0;
    bvxsg::PrimitiveInfo prim;
    bvxsg::Face f;
    ASSERT_TRUE(r.setFacePos({1, 49, 98}));
    ASSERT_TRUE(r.read(a, b, c, prim, f));
    EXPECT_EQ((std::vector<int>{a, b, c, prim.first, prim.count, f.id}), (std::vector<int>{7, 8, 9, 12, 30, 4}));
    EXPECT_TRUE(f.planar);
    EXPECT_EQ(f.origin[2], 3.0f);
    EXPECT_EQ(f.normal[2], 1.0f);
    bvxsg::Edge e;
    ASSERT_TRUE(r.read(a, b, c, prim, e));
    EXPECT_EQ((std::vector<int>{a, b, c, prim.first, prim.count, e.kind, e.id}), (std::vector<int>{-1, 0, -1, 3, 2, 1, 5}));
    EXPECT_EQ(e.origin[1], 5.0f);
    EXPECT_EQ(e.extent, 2.5f);
    bvxsg::Curve cv;
    ASSERT_TRUE(r.read(a, b, c, prim, cv));
    EXPECT_EQ(prim.first, 6);
    bvxsg::MMaterial mm2;
    bvxsg::PLMaterial pl2;
    ASSERT_TRUE(r.read(mm2));
    ASSERT_TRUE(r.read(pl2));
    EXPECT_EQ(mm2.diffuse[1], 0.25f);
    EXPECT_EQ(mm2.shininess, 12.0f);
    EXPECT_TRUE(mm2.frontOffset);
    EXPECT_EQ(pl2.size, 3.0f);
    EXPECT_TRUE(pl2.polygonOffset);
    bvx::PartInfo p1, p2;
    ASSERT_TRUE(r.read(p1));
    ASSERT_TRUE(r.read(p2));
    EXPECT_TRUE(p1.keys.empty());
    EXPECT_EQ(p2.keys, (std::set<std::int32_t>{2, 5, 9}));
    EXPECT_EQ(p2.entries[bvx::PartInfo::VNT].count, 3);
    EXPECT_EQ(p2.entries[bvx::PartInfo::VNT].end, 136);
    EXPECT_FALSE(r.read(p1)) << "end of the file";

    bvxsg::Hierarchy fe;
    fe.resizeToFitKey(2, {});
    ASSERT_TRUE(r.readFaceEdges(fe));
    EXPECT_EQ(fe.getValue(0), (std::vector<int>{1, 3}));
    EXPECT_TRUE(fe.getValue(1).empty());
    EXPECT_EQ(fe.getValue(2), (std::vector<int>{5}));
}

TEST_F(FileDataCacheTest, StripsBecomeLineAndTriangleRecords)
{
    struct Case {
        bool triangles;
        std::vector<int> strip;
        int records;
        std::vector<std::int32_t> file;
    } cases[] = {
        {false, {4, 5, 6, 7}, 3, {4, 5, 5, 6, 6, 7}},
        {false, {4}, 0, {}},
        {false, {1, 1, 2, 2, 3}, 2, {1, 2, 2, 3}},
        {true, {1, 2, 3, 4}, 2, {1, 2, 3, 2, 4, 3}},
        {true, {1, 1, 2, 3}, 1, {1, 3, 2}},
        {true, {1, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        {
            bvx::FileDataWriter w(folder().c_str(), L"model");
            const int n = c.triangles ? w.writeTriIndices(1, int(c.strip.size()), c.strip)
                                      : w.writeLineIndices(1, int(c.strip.size()), c.strip);
            EXPECT_EQ(n, c.records);
            EXPECT_EQ(c.triangles ? w.writeTriIndices(9, int(c.strip.size()), c.strip)
                                  : w.writeLineIndices(9, int(c.strip.size()), c.strip), c.records)
                << "counted without a file";
        }
        std::string expected;
        for (std::int32_t v : c.file)
            expected += le32(v);
        EXPECT_EQ(bytes(c.triangles ? "trivn" : "plvn"), expected);
    }
}

TEST_F(FileDataCacheTest, PartRangesLeadTheReaderToItsVertices)
{
    bvx::PartInfo part;
    std::vector<float> expected;
    {
        bvx::FileDataWriter w(folder().c_str(), L"model");
        w.write(Tuple<float, 3>(9, 9, 9), Tuple<float, 3>(), Tuple<float, 4>());   // an earlier part
        w.setStartPos(part);
        for (int i = 0; i < 5; ++i) {
            const float f = float(i);
            w.write(Tuple<float, 3>(f, f + 1, f + 2), Tuple<float, 3>(0, 0, 1), Tuple<float, 4>(f, 0, 0, 1));
            for (float v : {f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, f, f + 1, f + 2})
                expected.push_back(v);
        }
        w.write(2, Tuple<int, 3>(0, 1, 2));
        w.write(2, Tuple<int, 3>(2, 3, 4));
        w.setEndPos(part);
        w.setCount(2, 5, 0, 2, part);
        w.setCount(0, 0, 0, 0, 0, part);
        w.write(part);
        EXPECT_EQ(w.getpos(2, bvx::FileDataManager::VERTICES), 240);
        EXPECT_EQ(w.getpos(7, bvx::FileDataManager::VERTICES), 0);
    }
    bvx::FileDataReader r(folder().c_str(), L"model");
    bvx::PartInfo back;
    ASSERT_TRUE(r.read(back));
    const bvx::Info& v = back.entries[bvx::PartInfo::VNC];
    EXPECT_EQ(v.count, 5);
    EXPECT_EQ(v.start, 40);
    EXPECT_EQ(v.end, 240);
    std::vector<float> floats(51, -7.0f);
    ASSERT_TRUE(r.readVertices(2, v, floats.data(), 50));
    EXPECT_EQ(std::vector<float>(floats.begin(), floats.begin() + 50), expected);
    EXPECT_EQ(floats[50], -7.0f) << "exactly 50 floats";
    EXPECT_FALSE(r.readVertices(2, v, floats.data(), 49)) << "more than the buffer holds";

    std::vector<int> tris(6);
    ASSERT_TRUE(r.readTriangles(2, back.entries[bvx::PartInfo::TRIVNC], tris.data(), tris.size(), 5));
    EXPECT_EQ(tris, (std::vector<int>{0, 1, 2, 2, 3, 4}));
    std::vector<int> again(6, -1);
    ASSERT_TRUE(r.readTriangles(2, back.entries[bvx::PartInfo::TRIVNC], again.data()));
    EXPECT_EQ(again, tris);
    EXPECT_FALSE(r.readTriangles(2, back.entries[bvx::PartInfo::TRIVNC], tris.data(), tris.size(), 4))
        << "index 4 names no vertex of a 4-vertex buffer";

    auto vi = std::make_shared<bvxsg::VertexInfo>();
    r.readVertices(3, v, vi);
    EXPECT_EQ(vi->type, bvxsg::VertexInfo::CONTENT_TNV);
    EXPECT_EQ(vi->count, 5);
}

TEST_F(FileDataCacheTest, DamagedCacheFailsCleanly)
{
    { bvx::FileDataWriter w(folder().c_str(), L"model"); }
    // Adjacency: a key outside the caller's table, a count far beyond the file, a cut member.
    const std::string adjacency[] = {le32(0) + le32(1) + le32(4) + le32(99) + le32(1) + le32(4),
                                     le32(0) + le32(0x7fffffff) + le32(1),
                                     le32(-5) + le32(1) + le32(1),
                                     le32(0) + le32(2) + le32(1) + "\x02\x00"};
    for (const std::string& data : adjacency) {
        overwrite("faceEdges", data);
        bvx::FileDataReader r(folder().c_str(), L"model");
        bvxsg::Hierarchy h;
        h.resizeToFitKey(1, {});
        EXPECT_FALSE(r.readFaceEdges(h));
        EXPECT_EQ(h.size(), 2);
        bvxsg::Hierarchy none;
        EXPECT_TRUE(r.readFaceEdges(none)) << "a table of size 0 reads nothing";
    }

    // Part records: a key count beyond the file, a negative one, a record cut short.
    const std::string parts[] = {le32(1000000), le32(-1), le32(0) + std::string(100, '\0')};
    for (const std::string& data : parts) {
        overwrite("parts", data);
        bvx::FileDataReader r(folder().c_str(), L"model");
        bvx::PartInfo p;
        EXPECT_FALSE(r.read(p));
    }

    // Ranges that do not fit the file, and records cut short.
    overwrite("vnc", std::string(40, '\0'));
    overwrite("faces", std::string(30, '\0'));
    overwrite("mmaterial", std::string(71, '\0'));
    bvx::FileDataReader r(folder().c_str(), L"model");
    std::vector<float> buf(100, 0.f);
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const bvx::Info bad[] = {{-1, 0, 40}, {2, 0, 40}, {1, 8, 48}, {1, -4, 36}, {1, 0, 20},
                             {1, 4, kMin}, {1, kMax, kMax}, {0x7fffffff, 0, kMax}};
    for (const bvx::Info& info : bad)
        EXPECT_FALSE(r.readVertices(2, info, buf.data(), buf.size())) << info.count << " " << info.start;
    EXPECT_TRUE(r.readVertices(2, {1, 0, 40}, buf.data(), buf.size()));
    EXPECT_FALSE(r.readVertices(4, {1, 0, 40}, buf.data(), buf.size()));
    int a = 1, b = 2, c = 3;
    bvxsg::PrimitiveInfo prim;
    bvxsg::Face face;
    face.id = 77;
    EXPECT_FALSE(r.read(a, b, c, prim, face));
    EXPECT_EQ(face.id, 0) << "the fields present were read";
    EXPECT_FALSE(face.planar) << "the rest stays";
    bvxsg::MMaterial m;
    EXPECT_FALSE(r.read(m));
    EXPECT_FALSE(r.setFacePos({0, 31, 31}));
}

TEST_F(FileDataCacheTest, CleanupDeletesTheCacheAndTheCounterFile)
{
    { bvx::FileDataWriter w(folder().c_str(), L"model"); }
    const fs::path counter = m_dir / "counter.bin";
    std::ofstream(counter) << "1";
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 23);

    bvx::SCFileDataCache noName;
    EXPECT_EQ(noName.type(), 16);
    noName.setCacheFile(folder().c_str(), nullptr);
    noName.setCounterFile(bvxsys::fromUtf8(counter.string()).c_str());
    noName.cleanup();
    EXPECT_FALSE(fs::exists(counter));
    EXPECT_STREQ(noName.getCounterFile(), L"");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 22);

    bvx::SCFileDataCache cache;
    cache.setCacheFile(folder().c_str(), L"model");
    cache.reader = std::make_shared<bvx::FileDataReader>(folder().c_str(), L"model");
    bvx::SCFileDataCache copy(cache);
    cache.cleanup();
    EXPECT_FALSE(cache.reader);
    EXPECT_TRUE(copy.reader) << "copies share the handles";
    EXPECT_TRUE(fs::is_empty(m_dir));
    EXPECT_STREQ(cache.getCacheName(), L"model");
}
