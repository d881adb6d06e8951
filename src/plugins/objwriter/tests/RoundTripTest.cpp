// OBJ files written by the exporter and read back by the built-in reader and by assimp, and
// damaged OBJ files that the built-in reader reads in part without harm.
#include "OBJWriter.h"
#include "plugins/meshformats/ObjDocument.h"

#include "plugins/meshformats/testing/MeshTestSupport.h"
#include "plugins/meshformats/testing/Models.h"
#include "plugins/meshformats/testing/ReaderFixture.h"

#include "data/Materials.h"
#include "data/Mesh.h"
#include "data/RuntimeRecords.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/DataTools.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#ifdef BVX_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

namespace {

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;

// Saves the wheel-and-axle model as model.obj in the test directory and returns its path; three
// tests start from this file. The save status is checked with EXPECT because gtest's ASSERT macros
// can only be used in functions returning void, so after a failed save the path is still returned
// and the caller goes on to read it.
std::string writeModel()
{
    const std::string path = meshtest::tempDir() + "/model.obj";
    bvxobj::OBJWriter writer;
    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(writer.save(wide.c_str(), meshtest::toDocument(meshtest::wheelAndAxle()), nullptr, nullptr), 0);
    return path;
}

TEST(RoundTripObj, BuiltInReaderReadsTheWrittenFile)
{
    auto r = meshtest::readWith<bvxmesh::ObjDocument>(writeModel());
    // The file's root and one node per group line (the document's root is the file itself).
    ASSERT_EQ(r.topo->nodes.size(), 3);
    // Node 0 is the file root, so node 1 is the first group. The trailing space belongs to the
    // expected name: the comparison is exact.
    EXPECT_STREQ(r.topo->nodes.getValue(1).name(), L"Wheel ");
    int redFaces = 0;
    // The colour is reached through the topology, from node to face to the face's material index
    // to the scene's material. A single red face is enough to pass.
    for (int f : r.topo->nodeFaces.getValue(1))
        redFaces += r.scene->meshMaterials.getValue(r.topo->faceMaterial.getValue(f)).diffuse[0] == 1.0f;
    EXPECT_GT(redFaces, 0);
}

#ifdef BVX_HAVE_ASSIMP
TEST(RoundTripObj, AssimpReadsTheWrittenFile)
{
    Assimp::Importer importer;
    // Flags of 0 ask assimp for no post-processing, so it neither triangulates nor joins vertices,
    // and the counts below reflect the file as it was parsed.
    const aiScene* scene = importer.ReadFile(writeModel(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    unsigned faces = 0, vertices = 0;
    bool red = false;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        faces += scene->mMeshes[i]->mNumFaces;
        aiColor4D colour;
        if (scene->mMaterials[scene->mMeshes[i]->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS)
            red = red || (colour.r == 1.0f && colour.g == 0.0f);
        vertices += scene->mMeshes[i]->mNumVertices;
    }
    EXPECT_EQ(faces, 3u);
    EXPECT_TRUE(red);
}

// A part a tenth of a unit across, finely tessellated, and a hidden part: assimp reads back
// every triangle with its area and no triangle that welding flattened, the source's vertex box to float
// precision, the part's colour and no hidden part.
TEST(RoundTripObj, SmallPartsKeepTheirTrianglesColoursAndNames)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int gear = b.addNode(L"Driven gear", root);
    std::vector<P3> corners;
    const int n = 100;
    // With n = 100 the step is 0.001, and the loops make 100 x 100 = 10000 separate triangles, one
    // per grid cell.
    const float step = 0.1f / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // All three corners of a triangle share one z, which cycles through 0, 0.001 and 0.002
            // with i. Each triangle therefore has legs of exactly one step, and the greatest z in
            // the part is 0.002.
            const float x = 0.0123f + i * step, y = -0.0456f + j * step, z = 0.001f * float(i % 3);
            corners.insert(corners.end(), {P3(x, y, z), P3(x + step, y, z), P3(x, y + step, z)});
        }
    // Slivers whose two near corners weld into one vertex: no triangle is left of them.
    for (int i = 0; i < 10; ++i) {
        const float x = 0.0123f + i * step, y = -0.0456f;
        // The offset of 3e-9 is larger than the float spacing at these x values (at most about
        // 1.9e-9), so the two near corners are distinct in the source and only welding brings them
        // together. The slivers lie inside the grid's box and so do not affect the box checks.
        corners.insert(corners.end(), {P3(x, y, 0), P3(x + 3e-9f, y, 0), P3(x, y + step, 0.001f)});
    }
    b.addTriangles(gear, corners, -1, b.addMaterial(0, 1, 0));
    const int hidden = b.addNode(L"Hidden", root);
    // This triangle lies far outside the gear, so if it were exported it would upset the box
    // checks as well as the face count.
    b.addTriangles(hidden, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}});
    bvxtest::TestDocument doc = b.build();
    ASSERT_TRUE(doc.rt);
    // One flag per node in the order the nodes were added: root, gear, hidden part.
    doc.rt->visibility.nodeVisible = {true, true, false};
    (void)hidden;
    const std::string path = meshtest::tempDir() + "/small.obj";
    bvxobj::OBJWriter writer;
    ASSERT_EQ(writer.save(bvxsys::fromUtf8(path).c_str(), meshtest::toDocument(doc), nullptr, nullptr), 0);

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    unsigned faces = 0, flat = 0;
    // The box starts inverted, so the first vertex read replaces both ends.
    aiVector3D low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    bool green = false, red = false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // The next statement reads indices 0 to 2, so a face of any other size has to end the
            // test here.
            ASSERT_EQ(face.mNumIndices, 3u);
            const aiVector3D a = mesh.mVertices[face.mIndices[0]], e1 = mesh.mVertices[face.mIndices[1]] - a,
                             e2 = mesh.mVertices[face.mIndices[2]] - a;
            // The operator ^ is assimp's cross product, whose length is twice the triangle's area.
            // An intact triangle gives step * step, about 1e-6, and a collapsed one gives about 0;
            // the limit of half leaves room for rounding in the written coordinates.
            flat += (e1 ^ e2).Length() < 0.5f * step * step;
            ++faces;
        }
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], mesh.mVertices[v][k]);
                high[k] = std::max(high[k], mesh.mVertices[v][k]);
            }
        aiColor4D colour;
        // Meshes without faces are passed over, so their materials cannot count as a colour of the
        // part.
        if (mesh.mNumFaces &&
            scene->mMaterials[mesh.mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS) {
            green = green || (colour.g == 1.0f && colour.r == 0.0f);
            red = red || (colour.r == 1.0f && colour.g == 0.0f);
        }
    }
    // The source holds 10010 visible triangles, of which the 10 slivers must vanish. A kept sliver
    // or the hidden triangle would push the count above 10000.
    EXPECT_EQ(faces, unsigned(n * n)) << "the hidden part is left out";
    EXPECT_EQ(flat, 0u) << "triangles welded to nothing";
    EXPECT_FLOAT_EQ(low.x, 0.0123f);
    EXPECT_FLOAT_EQ(low.y, -0.0456f);
    // The last cell starts at 0.0123 + 99 * step and reaches one step further, to 0.1123.
    // EXPECT_FLOAT_EQ allows 4 units in the last place, which covers the different order of
    // additions.
    EXPECT_FLOAT_EQ(high.x, 0.0123f + n * step);
    EXPECT_FLOAT_EQ(high.z, 0.002f);
    EXPECT_TRUE(green);
    EXPECT_FALSE(red);
}
#endif

// One gear mesh (two strips) shared by two instances of their own colours (a red drive gear, a
// green driven gear), given to the nodes or, as a part read from a CAD file has them, to a face
// of each instance: each group carries the colour the view draws for it, named once.
TEST(RoundTripObj, SharedMeshesTakeTheColourTheViewDraws)
{
    for (const bool faceColours : {false, true})
        for (const GeometryForm form : {GeometryForm::Buffers, GeometryForm::Records}) {
            SCOPED_TRACE(std::string(form == GeometryForm::Buffers ? "buffers" : "records") +
                         (faceColours ? ", face colours" : ", node colours"));
            DocumentBuilder b(form);
            const int root = b.addNode(L"Root");
            const int drive = b.addNode(L"Drive gear", root);
            const int driven = b.addNode(L"Driven gear", root);
            const std::vector<std::vector<P3>> strips = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                                         {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}};
            std::vector<int> meshes;
            // In buffer form the strips go in through the builder, under the drive gear, before
            // build(). In record form they are inserted into the built scene further down and
            // linked to the drive gear there. Either way, meshes ends up holding the ids of both
            // strips.
            if (form == GeometryForm::Buffers)
                for (const auto& strip : strips)
                    meshes.push_back(b.addTriangleStrip(drive, strip));
            const int red = b.addMaterial(1, 0, 0), green = b.addMaterial(0, 1, 0);
            const int driveFace = faceColours ? b.addFace(drive) : -1;
            const int drivenFace = faceColours ? b.addFace(driven) : -1;
            if (faceColours) {
                b.setFaceMaterial(driveFace, red);
                b.setFaceMaterial(drivenFace, green);
            } else {
                b.setNodeMaterial(drive, red);
                b.setNodeMaterial(driven, green);
            }
            bvxtest::TestDocument doc = b.build();
            if (form == GeometryForm::Records)
                for (const auto& strip : strips) {
                    meshes.push_back(doc.scene->meshes.insert(meshtest::recordStrip(strip)));
                    doc.topo->nodeMeshes.addChild(drive, meshes.back());
                }
            // Only the driven gear is linked here, since the drive gear already has the strips.
            // Both instances refer to the same mesh ids, so the colour has to come from the node
            // or face and not from the mesh.
            for (int mesh : meshes) {
                doc.topo->nodeMeshes.addChild(driven, mesh);
                if (faceColours) {
                    doc.topo->faceMeshes.addChild(driveFace, mesh);
                    doc.topo->faceMeshes.addChild(drivenFace, mesh);
                }
            }
            // The view's rows, as the program makes them when it shows the model.
            if (doc.res)
                bvxsgutils::DataTools::populateRuntime(doc.res, doc.topo, doc.pmi, doc.rt, root, -1);
            else
                bvxsgutils::DataTools::populateRuntime(doc.scene, doc.topo, doc.pmi, doc.rt, root, -1);
            // Follows a node to its first row, then the row's key to a material index and its
            // diffuse colour. The loop returns on its first pass; a node without rows yields a
            // default tuple. It reads the runtime rows, so it is only meaningful after
            // populateRuntime.
            const auto drawn = [&](int node) {
                const auto& materials = doc.res ? doc.res->meshMaterials : doc.scene->meshMaterials;
                for (int row : doc.rt->mesh.nodeRows.getValue(node))
                    return materials
                        .getValue(doc.rt->appearance.materials.getValue(doc.rt->mesh.rowKeys5.getValue(row)))
                        .diffuse;
                return bvxmath::Tuple<float, 4>();
            };
            const std::string path = meshtest::tempDir() + "/gears.obj";
            bvxobj::OBJWriter writer;
            ASSERT_EQ(
                writer.save(bvxsys::fromUtf8(path).c_str(), meshtest::toDocument(doc), nullptr, nullptr), 0);

            Assimp::Importer importer;
            const aiScene* scene = importer.ReadFile(path, 0);
            ASSERT_NE(scene, nullptr) << importer.GetErrorString();
            std::map<std::string, std::vector<aiColor4D>> colours; // group -> diffuse colours of its meshes
            // A std::function, because the lambda has to call itself by name to descend into child
            // nodes.
            std::function<void(const aiNode&)> walk = [&](const aiNode& n) {
                for (unsigned i = 0; i < n.mNumMeshes; ++i) {
                    aiColor4D c;
                    if (scene->mMaterials[scene->mMeshes[n.mMeshes[i]]->mMaterialIndex]->Get(
                            AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS)
                        colours[n.mName.C_Str()].push_back(c);
                }
                for (unsigned i = 0; i < n.mNumChildren; ++i)
                    walk(*n.mChildren[i]);
            };
            walk(*scene->mRootNode);
            for (const auto& [node, name] :
                 {std::pair<int, const char*>{drive, "Drive gear"}, {driven, "Driven gear"}}) {
                SCOPED_TRACE(name);
                // Indexing the map creates an empty entry for a missing group, so this check is
                // what stops the colour loop below from passing without comparing anything.
                ASSERT_FALSE(colours[name].empty());
                const auto expected = drawn(node);
                // Checks the reference itself before the file is compared with it: green must be 1
                // for the driven gear and 0 for the drive gear.
                EXPECT_EQ(expected[1], node == driven ? 1.0f : 0.0f);
                for (const aiColor4D& c : colours[name]) {
                    EXPECT_FLOAT_EQ(c.r, expected[0]);
                    EXPECT_FLOAT_EQ(c.g, expected[1]);
                }
            }
            // One usemtl line per group: the second strip of a gear keeps the material in force.
            std::vector<std::string> uses;
            // Calling rfind with position 0 tests for a prefix. Only the keyword is kept, so the
            // comparison covers the order and number of lines, not the names; a repeated usemtl
            // before a second strip would add an entry and fail.
            for (const std::string& l : meshtest::lines(meshtest::readFile(path)))
                if (l.rfind("usemtl ", 0) == 0 || l.rfind("g ", 0) == 0)
                    uses.push_back(l.substr(0, l.find(' ')));
            EXPECT_EQ(uses, (std::vector<std::string>{"g", "usemtl", "g", "usemtl"}));
        }
}

TEST(RoundTripObj, DamagedFilesReadCleanly)
{
    const std::string good = meshtest::readFile(writeModel());
    const std::string path = meshtest::tempDir() + "/bad.obj";
    std::vector<std::string> inputs;
    // Prefixes of a good file, growing by 13 bytes from the empty file and stopping short of the
    // whole.
    for (std::size_t n = 0; n < good.size(); n += 13)
        inputs.push_back(good.substr(0, n));
    // A vertex lacking a coordinate, faces pointing past the vertices that exist or back before
    // the first, indices at both limits of a 32-bit int, a vt without values, and texture
    // references out of range in both directions.
    inputs.push_back("v 1 2\nf 1 2 3\nf -1 -2 -3\nf 2147483647 1 1\nf -2147483648 1 1\nvt\nf 1/99 1/-99 1\n");
    // A 2000-character keyword, then a face index of 600 digits, which fits no built-in integer
    // type.
    inputs.push_back(std::string(2000, 'f') + "\nf " + std::string(600, '1') + "\n");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    inputs.push_back(std::string("\0\xff\x01g\n\0", 6));
    for (const std::string& bytes : inputs) {
        meshtest::writeFile(path, bytes);
        auto r = meshtest::readWith<bvxmesh::ObjDocument>(path);
        // Status 0 is expected for every input, even the empty file: the reader keeps what it can
        // and does not report damage as a failure.
        EXPECT_EQ(r.status, 0);
    }
}

} // namespace
