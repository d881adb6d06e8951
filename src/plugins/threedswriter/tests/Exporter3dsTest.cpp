// The 3DS exporter: the chunk tree with every length checked, names, materials, split and merge
// of objects, the keyframer tags, and the failure and cancel paths.
#include "Exporter3ds.h"
#include "Names.h"
#include "SceneWriter.h"

#include "plugins/meshformats/testing/ChunkWalker.h"
#include "plugins/meshformats/testing/MeshTestSupport.h"

#include "data/Materials.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Texture.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"

#include "framework/exp/ExportFailure.h"
#include "testsupport/WriteFailure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
using meshtest::Chunk3ds;
namespace fs = std::filesystem;

// Only joins strings. A test saves to outPath() and reads from a second call, so the same name
// must give the same path throughout a test.
std::string outPath(const std::string& name = "out.3ds")
{
    return meshtest::tempDir() + "/" + name;
}

// Passes on the result of save unchanged: the tests below expect 0 for a written file, -1 for a
// failure and 1 for a cancelled export.
int exportTo(const std::string& path, const bvxtest::TestDocument& doc, bvx::IStatusManager* status = nullptr)
{
    bvx3ds::exporter3ds exporter;
    // Widens byte by byte without decoding, which is right for ASCII paths only.
    const std::wstring wide(path.begin(), path.end());
    return exporter.save(wide.c_str(), meshtest::toDocument(doc), nullptr, status);
}

// The file's single main chunk, with every length checked.
Chunk3ds walkFile(const std::string& path)
{
    const std::string bytes = meshtest::readFile(path);
    meshtest::ChunkWalker walker;
    const std::vector<Chunk3ds> top = walker.walk(bytes);
    // The message after << is evaluated only when the check fails, so front() is not reached on an
    // empty error list.
    EXPECT_TRUE(walker.errors().empty()) << walker.errors().front();
    EXPECT_EQ(top.size(), 1u);
    // The ASSERT macros cannot be used in a function that returns a value, and EXPECT goes on
    // after a failure. This return keeps top[0] from being read when nothing was parsed.
    if (top.empty())
        return Chunk3ds();
    EXPECT_EQ(top[0].id, 0x4D4D);
    // A chunk's length counts its own header, so the main chunk must be exactly as long as the
    // file. Bytes after it would fail here.
    EXPECT_EQ(top[0].length, bytes.size());
    return top[0];
}

// The parent id of a node tag (after the name and two zero words of 0xB010).
std::uint16_t parentOf(const Chunk3ds& tag)
{
    const Chunk3ds* header = tag.find(0xB010);
    // Skips the name, its closing zero byte and two 16-bit words. For "Box" that is 3 + 1 + 4, so
    // the parent is read at offset 8.
    return header->u16(header->text().size() + 1 + 4);
}

// Returns the coordinates as one flat list, so vertex n starts at index 3 * n: [0] is the x of the
// first vertex and [3] the x of the second.
std::vector<float> positionsOf(const Chunk3ds& object)
{
    // The vertex list is a 16-bit count followed by three floats per vertex, hence float i at byte
    // 2 + 4 * i.
    const Chunk3ds* list = object.find(0x4100)->find(0x4110);
    std::vector<float> out;
    for (std::uint16_t i = 0; i < list->u16(0) * 3; ++i)
        out.push_back(list->f32(2 + 4 * i));
    return out;
}

TEST(Exporter3ds, EmptySceneIsWellFormed)
{
    DocumentBuilder b(GeometryForm::Buffers);
    b.addNode(L"Root");
    ASSERT_EQ(exportTo(outPath(), b.build()), 0);
    const Chunk3ds main = walkFile(outPath());
    ASSERT_EQ(main.children.size(), 2u);
    EXPECT_EQ(main.children[0].id, 0x3D3D);
    // Six bytes are the bare header, a 2-byte id and a 4-byte length: the editor section is
    // written even when it has no content.
    EXPECT_EQ(main.children[0].length, 6u);
    const Chunk3ds& keyframer = main.children[1];
    EXPECT_EQ(keyframer.id, 0xB000);
    ASSERT_EQ(keyframer.children.size(), 3u);
    EXPECT_EQ(keyframer.children[0].id, 0xB008);
    // The 6-byte header and 8 bytes of content.
    EXPECT_EQ(keyframer.children[0].length, 14u);
    EXPECT_EQ(keyframer.children[1].id, 0xB009);
    EXPECT_EQ(keyframer.children[2].id, 0xB002);   // the root, a group node
}

TEST(Exporter3ds, ObjectsMaterialsAndTags)
{
    const std::string images = meshtest::tempDir() + "/img";
    fs::create_directories(images);
    // Eight bytes, the PNG signature with no image data. That is enough here, because the test
    // only looks for the copied file and its name in the material.
    meshtest::writeFile(images + "/wood.png", std::string("\x89PNG\r\n\x1a\n", 8));
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int a = b.addNode(L"Box", root);
    // Has the name of its sibling on purpose, so that one of the two objects must be renamed.
    const int c = b.addNode(L"Box", root);
    b.setTranslation(c, 2, 0, 0);
    const int red = b.addMaterial(1, 0, 0, 0.25f);
    const int wood = b.addTexture(std::wstring(images.begin(), images.end()) + L"/wood.png");
    const int m1 = b.addTriangles(a, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, red);
    b.addTriangles(a, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, -1, red);   // same material: merged
    b.addTriangles(c, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, red);
    bvxtest::TestDocument doc = b.build();
    // Relies on mesh keys being handed out one after another: m1 and m1 + 1 belong to a, m1 + 2 to
    // c. Another addTriangles call placed before c's would make this texture land on the wrong
    // mesh.
    doc.res->meshTexture.insert(m1 + 2, wood, -1);   // c's mesh: the red material with a texture
    // One unit of the geometry becomes 1000 in the file. The corner at x = 1 is expected at 1000,
    // and the origin corner of c, moved by 2, at 2000.
    doc.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    // A folder apart from the images, so that finding wood.png in it proves that the export copied
    // the file.
    const std::string out = meshtest::tempDir() + "/o";
    fs::create_directories(out);
    ASSERT_EQ(exportTo(out + "/m.3ds", doc), 0);
    const Chunk3ds main = walkFile(out + "/m.3ds");
    const Chunk3ds& editor = main.children[0];

    const std::vector<const Chunk3ds*> materials = editor.all(0xAFFF);
    // Three meshes give two entries: those of a share one, and the same material with a texture
    // needs its own, since the map is part of the entry.
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->find(0xA000)->text(), "MatM0");
    EXPECT_EQ(materials[0]->children.size(), 6u);   // name, three colours, two percentages
    // The stored value is a transparency in percent, the reverse of alpha: (1 - 0.25) * 100 = 75.
    EXPECT_EQ(materials[0]->find(0xA050)->children[0].u16(0), 75);   // alpha 0.25
    EXPECT_FLOAT_EQ(materials[0]->find(0xA020)->children[0].f32(0), 1.0f);
    EXPECT_EQ(materials[1]->find(0xA000)->text(), "MatM0T0");
    ASSERT_EQ(materials[1]->children.size(), 7u);   // and the texture map
    EXPECT_EQ(materials[1]->find(0xA200)->find(0xA300)->text(), "wood.png");
    EXPECT_TRUE(fs::exists(out + "/wood.png"));

    const std::vector<const Chunk3ds*> objects = editor.all(0x4000);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->text(), "Box");
    EXPECT_EQ(objects[1]->text(), "Box_1");
    const Chunk3ds* faces = objects[0]->find(0x4100)->find(0x4120);
    EXPECT_EQ(faces->u16(0), 2);   // both meshes of the node in one object
    ASSERT_EQ(faces->children.size(), 1u);   // one group with both face ranges
    EXPECT_EQ(faces->children[0].text(), "MatM0");
    // In millimetres, and the second place moved by its transform.
    EXPECT_FLOAT_EQ(positionsOf(*objects[0])[3], 1000.0f);
    EXPECT_FLOAT_EQ(positionsOf(*objects[1])[0], 2000.0f);

    const std::vector<const Chunk3ds*> tags = main.children[1].all(0xB002);
    // Tags come parent first, in the order Root, Box, Box_1. A parent id is the position of the
    // parent's tag in this list, counted from 0.
    ASSERT_EQ(tags.size(), 3u);
    // A node without triangles of its own has no object to refer to. Its tag carries this fixed
    // name, keeps the real one in 0xB011 and has no bounding box (0xB014).
    EXPECT_EQ(tags[0]->find(0xB010)->text(), "$$$DUMMY");
    EXPECT_EQ(tags[0]->find(0xB011)->text(), "Root");
    EXPECT_EQ(tags[0]->find(0xB014), nullptr);
    EXPECT_EQ(tags[1]->find(0xB010)->text(), "Box");
    EXPECT_EQ(parentOf(*tags[1]), 0);   // parent: the root's tag
    // 0xFFFF marks a tag without a parent.
    EXPECT_EQ(parentOf(*tags[0]), 0xFFFF);
    EXPECT_NE(tags[1]->find(0xB014), nullptr);
    EXPECT_EQ(tags[2]->find(0xB030)->u16(0), 2);
    // Track order inside a tag: position, scale, rotation.
    std::vector<std::uint16_t> ids;
    for (const Chunk3ds& t : tags[1]->children)
        ids.push_back(t.id);
    // Compares the whole list, so an added, missing or moved chunk fails too.
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0xB030, 0xB010, 0xB020, 0xB022, 0xB021, 0xB014}));
}

TEST(Exporter3ds, LargeNodesAreSplit)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Name", root);
    // Has no geometry. It is there to show where a child is attached once its parent has been
    // split.
    b.addNode(L"Child", part);
    // The corners of triangle t are (t, 0, 0), (t, 1, 0) and (t, 2, 0), which lie on one line. The
    // face counts below hold only if triangles without area are kept.
    std::vector<P3> points;
    for (int t = 0; t < 30000; ++t)
        for (int k = 0; k < 3; ++k)
            points.push_back(P3(static_cast<float>(t), static_cast<float>(k), 0));
    b.addTriangles(part, points);
    ASSERT_EQ(exportTo(outPath(), b.build()), 0);
    const Chunk3ds main = walkFile(outPath());
    const std::vector<const Chunk3ds*> objects = main.children[0].all(0x4000);
    ASSERT_EQ(objects.size(), 2u);
    // Both pieces are numbered, because the plain name goes to the group tag that holds them
    // together.
    EXPECT_EQ(objects[0]->text(), "Name_1");
    EXPECT_EQ(objects[1]->text(), "Name_2");
    // The 30000 triangles need 90000 indices, and a piece holds at most 65535, which is 65535 / 3
    // = 21845 triangles. The second piece takes the other 30000 - 21845 = 8155.
    EXPECT_EQ(objects[0]->find(0x4100)->find(0x4120)->u16(0), 21845);
    EXPECT_EQ(objects[1]->find(0x4100)->find(0x4120)->u16(0), 8155);
    const std::vector<const Chunk3ds*> tags = main.children[1].all(0xB002);
    ASSERT_EQ(tags.size(), 5u); // Root, Name (group), Name_1, Name_2, Child
    EXPECT_EQ(tags[1]->find(0xB011)->text(), "Name");
    EXPECT_EQ(parentOf(*tags[2]), 1);   // pieces under the group tag
    EXPECT_EQ(parentOf(*tags[3]), 1);
    EXPECT_EQ(parentOf(*tags[4]), 3);   // the child under the last piece
}

TEST(Exporter3ds, RecordMeshes)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    bvxtest::TestDocument doc = b.build();
    // Strips of 6 entries (one triangle) and 4 entries (no triangle).
    doc.topo->nodeMeshes.addChild(root, doc.scene->meshes.insert(meshtest::recordStrip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})));
    // This mesh must leave no trace: the checks below expect one object with three vertices, so
    // the point (5, 5, 5) may not appear as a vertex either.
    doc.topo->nodeMeshes.addChild(root, doc.scene->meshes.insert(meshtest::recordStrip({{5, 5, 5}})));
    ASSERT_EQ(exportTo(outPath(), doc), 0);
    const Chunk3ds main = walkFile(outPath());
    const std::vector<const Chunk3ds*> objects = main.children[0].all(0x4000);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->find(0x4100)->find(0x4110)->u16(0), 3);
    EXPECT_EQ(objects[0]->find(0x4100)->find(0x4120)->u16(0), 1);
    // Faces without a material still form a group, one with an empty name.
    EXPECT_EQ(objects[0]->find(0x4100)->find(0x4120)->children[0].text(), "");   // no material
}

TEST(Exporter3ds, InstancesAreWrittenAtEachPlace)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int left = b.addNode(L"Left", root);
    const int right = b.addNode(L"Right", root);
    b.setTranslation(right, 5, 0, 0);
    const int part = b.addNode(L"Part", left);
    // Gives the part a second parent, so one node with one mesh stands at two places. It has to go
    // into the builder's tables before build() is called.
    b.doc().topo->nodeTree.addChild(right, part);
    b.addTriangles(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_EQ(exportTo(outPath(), b.build()), 0);
    const Chunk3ds main = walkFile(outPath());
    const std::vector<const Chunk3ds*> objects = main.children[0].all(0x4000);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->text(), "Part");
    EXPECT_EQ(objects[1]->text(), "Part_1");
    // The mesh itself starts at x = 0. The 5 comes from Right's translation, and as no unit is set
    // here it arrives unscaled.
    EXPECT_FLOAT_EQ(positionsOf(*objects[1])[0], 5.0f);
    const std::vector<const Chunk3ds*> tags = main.children[1].all(0xB002);
    ASSERT_EQ(tags.size(), 5u); // Root, Left, Part, Right, Part_1
    EXPECT_EQ(tags[4]->find(0xB010)->text(), "Part_1");
    // The second place hangs under tag 3, Right, and not under Left, where the part was first
    // added.
    EXPECT_EQ(parentOf(*tags[4]), 3);
}

TEST(Exporter3ds, UniqueNames)
{
    // In order: a repeat is numbered after a separator, so it cannot read as another name.
    const std::pair<const wchar_t*, const wchar_t*> given[] = {
        {L"Box", L"Box"},
        {L"Box", L"Box_1"},
        {L"Box1", L"Box1"},
        {L"Box_1", L"Box_1_1"}, // a real name that a repeat took first
        {L"Box", L"Box_2"},
        {L"Cylinder_Part", L"Cylinder_P"},
        {L"Cylinder_Pin", L"Cylinder_1"}, // the same first 10 characters
        {L"\u30CE\u30FC\u30C9", L"Node"},
        {L"\u30CE\u30FC\u30C9", L"Node_1"},
    };
    // One registry serves all rows, since a result depends on the names given out before it;
    // reordering the rows changes what is expected. The argument is the name used when nothing of
    // the given one can be kept, as in the last two rows. Names hold at most 10 characters with
    // the number included, so Cylinder_Pin is first cut to Cylinder_P, which is taken, and then to
    // Cylinder to make room for _1.
    bvx3ds::NameRegistry names(L"Node");
    for (const auto& [name, expected] : given)
        EXPECT_EQ(names.makeUniqueName(name), expected) << bvxsys::toUtf8(name);
}

// An assembly of twelve parts named Part 1 ... Part 12 in which Part 1 stands three times: the
// file's object and keyframer names, read back from its chunks, keep every part's own name, are
// unique, and number the further places of Part 1 apart from the other parts' names.
TEST(Exporter3ds, RepeatedNamesDoNotTakeOtherNames)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Assembly");
    std::vector<int> parts;
    // Twelve parts, because a number put straight after "Part 1" would read as "Part 11" or "Part
    // 12", which are real names here.
    for (int i = 1; i <= 12; ++i) {
        parts.push_back(b.addNode(L"Part " + std::to_wstring(i), root));
        b.addTriangles(parts.back(), {{0, 0, float(i)}, {1, 0, float(i)}, {0, 1, float(i)}});
    }
    // The same child is added twice more under the same parent, after all the others, so its
    // further places come last in the file.
    b.doc().topo->nodeTree.addChild(root, parts[0]);
    b.doc().topo->nodeTree.addChild(root, parts[0]);
    ASSERT_EQ(exportTo(outPath(), b.build()), 0);
    const Chunk3ds main = walkFile(outPath());
    std::vector<std::string> objects, tags;
    for (const Chunk3ds* o : main.children[0].all(0x4000))
        objects.push_back(o->text());
    for (const Chunk3ds* t : main.children[1].all(0xB002)) {
        // A group's tag carries its name in the instance-name chunk.
        const std::string name = t->find(0xB010)->text();
        tags.push_back(name == "$$$DUMMY" ? t->find(0xB011)->text() : name);
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i)
        expected.push_back("Part " + std::to_string(i));
    expected.push_back("Part 1_1");
    expected.push_back("Part 1_2");
    EXPECT_EQ(objects, expected);
    // The tags follow the order of the objects, with one more in front for the root, which has no
    // geometry.
    expected.insert(expected.begin(), "Assembly");
    EXPECT_EQ(tags, expected);
}

TEST(Exporter3ds, NonFiniteTrianglesAreLeftOutAndCounted)
{
    for (const GeometryForm form : {GeometryForm::Buffers, GeometryForm::Records}) {
        SCOPED_TRACE(form == GeometryForm::Buffers ? "buffers" : "records");
        meshtest::RecordingStatus status;
        // Leaving triangles out is no failure: the save still returns 0, and the loss is told
        // through the status text checked below.
        ASSERT_EQ(exportTo(outPath(), meshtest::nonFiniteDoc(form), &status), 0);
        const Chunk3ds file = walkFile(outPath());
        const Chunk3ds* object = file.find(0x3D3D)->find(0x4000);
        ASSERT_NE(object, nullptr);
        const Chunk3ds* faces = object->find(0x4100)->find(0x4120);
        ASSERT_NE(faces, nullptr);
        EXPECT_EQ(faces->u16(0), 1);
        const std::vector<float> positions = positionsOf(*object);
        // Nine floats are the three corners of the one remaining triangle, so vertices used only
        // by left-out triangles are not written.
        EXPECT_EQ(positions.size(), 9u);
        for (float v : positions)
            EXPECT_TRUE(std::isfinite(v));
        // Compares the full list of messages, so the notice must come once and alone.
        EXPECT_EQ(status.texts, std::vector<std::wstring>{meshtest::nonFiniteStatus()});
    }
}

TEST(Exporter3ds, AFailedSaveChangesNoByteAndSaysWhy)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    // The positions alone take 40 * 3 * 12 = 1440 bytes, well over the limit of 500 set below, so
    // the write is sure to run into it.
    for (int i = 0; i < 40; ++i)
        b.addTriangles(b.addNode(L"A", root), {{0, 0, float(i)}, {1, 0, float(i)}, {0, 1, float(i)}});
    const bvxtest::TestDocument doc = b.build();
    const fs::path dir = fs::path(meshtest::tempDir()) / "failing";
    fs::create_directories(dir);
    meshtest::writeFile((dir / "x.3ds").string(), "old");
    // Taken of the whole folder and not just of x.3ds, so that a file left beside the target
    // counts as a change too.
    const auto before = bvxtest::folderSnapshot(dir);
    {
        // Cleared first, so that a reason found after the save can only come from that save.
        bvxexp::clearExportFailure();
        // The limit object ends with this block, before the folder is read again.
        bvxtest::FileSizeLimit limit(500);
        EXPECT_EQ(exportTo((dir / "x.3ds").string(), doc), -1);
    }
    EXPECT_FALSE(bvxexp::exportFailure().empty());
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
    // The outcome comes back as a number, 0 when the save failed with exactly this reason, and is
    // checked outside. The save stands left of && because the reason can be read only after it has
    // run.
    const int denied = bvxtest::withoutWriteRights([&] {
        bvxexp::clearExportFailure();
        return exportTo((dir / "x.3ds").string(), doc) == -1 &&
                       bvxexp::exportFailure() == L"no permission to write there"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
}

TEST(Exporter3ds, FailureAndCancel)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addTriangles(b.addNode(L"A", root), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    bvxtest::TestDocument doc = b.build();
    meshtest::RecordingStatus status;
    // The folder does not exist. The export does not create it, but fails and says so through the
    // status.
    EXPECT_EQ(exportTo(meshtest::tempDir() + "/none/x.3ds", doc, &status), -1);
    EXPECT_FALSE(status.texts.empty());

    meshtest::writeFile(outPath(), "old");
    meshtest::RecordingStatus cancel(2);
    // A cancelled export has its own result, 1, apart from the -1 of a failure, and leaves the
    // earlier file as it was.
    EXPECT_EQ(exportTo(outPath(), doc, &cancel), 1);
    EXPECT_EQ(meshtest::readFile(outPath()), "old");

    // A target that cannot be replaced (a folder): the texture copies made go again.
    const std::string images = meshtest::tempDir() + "/images";
    fs::create_directories(images);
    meshtest::writeFile(images + "/wood.png", "\x89PNG\r\n\x1a\nwood");
    DocumentBuilder tb(GeometryForm::Buffers);
    const int mesh = tb.addTriangles(tb.addNode(L"Root"), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, tb.addMaterial(1, 0, 0));
    const int texture = tb.addTexture(std::wstring(images.begin(), images.end()) + L"/wood.png");
    bvxtest::TestDocument textured = tb.build();
    textured.res->meshTexture.insert(mesh, texture, -1);
    const std::string out = meshtest::tempDir() + "/blocked";
    // Puts a folder where the file should go.
    fs::create_directories(out + "/x.3ds");
    EXPECT_EQ(exportTo(out + "/x.3ds", textured), -1);
    EXPECT_FALSE(fs::exists(out + "/wood.png"));
    // Removes only an empty folder and throws otherwise, so this also shows that the failed save
    // left nothing inside it.
    fs::remove(out + "/x.3ds");
    EXPECT_EQ(exportTo(out + "/x.3ds", textured), 0);   // the copy is made once the file can be
    EXPECT_TRUE(fs::exists(out + "/wood.png"));

    // Both kinds of geometry, or none: nothing is written.
    doc.set(std::make_shared<bvxsg::SCScene>());
    // Uses a name of its own, because out.3ds already exists from the cancel check and would spoil
    // the test for a missing file.
    EXPECT_EQ(exportTo(outPath("both.3ds"), doc), -1);
    EXPECT_FALSE(fs::exists(outPath("both.3ds")));

    bvx3ds::exporter3ds exporter;
    // Judged by the name alone: letter case does not matter, and only the last extension counts,
    // so a .3ds followed by .bak is refused.
    EXPECT_TRUE(exporter.canExport(L"/m/model.3DS"));
    EXPECT_FALSE(exporter.canExport(L"/m/model.3ds.bak"));
}

} // namespace
