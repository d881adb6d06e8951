/*
 * Runs the package's record writers on small inputs and checks the result byte by byte, since the
 * layout is a format that readers depend on. Most tests capture the output through bytesOf, then
 * either compare it with a string put together by le32 and lef or walk it in order with a
 * SectionReader, whose every read moves it on. One test works the other way round: it makes files
 * and folders that cannot be written and expects the failure to be reported in the returned
 * section.
 */
#include "SectionFixtures.h"

#include "data/Mesh.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/Transform.h"
#include "math/MatrixUtils.h"
#include "plugins/packagewriter/core/GeometrySections.h"
#include "plugins/packagewriter/core/InfoSections.h"
#include "plugins/packagewriter/core/MeshSections.h"
#include "plugins/packagewriter/core/StructureSections.h"

#include <clocale>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace bvxpkgtest;
using bvxpkg::RecordStream;

TEST(RecordEncoding, SharedShapesHaveTheirExactBytes)
{
    // An offset table of records of 10, 14 and 10 bytes: positions 28, 38, 52; 62 bytes.
    const std::string table = bytesOf([](RecordStream& out) {
        const std::size_t sizes[] = {10, 14, 10};
        // The callback writes record i, and its position follows from the sizes before it: 4 bytes
        // of count and three positions of 8 make 28, then 28 + 10 = 38 and 38 + 14 = 52.
        bvxpkg::writeOffsetTable(out, 3, [&](int i) {
            out.bytes(std::string(sizes[i], char('a' + i)).data(), sizes[i]);
            return true;
        });
    });
    // Asserted rather than expected, because substr below throws when its start lies past the end.
    ASSERT_EQ(table.size(), 62u);
    SectionReader r(table);
    EXPECT_EQ(r.i32(), 3);
    EXPECT_EQ(r.i64(), 28);
    EXPECT_EQ(r.i64(), 38);
    EXPECT_EQ(r.i64(), 52);
    EXPECT_EQ(table.substr(28, 10), std::string(10, 'a'));
    EXPECT_EQ(table.substr(52), std::string(10, 'c'));

    // A flag table whose key 3 two rules name carries the second word; a key outside is skipped.
    const std::string flags = bytesOf([](RecordStream& out) {
        bvxpkg::FlagTable t(out, 5, 0x8000u);
        t.set(3, 0x800000u, "test");
        t.set(3, 0x80u, "test");
        t.set(9, 0x80u, "test");
    });
    // Key 3 holds 0x80 alone: the later word replaces the earlier one and is not combined with it.
    // The call for key 9 leaves the table at five entries.
    EXPECT_EQ(SectionReader(flags).flagTable(),
              std::vector<std::uint32_t>({0x8000, 0x8000, 0x8000, 0x80, 0x8000}));

    // Texts: a two-byte UTF-8 character, and an empty one.
    EXPECT_EQ(bytesOf([](RecordStream& out) { out.text(std::wstring(L"\u00e9")); }), le32(2) + "\xC3\xA9");
    EXPECT_EQ(bytesOf([](RecordStream& out) { out.text(std::wstring()); }), le32(0));

    // Empty shapes are their count alone.
    EXPECT_EQ(bytesOf([](RecordStream& out) { bvxpkg::writeOffsetTable(out, 0, [](int) { return true; }); }),
              le32(0));
    EXPECT_EQ(bytesOf([](RecordStream& out) { bvxpkg::writeListOfLists(out, bvxsg::Hierarchy()); }), le32(0));
}

TEST(RecordEncoding, TransformsAreSixtyEightByteRecords)
{
    bvxsg::Container<int, bvxsg::Transform> transforms;
    bvxsg::Transform set;
    set.matrix = bvxmath::MatrixUtils::createTranslation(bvxmath::Tuple<float, 3>(1, 2, 3));
    set.isSet = true;
    transforms.insert(set);
    transforms.insert(bvxsg::Transform());
    bvxsg::Container<int, int> nodeTransform;
    nodeTransform.insert(0);
    nodeTransform.insert(1);
    const std::string bytes =
        bytesOf([&](RecordStream& out) { bvxpkg::writeTransformRecords(out, transforms, nodeTransform); });
    // A record is 16 floats, 64 bytes, and a 4-byte word that tells whether the transform is set.
    ASSERT_EQ(bytes.size(), 4u + 2 * 68u);
    SectionReader r(bytes);
    EXPECT_EQ(r.i32(), 2);
    // The translation (1, 2, 3) sits in elements 12 to 14, so element 13 is its y.
    EXPECT_FLOAT_EQ(r.mat4()[13], 2.0f);
    // The word after the first matrix is 1; the one in the second record, 68 bytes on, is 0 for
    // the unset transform.
    EXPECT_EQ(bytes.substr(4 + 64, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(4 + 68 + 64, 4), std::string(4, '\0'));
}

TEST(RecordEncoding, PropertyIsPlainTextInTheCLocaleWhateverTheUserLocale)
{
    // A locale with a decimal comma, when the machine has one, must not change a byte.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    bvxsg::SCInfo info;
    info.units = bvxsg::SCInfo::UNIT_MILLIMETER;
    info.owner = 7;
    info.viewCode = 24;
    const bvxmath::Tuple<float, 16> identity = bvxmath::MatrixUtils::createIdentity();
    struct Case {
        const bvxsg::SCInfo* info;
        bool mobile2;
        std::vector<std::string> values;
    };
    const std::string home = "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
                             "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000";
    // Sixteen numbers of 8 characters and 15 commas: 128 + 15 = 143.
    ASSERT_EQ(home.size(), 143u);
    // Without an info the owner, native and unit values fall back to 0, -1 and 0; with one they
    // come from its owner, viewCode and units. The mobile2 switch goes with version 2.0.
    const std::vector<Case> cases = {
        {nullptr, false, {"1.0", "0", "Halvering Ltd", "-1", "0", home}},
        {&info, true, {"2.0", "7", "Halvering Ltd", "24", "3", home}},
    };
    for (const Case& c : cases) {
        const std::string bytes = bytesOf(
            [&](RecordStream& out) { bvxpkg::writePropertyRecords(out, c.info, identity, c.mobile2); });
        // The count of pairs, then the length and the letters of the first key, with no terminator
        // in between.
        EXPECT_EQ(bytes.substr(0, 4 + 4 + 11), le32(6) + le32(11) + "Fileversion");
        SectionReader r(bytes);
        ASSERT_EQ(r.i32(), 6);
        const char* keys[] = {"Fileversion", "owner", "company", "native", "unit", "home"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(r.text(), keys[i]);
            EXPECT_EQ(r.text(), c.values[static_cast<std::size_t>(i)]);
        }
        EXPECT_TRUE(r.atEnd());
    }
    // The locale belongs to the whole process, so it must not stay changed for later tests.
    if (comma)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(RecordEncoding, MeshRecordsInFloatAndQuantizedForm)
{
    bvxpkg::MeshColumn meshes;
    // A VN strip of 7 vertices along x from 0 to 6, normal (0, 0, -1).
    auto strip = std::make_shared<bvxsg::Mesh>();
    for (int i = 0; i < 7; ++i) {
        bvxsg::VN v;
        v.position = V3(static_cast<float>(i), 0, 0);
        v.normal = V3(0, 0, -1);
        strip->vertices.push_back(v);
    }
    meshes.insert(strip);
    const std::string plain =
        bytesOf([&](RecordStream& out) { bvxpkg::writeMeshRecords(out, meshes, nullptr); });
    // 12 bytes for the count and one position, 4 for the vertex count, 7 vertices of six floats,
    // and two more words of 4 bytes.
    ASSERT_EQ(plain.size(), 12u + 4 + 7 * 24 + 4 + 4);
    SectionReader r(plain);
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.i64(), 12);
    EXPECT_EQ(r.i32(), 7);

    const std::string quantized =
        bytesOf([&](RecordStream& out) { bvxpkg::writeQuantizedMeshRecords(out, meshes); });
    // After the 12 bytes of the table come the origin (12), the extent (4), m (4) and vertices of
    // 10 bytes in place of 24.
    ASSERT_EQ(quantized.size(), 12u + 12 + 4 + 4 + 7 * 10);
    const std::string q = quantized.substr(12);
    EXPECT_EQ(q.substr(0, 12), lef(0) + lef(0) + lef(0)); // origin, no marker
    // The strip only runs along x, so its diagonal is its length 6; m is three for each of the 7
    // vertices.
    EXPECT_EQ(q.substr(12, 8), lef(6) + le32(21));        // extent = the diagonal, m = 21
    const std::string last = q.substr(20 + 6 * 10, 10);   // the vertex at (6, 0, 0)
    // x = 6 is the full extent and becomes 65535, y and z are 0. The normal follows in signed
    // bytes, where -1 is -127 or 0x81, and a zero byte fills up to 10.
    EXPECT_EQ(last, std::string("\xFF\xFF\x00\x00\x00\x00\x00\x00\x81\x00", 10));
    // 3 / 6 of 65535 is 32767.5; the fraction is dropped, which leaves 0x7FFF, low byte first.
    const std::string middle = q.substr(20 + 3 * 10, 2); // (3, 0, 0): half way
    EXPECT_EQ(middle, std::string("\xFF\x7F", 2));

    // Texture coordinates in -0.5 .. 0.5: the marker, scale 0.5, +-32767.
    auto textured = std::make_shared<bvxsg::Mesh>();
    for (float u : {0.5f, -0.5f, 0.25f}) {
        bvxsg::VNT v;
        v.texCoord = bvxmath::Tuple<float, 2>(u, 0.0f);
        textured->textureVertices.push_back(v);
    }
    // An empty mesh and one whose positions coincide: extent 0, no division.
    auto empty = std::make_shared<bvxsg::Mesh>();
    auto point = std::make_shared<bvxsg::Mesh>();
    point->vertices.resize(3);
    bvxpkg::MeshColumn more;
    more.insert(textured);
    more.insert(empty);
    more.insert(point);
    const std::string t = bytesOf([&](RecordStream& out) { bvxpkg::writeQuantizedMeshRecords(out, more); });
    SectionReader tr(t);
    const auto records = tr.offsetRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].substr(0, 2), "\xBA\xDD");
    // The scale stands after the marker (2), the origin (12) and the extent (4), which makes a
    // header of 24 bytes behind the marker.
    EXPECT_EQ(records[0].substr(2 + 12 + 4, 4), lef(0.5f));
    // A textured vertex has 14 bytes, with u at offset 10. 0.5 / 0.5 gives 32767 or 0x7FFF; the
    // next vertex has -32767, which is 0x8001.
    EXPECT_EQ(records[0].substr(2 + 24 + 10, 2), std::string("\xFF\x7F", 2));      // u = 0.5
    EXPECT_EQ(records[0].substr(2 + 24 + 14 + 10, 2), std::string("\x01\x80", 2)); // u = -0.5
    EXPECT_EQ(records[1], lef(0) + lef(0) + lef(0) + lef(0) + le32(0));            // 20 bytes
    ASSERT_EQ(records[2].size(), 20u + 3 * 10);
    // Coinciding points sit on the origin, so their quantized positions are zero.
    EXPECT_EQ(records[2].substr(20, 6), std::string(6, '\0'));
}

TEST(RecordEncoding, NodeAttributesAsStoredWhenTheNumberingsCoincide)
{
    bvxsg::SCAttributes attributes;
    // Node 2 owns attributes 0 and 1, nodes 0 and 1 own none.
    attributes.owners.addChild(2, 0);
    attributes.owners.addChild(2, 1);
    bvxpkg::ExportNodeMap map;
    map.exportToSource = {0, 1, 2};
    map.sourceToExport = {{0}, {1}, {2}};
    const bvxpkg::PackageNodes nodes(map, 3);
    // The expected bytes hold only for equal numberings, so this condition is checked first.
    ASSERT_TRUE(nodes.coincide);
    const std::string bytes =
        bytesOf([&](RecordStream& out) { bvxpkg::writeNodeAttributeRecords(out, attributes, nodes); });
    // The node count, then for each node the length of its list and the list: 0, 0, and 2 with 0
    // and 1.
    EXPECT_EQ(bytes, le32(3) + le32(0) + le32(0) + le32(2) + le32(0) + le32(1));
}

TEST(RecordEncoding, AFailedWriteFailsTheSection)
{
    // 64 blocks of 4096 bytes are 256 KiB, more than stdio usually buffers, so the failure comes
    // up while the section is still being written.
    const auto bigSection = [](RecordStream& out) {
        const std::string block(4096, 'x');
        for (int i = 0; i < 64; ++i)
            out.bytes(block.data(), block.size());
    };
    {
        SCOPED_TRACE("a full disk");
        // Linux lets this device be opened but fails writes to it for lack of space.
        bvxpkg::SectionFile file(std::fopen("/dev/full", "wb"), L"/dev/full");
        bigSection(file.out());
        EXPECT_FALSE(file.finish().ok);
    }
    {
        SCOPED_TRACE("a stream that stops taking bytes");
        static char buffer[64];
        bvxpkg::SectionFile file(fmemopen(buffer, sizeof buffer, "wb"), L"memory");
        bigSection(file.out());
        // The stream already knows of the failure before finish, and finish must not lose it.
        EXPECT_FALSE(file.out().ok());
        EXPECT_FALSE(file.finish().ok);
    }
    {
        SCOPED_TRACE("a folder that does not exist, and a file where the folder should be");
        EXPECT_FALSE(bvxpkg::writeMeshTypes(L"/nonexistent/folder", 3, nullptr).ok);
        const std::wstring folder = scratchFolder("notafolder");
        // Creates an empty file, whose path is then passed as the folder, so nothing can be opened
        // beneath it.
        std::fclose(std::fopen((bvxsys::toUtf8(folder) + "/file").c_str(), "wb"));
        EXPECT_FALSE(bvxpkg::writeMeshTypes(folder + L"/file", 3, nullptr).ok);
    }
    {
        SCOPED_TRACE("a read-only folder");
        const std::wstring folder = scratchFolder("readonly");
        ASSERT_EQ(chmod(bvxsys::toUtf8(folder).c_str(), 0500), 0);
        // Rights that ignore folder modes (root) can write there all the same.
        if (access(bvxsys::toUtf8(folder).c_str(), W_OK) != 0) {
            const bvxpkg::Section s =
                bvxpkg::writeProperty(folder, nullptr, bvxmath::MatrixUtils::createIdentity(), false);
            EXPECT_FALSE(s.ok);
            // A failed section still names the path it was meant for.
            EXPECT_EQ(s.path, folder + L"/property");
        }
        // The folder outlives the test, so it gets its write permission back for the next run to
        // clear it.
        chmod(bvxsys::toUtf8(folder).c_str(), 0700);
    }
}

TEST(RecordEncoding, BomRowsCarryTheirNamesAndNodes)
{
    bvxpkg::ExportNodeMap identity;
    identity.exportToSource = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k < 10; ++k)
        identity.sourceToExport.push_back({k});
    // Source 9 is exported twice (under two parents), 4 not at all.
    bvxpkg::ExportNodeMap moved;
    // The two directions have to agree: positions 1 and 3 hold source 9, so entry 9 lists {1, 3}.
    moved.exportToSource = {0, 9, 2, 9};
    moved.sourceToExport = {{0}, {}, {2}, {}, {}, {}, {}, {}, {}, {1, 3}};
    const std::vector<std::wstring> names = {L"Bolt", L"Plate", L""};
    // Row i belongs to name i; the last pair has neither a name nor nodes.
    const std::vector<std::vector<int>> rows = {{4, 9}, {2}, {}};
    const std::string same = bytesOf([&](RecordStream& out) {
        bvxpkg::writeBomRecords(out, names, rows, bvxpkg::PackageNodes(identity, 10));
    });
    EXPECT_EQ(same,
              le32(3) + le32(4) + "Bolt" + le32(2) + le32(4) + le32(9) + le32(5) + "Plate" + le32(1) +
                  le32(2) + le32(0) + le32(0));
    const std::string mapped = bytesOf([&](RecordStream& out) {
        bvxpkg::writeBomRecords(out, names, rows, bvxpkg::PackageNodes(moved, 10));
    });
    // In the first row, source 4 contributes nothing and 9 contributes 1 and 3. The count is 2
    // again only by coincidence: it has to be that of the exported nodes, not of the source row.
    EXPECT_EQ(mapped,
              le32(3) + le32(4) + "Bolt" + le32(2) + le32(1) + le32(3) + le32(5) + "Plate" + le32(1) +
                  le32(2) + le32(0) + le32(0));
}
