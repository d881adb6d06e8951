// The built-in OBJ and MTL reader: statements, groups, materials, textures and bad indices.
#include "ObjDocument.h"

#include "testing/MeshTestSupport.h"
#include "testing/ReaderFixture.h"

#include "data/Materials.h"
#include "data/Mesh.h"
#include "data/Texture.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using meshtest::readWith;

int triangleCount(const bvxsg::SCScene& scene)
{
    int n = 0;
    for (const auto& m : scene.meshes)
        n += meshtest::stripTriangles(*m);
    return n;
}

TEST(ObjDocument, VerticesAndFacesWithoutGroups)
{
    const std::string path = meshtest::writeTemp("box.obj", "# a square\r\nv 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nf 1 2 3 4\r\n");
    auto r = readWith<bvxmesh::ObjDocument>(path);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.doc->isLoaded());
    ASSERT_EQ(r.topo->nodes.size(), 1);
    EXPECT_STREQ(r.topo->nodes.getValue(0).name(), L"box");
    EXPECT_EQ(std::wstring(r.info->file()), std::wstring(path.begin(), path.end()));
    EXPECT_EQ(triangleCount(*r.scene), 2);   // a quad fans into two triangles
    EXPECT_EQ(r.topo->faces.size(), r.scene->meshes.size());
    for (int f = 0; f < r.topo->faces.size(); ++f)
        EXPECT_EQ(r.topo->faceTexture.getValue(f), -1);
    const bvxsg::MMaterial& m = r.scene->meshMaterials.getValue(r.topo->faceMaterial.getValue(0));
    EXPECT_FLOAT_EQ(m.ambient[1], 0.7f);   // the default material
    EXPECT_EQ(r.doc->load(-1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(r.topo->nodes.size(), 1);
}

TEST(ObjDocument, GroupsRelativeIndicesAndBadIndices)
{
    const std::string path = meshtest::writeTemp("g.obj",
                                   "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                                   "g wheel\nf -4 -3 -2\n"
                                   "g\nf 1 2 4\n"
                                   "g wheel\nf 1//1 3//1 4//1\n"
                                   "f 1 2 9\nf 0 1 2\nf -9 1 2\nf 1 2\nf ///\n"
                                   "v\t1 2 3\n");
    auto r = readWith<bvxmesh::ObjDocument>(path);
    ASSERT_EQ(r.topo->nodes.size(), 3);
    EXPECT_STREQ(r.topo->nodes.getValue(1).name(), L"wheel ");
    EXPECT_STREQ(r.topo->nodes.getValue(2).name(), L"Node");
    EXPECT_EQ(r.topo->nodeTree.getValue(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(triangleCount(*r.scene), 3);   // the faces with unresolvable corners are left out
    // wheel holds the faces read under both of its group lines, Node the one between.
    int wheelTriangles = 0;
    for (int f : r.topo->nodeFaces.getValue(1))
        for (int m : r.topo->faceMeshes.getValue(f))
            wheelTriangles += static_cast<int>(r.scene->meshes.getValue(m)->vertices.size() > 0);
    EXPECT_GE(wheelTriangles, 2);
}

TEST(ObjDocument, MaterialLibraryAndTextures)
{
    meshtest::writeTemp("wood.png", "png");
    meshtest::writeTemp("lib.mtl",
          "newmtl red\nKd 1 0 0\nd 0.5\nNs 0.5\nmap_Kd wood.png\n"
          "newmtl blue\nkd 0 0 1\nNs 96\nmap_kd ignored.png\n"
          "newmtl gone\nmap_Kd missing.png\nKd 0.3 0.3 0.3\n"
          "newmtl out\nmap_Kd ../wood.png\n"
          "Ns 5\n");
    const std::string path = meshtest::writeTemp("m.obj",
                                   "usemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.75\n"
                                   "mtllib lib.mtl\n"
                                   "f 1 2 3\n"
                                   "usemtl red\nf 1/1 2/1 3/1\n"
                                   "usemtl blue\nf 1 2 3\n"
                                   "usemtl gone\nf 1 2 3\n"
                                   "usemtl out \nf 1 2 3\n");
    auto r = readWith<bvxmesh::ObjDocument>(path);
    ASSERT_GE(r.topo->faces.size(), 4);
    auto materialOfFace = [&](int f) { return r.scene->meshMaterials.getValue(r.topo->faceMaterial.getValue(f)); };
    // The switch before the library gave the node the default material; its faces, flushed
    // after the library defined the name, take red.
    EXPECT_FLOAT_EQ(materialOfFace(0).diffuse[0], 1.0f);
    int redFace = -1, blueFace = -1;
    for (int f = 0; f < r.topo->faces.size(); ++f) {
        const bvxsg::MMaterial m = materialOfFace(f);
        if (m.diffuse[0] == 1.0f && m.diffuse[2] == 0.0f && m.ambient[1] == 0.0f)
            redFace = f;
        if (m.diffuse[2] == 1.0f && m.diffuse[0] == 0.0f)
            blueFace = f;
    }
    ASSERT_GE(redFace, 0);
    ASSERT_GE(blueFace, 0);
    EXPECT_FLOAT_EQ(materialOfFace(redFace).diffuse[3], 0.5f);
    EXPECT_FLOAT_EQ(materialOfFace(redFace).shininess, 64.5f);
    EXPECT_FLOAT_EQ(materialOfFace(blueFace).shininess, 96.0f);
    const int texture = r.topo->faceTexture.getValue(redFace);
    ASSERT_GE(texture, 0);
    EXPECT_EQ(r.scene->textures.getValue(texture)->path.substr(r.scene->textures.getValue(texture)->path.size() - 9),
              L"/wood.png");
    EXPECT_EQ(r.topo->faceTexture.getValue(blueFace), -1);
    // A texture outside the library's folder is not taken: the last face has none.
    EXPECT_EQ(r.topo->faceTexture.getValue(r.topo->faces.size() - 1), -1);
    // A textured face carries the texture coordinate, v turned over.
    int turned = 0;
    for (const auto& m : r.scene->meshes)
        for (const auto& v : m->textureVertices)
            turned += v.texCoord[0] == 0.25f && v.texCoord[1] == -0.75f;
    EXPECT_GT(turned, 0);
}

// A FIFO named as the material library is not opened (the read would wait for a writer for
// ever): the model reads without its materials, at once.
TEST(ObjDocument, AFifoMaterialLibraryIsNotOpened)
{
    const std::string fifo = meshtest::tempDir() + "/fifo-lib.mtl";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string path = meshtest::writeTemp("fifo.obj", "mtllib fifo-lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    auto done = std::make_shared<std::promise<int>>();
    std::thread([done, path] {
        auto r = readWith<bvxmesh::ObjDocument>(path);
        done->set_value(triangleCount(*r.scene));
    }).detach();
    auto triangles = done->get_future();
    ASSERT_EQ(triangles.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(triangles.get(), 1);
    ::unlink(fifo.c_str());
}

TEST(ObjDocument, MissingFileGivesTheRootAlone)
{
    auto r = readWith<bvxmesh::ObjDocument>(meshtest::tempDir() + "/none.obj");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.topo->nodes.size(), 1);
    EXPECT_TRUE(r.scene->meshes.empty());
}

} // namespace
