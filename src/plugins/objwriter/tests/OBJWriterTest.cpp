// The OBJ exporter: golden text of the OBJ and MTL files, numbering of vertices, texture
// coordinates and normals across blocks, materials and texture copies, and the failure and
// cancel paths.
#include "OBJWriter.h"

#include "plugins/meshformats/testing/MeshTestSupport.h"

#include "data/Materials.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Texture.h"
#include "data/VertexInfo.h"
#include "data/IndexInfo.h"
#include "math/MatrixUtils.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"

#include "framework/exp/ExportFailure.h"
#include "testsupport/FreshProcess.h"
#include "testsupport/WriteFailure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <filesystem>
#include <limits>
#include <sstream>

namespace {

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
namespace fs = std::filesystem;

// Tests call this repeatedly and put the results together, so it has to name the same folder
// throughout one test.
std::string folder()
{
    return meshtest::tempDir();
}

// Gives the writer's status as a number: 0 written, 1 cancelled, -1 failed. Most tests pass no
// status object, so the export has to work without one.
int exportTo(const std::string& path, const bvxtest::TestDocument& doc, bvx::IStatusManager* status = nullptr)
{
    bvxobj::OBJWriter writer;
    // Each byte becomes one wide character, which is right for ASCII paths only; texturedModel
    // decodes its texture path as UTF-8 instead.
    const std::wstring wide(path.begin(), path.end());
    return writer.save(wide.c_str(), meshtest::toDocument(doc), nullptr, status);
}

// The four header lines in English, with the CR LF ends that the written file has.
const char* const kHeader = "#Wavefront Obj file\r\n#Converted from Brimvex\r\n#Halvering Limited\r\n#\r\n";

// Lines of the file after the header and the mtllib line.
std::vector<std::string> body(const std::string& path)
{
    std::vector<std::string> all = meshtest::lines(meshtest::readFile(path));
    // Five lines are the four of the header and the mtllib line. The min keeps the start within a
    // shorter file, which then gives an empty body.
    return std::vector<std::string>(all.begin() + std::min<std::size_t>(5, all.size()), all.end());
}

// Pins the whole file byte for byte, with the space that ends each f line. Root gets no g line,
// and without texture coordinates a corner is written as vertex//normal.
TEST(OBJWriter, GoldenTextOfATriangleList)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Part", root);
    // The triangles lie at z 0 and z 1 and share no point, so all six corners stay separate
    // vertices.
    b.addTriangles(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    const std::string path = folder() + "/part.obj";
    ASSERT_EQ(exportTo(path, b.build()), 0);
    EXPECT_EQ(meshtest::readFile(path),
              std::string(kHeader) +
                  "mtllib part.mtl\r\n"
                  "g Part\r\n"
                  "# Vertices 6\r\n"
                  "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\n"
                  "v 0 0 1\r\nv 1 0 1\r\nv 0 1 1\r\n"
                  "# Normals 6\r\n"
                  "vn 0.0000 0.0000 1.0000\r\nvn 0.0000 0.0000 1.0000\r\nvn 0.0000 0.0000 1.0000\r\n"
                  "vn 0.0000 0.0000 1.0000\r\nvn 0.0000 0.0000 1.0000\r\nvn 0.0000 0.0000 1.0000\r\n"
                  "# Faces\r\n"
                  "f 1//1 2//2 3//3 \r\n"
                  "f 4//4 5//5 6//6 \r\n");
    EXPECT_TRUE(fs::exists(folder() + "/part.mtl"));
    // A document without materials still gets an MTL file, an empty one, so the mtllib line names
    // a file that exists.
    EXPECT_EQ(meshtest::readFile(folder() + "/part.mtl"), "");
}

TEST(OBJWriter, WeldsWithinAMeshOnly)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    // Corners 0 and 3 are the same point, and so are 2 and 4. Six corners therefore weld to four
    // vertices, and the second triangle reads 1 3 4.
    const std::vector<P3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    b.addTriangles(root, square);
    b.addTriangles(root, square);
    const std::string path = folder() + "/w.obj";
    ASSERT_EQ(exportTo(path, b.build()), 0);
    const std::vector<std::string> lines = body(path);
    std::vector<std::string> faces;
    int vertices = 0;
    for (const std::string& l : lines) {
        // rfind with position 0 tests only the start of the line, and the space after v keeps vn
        // and vt lines out of the count.
        vertices += l.rfind("v ", 0) == 0;
        if (l.rfind("f ", 0) == 0)
            faces.push_back(l);
    }
    EXPECT_EQ(vertices, 8);   // 4 per mesh: shared corners weld, the second mesh writes its own
    EXPECT_EQ(faces, (std::vector<std::string>{"f 1//1 2//2 3//3 ", "f 1//1 3//3 4//4 ", "f 5//5 6//6 7//7 ",
                                               "f 5//5 7//7 8//8 "}));
}

TEST(OBJWriter, StripsAndFansGiveTheirTriangles)
{
    // The expected faces show the winding: in a strip the second triangle is 3 2 4, not 2 3 4, so
    // that it faces the same way as its neighbours. In a fan each triangle starts from vertex 1.
    struct Case { int mode; std::vector<std::string> faces; };
    const std::vector<Case> cases = {
        {bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP, {"f 1//1 2//2 3//3 ", "f 3//3 2//2 4//4 ", "f 3//3 4//4 5//5 "}},
        // A fan of 5 indices gives 3 triangles (no closing triangle back to the second vertex).
        {bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN, {"f 1//1 2//2 3//3 ", "f 1//1 3//3 4//4 ", "f 1//1 4//4 5//5 "}},
    };
    for (const Case& c : cases) {
        DocumentBuilder b(GeometryForm::Buffers);
        const int root = b.addNode(L"Root");
        const int mesh = b.addTriangleStrip(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}});
        bvxtest::TestDocument doc = b.build();
        // The builder makes a strip. The primitive is copied out, given the mode of the case and
        // put back, so both cases read the same five points.
        bvxsg::PrimitiveInfo prim = doc.res->meshPrimitives.getValue(mesh);
        prim.mode = c.mode;
        doc.res->meshPrimitives.setValue(mesh, prim);
        const std::string path = folder() + "/k.obj";
        ASSERT_EQ(exportTo(path, doc), 0);
        std::vector<std::string> faces;
        for (const std::string& l : body(path))
            if (l.rfind("f ", 0) == 0)
                faces.push_back(l);
        EXPECT_EQ(faces, c.faces) << "mode " << c.mode;
    }
}

// A resource table with one textured (TNV) vertex buffer whose primitives are given.
bvxtest::TestDocument texturedDoc(const std::vector<bvxsg::PrimitiveInfo>& prims, int vertexCount)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    bvxtest::TestDocument doc = b.build();
    bvxsg::SCSceneRes& res = *doc.res;
    auto vb = std::make_shared<bvxsg::VertexInfo>();
    vb->type = bvxsg::VertexInfo::CONTENT_TNV;
    vb->count = vertexCount;
    // Each vertex takes eight floats: two for the texture coordinates, three for the normal and
    // three for the position.
    vb->data.reset(new float[static_cast<std::size_t>(vertexCount) * 8]);
    auto ib = std::make_shared<bvxsg::IndexInfo>();
    ib->count = vertexCount;
    ib->data.reset(new int[static_cast<std::size_t>(vertexCount)]);
    for (int i = 0; i < vertexCount; ++i) {
        // The x position is the vertex index, so no two vertices are equal and welding cannot
        // change the numbers a test expects. The y position goes 0, 1, 0, 1, which gives every
        // triangle of a strip an area.
        const float v[8] = {0.1f * i, 0.5f, 0, 0, 1, static_cast<float>(i), static_cast<float>(i % 2), 0};
        std::copy(v, v + 8, vb->data.get() + 8 * i);
        // The indices simply count up, so a primitive's first and count pick the vertices of the
        // same numbers.
        ib->data[i] = i;
    }
    const int vbKey = res.vertexBuffers.insert(vb);
    const int ibKey = res.indexBuffers.insert(ib);
    res.indexBufferVertices.insert(ibKey, vbKey, -1);
    for (const bvxsg::PrimitiveInfo& p : prims) {
        const int m = res.meshPrimitives.insert(p);
        res.meshIndexBuffer.insert(m, ibKey, -1);
        // The meshes hang on the root in the order given, and the tests expect their blocks in
        // that order.
        doc.topo->nodeMeshes.addChild(root, m);
    }
    return doc;
}

TEST(OBJWriter, TextureNumbersStayInStepWithTheirLines)
{
    // A strip of 5 then a triangle list of 3: every corner's vt number must name a vt line of
    // its own block (the texture coordinates written for the strip are 5, not one per corner).
    bvxsg::PrimitiveInfo strip;
    strip.mode = bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP;
    strip.first = 0;
    strip.count = 5;
    bvxsg::PrimitiveInfo list;
    list.mode = bvxsg::PrimitiveInfo::MODE_TRIANGLES;
    // The list starts where the strip's five indices end; together the two use all eight vertices
    // once.
    list.first = 5;
    list.count = 3;
    const std::string path = folder() + "/t.obj";
    ASSERT_EQ(exportTo(path, texturedDoc({strip, list}, 8)), 0);
    std::vector<std::string> faces;
    int vts = 0;
    for (const std::string& l : body(path)) {
        vts += l.rfind("vt ", 0) == 0;
        if (l.rfind("f ", 0) == 0)
            faces.push_back(l);
    }
    // Five for the strip and three for the list. One vt line per face corner would give 9 + 3 =
    // 12, and the list's numbers would no longer fit.
    EXPECT_EQ(vts, 8);
    EXPECT_EQ(faces, (std::vector<std::string>{"f 1/1/1 2/2/2 3/3/3 ", "f 3/3/3 2/2/2 4/4/4 ", "f 3/3/3 4/4/4 5/5/5 ",
                                               "f 6/6/6 7/7/7 8/8/8 "}));
}

TEST(OBJWriter, PlacesUnitsAndTransformedNormals)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int a = b.addNode(L"Bolt", root);
    // All three are named Bolt, so the repeats need numbers to keep the groups apart.
    const int c = b.addNode(L"Bolt", root);
    const int d = b.addNode(L"Bolt", root);
    b.addNode(L"Evil\nmtllib /etc/passwd", root);   // a name cannot start a statement
    // c: turned 90 degrees about x, so its +z normals point along -y.
    b.setMatrix(c, bvxmath::MatrixUtils::createRotation(1.5707964f, P3(1, 0, 0)));
    // The points are in metres. The first, 0.001 on the x axis, is the one counted below, since
    // the turn about x leaves it where it is.
    b.addTriangles(a, {{0.001f, 0, 0}, {0.002f, 0, 0}, {0.001f, 0.001f, 0}});
    b.doc().topo->nodeTree.addChild(d, a);   // a also stands under d
    bvxtest::TestDocument doc = b.build();
    // Mesh 0 is the only one, the triangle of a. Node c now shows it too, turned, while d has no
    // mesh of its own.
    doc.topo->nodeMeshes.addChild(c, 0);
    doc.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    const std::string path = folder() + "/p.obj";
    ASSERT_EQ(exportTo(path, doc), 0);
    const std::vector<std::string> lines = body(path);
    std::vector<std::string> groups, firstVertices, normals;
    for (const std::string& l : lines) {
        if (l.rfind("g ", 0) == 0)
            groups.push_back(l);
        float x = 0, y = 0, z = 0;
        // Only a vertex line can match: on a vn line the n stops the first number from being read.
        // Of the triangle's three points just the first passes, as the second has x 2 and the
        // third is off the axis at each place.
        if (std::sscanf(l.c_str(), "v %f %f %f", &x, &y, &z) == 3 && std::abs(x - 1) < 1e-6f && y == 0 && z == 0)
            firstVertices.push_back(l);
        if (l.rfind("vn ", 0) == 0)
            normals.push_back(l);
    }
    // Depth-first places below the root, which the file itself stands for: Bolt (a), Bolt (c),
    // Bolt (d), Bolt (a again under d); each repeat numbered.
    EXPECT_EQ(groups,
              (std::vector<std::string>{"g Bolt", "g Bolt_1", "g Bolt_2", "g Bolt_3",
                                        "g Evil mtllib /etc/passwd"}));
    EXPECT_EQ(firstVertices.size(), 3u);   // 0.001 m written as 1 mm at a's two places and c's one
    // Three places with three normals each. Index 0 is the first normal at a, and index 3 the
    // first at c, the second place that has a mesh.
    ASSERT_EQ(normals.size(), 9u);
    EXPECT_EQ(normals[0], "vn 0.0000 0.0000 1.0000");
    EXPECT_EQ(normals[3], "vn 0.0000 -1.0000 0.0000");
}

TEST(OBJWriter, RecordMeshesAndCurves)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    bvxtest::TestDocument doc = b.build();
    // The same export from geometry kept as records in the scene table, in place of vertex and
    // index buffers.
    doc.topo->nodeMeshes.addChild(root, doc.scene->meshes.insert(meshtest::recordStrip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})));
    doc.topo->nodeMeshes.addChild(root, doc.scene->meshes.insert(meshtest::recordStrip({{0, 0, 0}})));   // no triangle
    auto line = std::make_shared<bvxsg::Polyline>();
    line->points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // The starts mark where each line begins, followed by the end of the last one: 0 and 3 make
    // one line of three points.
    line->starts = {0, 3};
    const int key = doc.scene->polylines.insert(line);
    const int curve = doc.topo->curves.insert(bvxsg::Curve());
    // A curve reaches the file through two links, from the node to the curve and from the curve to
    // its polyline.
    doc.topo->nodeCurves.addChild(root, curve);
    doc.topo->curvePolylines.addChild(curve, key);
    const std::string path = folder() + "/r.obj";
    ASSERT_EQ(exportTo(path, doc), 0);
    std::vector<std::string> faces, curves;
    for (const std::string& l : body(path)) {
        if (l.rfind("f ", 0) == 0)
            faces.push_back(l);
        if (l.rfind("l ", 0) == 0)
            curves.push_back(l);
    }
    // The one-point strip adds no face, but its vertex still counts in the numbering that the
    // curves go on from.
    EXPECT_EQ(faces, (std::vector<std::string>{"f 1//1 2//2 3//3 "}));
    // The second mesh wrote vertex 4 alone; the two segments get vertices 5 to 8.
    EXPECT_EQ(curves, (std::vector<std::string>{"l 5 6 ", "l 7 8 "}));
}

TEST(OBJWriter, MaterialsAndTextures)
{
    const std::string images = folder() + "/images";
    fs::create_directories(images);
    // The first eight bytes are the PNG signature. The content and not the file's ending makes it
    // an image: notes.png has the ending but holds plain text. The length is passed since the
    // bytes are data, not text.
    meshtest::writeFile(images + "/wood.png", std::string("\x89PNG\r\n\x1a\n....", 12));
    meshtest::writeFile(images + "/notes.png", "plain text");   // not an image
    meshtest::writeFile(images + "/m.mtl", std::string("\x89PNG\r\n\x1a\n", 8));   // the export's own name
    meshtest::writeFile(images + "/unused.png", std::string("\x89PNG\r\n\x1a\n", 8));

    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int mat = b.addMaterial(1, 0, 0);
    // The textures get the keys 0 to 3 in the order they are added, and the only material gets 0;
    // the expected names are made of these keys.
    const int wood = b.addTexture(std::wstring(images.begin(), images.end()) + L"/wood.png");
    const int notes = b.addTexture(std::wstring(images.begin(), images.end()) + L"/notes.png");
    const int own = b.addTexture(std::wstring(images.begin(), images.end()) + L"/m.mtl");
    b.addTexture(std::wstring(images.begin(), images.end()) + L"/unused.png");
    const int m1 = b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, mat);
    const int m2 = b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, mat);
    const int m3 = b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, mat);
    const int m4 = b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, mat);
    const int m5 = b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, mat);
    bvxtest::TestDocument doc = b.build();
    doc.res->meshTexture.insert(m2, wood, -1);
    doc.res->meshTexture.insert(m3, notes, -1);
    doc.res->meshTexture.insert(m4, own, -1);
    doc.res->meshTexture.insert(m5, wood, -1);
    // A row that holds -1 means no texture, which gives the name Mat_0_-1.
    doc.res->meshTexture.insert(m1, -1, -1);
    const std::string out = folder() + "/out";
    fs::create_directories(out);
    const std::string path = out + "/m.obj";
    ASSERT_EQ(exportTo(path, doc), 0);
    std::vector<std::string> uses;
    for (const std::string& l : body(path))
        if (l.rfind("usemtl ", 0) == 0)
            uses.push_back(l);
    // The last mesh returns to Mat_0_0, so its usemtl line comes again although the MTL entry does
    // not. Mat_0_1 and Mat_0_2 are used as well: a texture that cannot be copied costs only its
    // map_Kd line.
    EXPECT_EQ(uses, (std::vector<std::string>{"usemtl Mat_0_-1", "usemtl Mat_0_0", "usemtl Mat_0_1", "usemtl Mat_0_2",
                                              "usemtl Mat_0_0"}));
    const std::string mtl = meshtest::readFile(out + "/m.mtl");
    // The text up to the second entry is the whole first one, compared byte for byte with the
    // space after the d value. The search does not stop at the first entry itself, whose name goes
    // on with a minus sign.
    EXPECT_EQ(
        mtl.substr(0, mtl.find("newmtl Mat_0_0")),
        "newmtl Mat_0_-1\r\nKa 0.2000 0.0000 0.0000\r\nKd 1.0000 0.0000 0.0000\r\nKs 0.5000 0.5000 0.5000\r\n"
        "Ke 0.0000 0.0000 0.0000\r\nd 1.0000 \r\nNs 30.0000\r\n#\r\n\r\n");
    EXPECT_NE(mtl.find("newmtl Mat_0_0\r\n"), std::string::npos);
    EXPECT_NE(mtl.find("map_Kd wood.png\r\n\r\n"), std::string::npos);
    EXPECT_EQ(mtl.find("map_Kd notes.png"), std::string::npos);   // not an image: neither copied nor named
    // Copying this texture under its own name would put it where the export's own MTL file goes.
    EXPECT_EQ(mtl.find("map_Kd m.mtl"), std::string::npos);
    EXPECT_TRUE(fs::exists(out + "/wood.png"));
    EXPECT_FALSE(fs::exists(out + "/notes.png"));
    EXPECT_FALSE(fs::exists(out + "/unused.png"));   // no mesh uses it
    EXPECT_EQ(mtl.find("\x89PNG"), std::string::npos);   // the MTL file is ours, not the "texture"
}

TEST(OBJWriter, NonFiniteTrianglesAndPointsAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both ways of storing geometry must leave out the same triangles and report them with the
    // same text.
    for (const GeometryForm form : {GeometryForm::Buffers, GeometryForm::Records}) {
        SCOPED_TRACE(form == GeometryForm::Buffers ? "buffers" : "records");
        bvxtest::TestDocument doc = meshtest::nonFiniteDoc(form);
        meshtest::RecordingStatus status;
        const std::string path = folder() + "/nf.obj";
        ASSERT_EQ(exportTo(path, doc, &status), 0);
        const std::string text = meshtest::readFile(path);
        // The search covers the whole file, header and names included, so the names used here must
        // not contain these letters either.
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
        int faces = 0;
        for (const std::string& l : body(path))
            faces += l.rfind("f ", 0) == 0;
        EXPECT_EQ(faces, 1);
        // Comparing the whole list also checks that the left-out triangles are reported in one
        // message, not one each.
        EXPECT_EQ(status.texts, std::vector<std::wstring>{meshtest::nonFiniteStatus()});
    }
    // A point that is not finite splits a curve; a lone finite point makes no line.
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    // The two bad points cut the line into runs of two, one and two points. The single point at x
    // 2 has no neighbour to join.
    const int strip =
        b.addPolyline(root, {{0, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {2, 0, 0}, {nan, 1, 0}, {3, 0, 0}, {4, 0, 0}});
    bvxtest::TestDocument lines = b.build();
    const int curve = lines.topo->curves.insert(bvxsg::Curve());
    lines.topo->nodeCurves.addChild(root, curve);
    lines.topo->curvePolylines.addChild(curve, strip);
    const std::string path = folder() + "/nfl.obj";
    ASSERT_EQ(exportTo(path, lines), 0);
    std::vector<std::string> curves;
    int vertices = 0;
    for (const std::string& l : body(path)) {
        vertices += l.rfind("v ", 0) == 0;
        if (l.rfind("l ", 0) == 0)
            curves.push_back(l);
    }
    EXPECT_EQ(curves, (std::vector<std::string>{"l 1 2 ", "l 3 4 "}));
    // Two vertices for each of the two segments; the lone point leaves no v line behind.
    EXPECT_EQ(vertices, 4);
}

// A model of one textured triangle on node A (followed by an empty node B) whose texture is
// folder/name holding bytes.
bvxtest::TestDocument texturedModel(const std::string& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    meshtest::writeFile(folder + "/" + name, bytes);
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int a = b.addNode(L"A", root);
    // B gives the walk one more place after A, so that a cancel can come when A's texture has
    // already been copied.
    b.addNode(L"B", root);
    const int mesh = b.addTriangles(a, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, b.addMaterial(1, 0, 0));
    // The path is decoded from UTF-8, so folder and file names outside ASCII would work here too.
    const int texture = b.addTexture(bvxsys::fromUtf8(folder + "/" + name));
    bvxtest::TestDocument doc = b.build();
    doc.res->meshTexture.insert(mesh, texture, -1);
    return doc;
}

// Gives the first map_Kd line, or an empty string when there is none, so a missing line shows up
// as a plain mismatch in the caller's comparison.
std::string mapLine(const std::string& mtlPath)
{
    for (const std::string& l : meshtest::lines(meshtest::readFile(mtlPath)))
        if (l.rfind("map_Kd ", 0) == 0)
            return l;
    return std::string();
}

TEST(OBJWriter, ExportsIntoOneFolderKeepEachOthersTextures)
{
    const std::string png = "\x89PNG\r\n\x1a\n";
    const std::string out = folder() + "/shared";
    fs::create_directories(out);
    meshtest::writeFile(out + "/texture0.png", png + "someone else's");   // not written by an export
    // The cases build on one another and must run in this order: each finds in the folder the
    // copies that the earlier ones left there.
    const struct
    {
        const char* model;
        const char* bytes;
        const char* mapped;
    } cases[] = {
        {"a", "first", "texture0_1.png"},    // the name is taken by a file of other bytes
        {"b", "second", "texture0_2.png"},   // ... and by the first export's copy
        {"a", "first", "texture0_1.png"},    // the same picture again: its earlier copy serves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.bytes);
        // The source folder is named after the bytes, so the third case exports the very picture
        // of the first while all sources keep the name texture0.png.
        const auto doc = texturedModel(folder() + "/src/" + c.bytes, "texture0.png", png + c.bytes);
        ASSERT_EQ(exportTo(out + "/" + c.model + ".obj", doc), 0);
        EXPECT_EQ(mapLine(out + "/" + c.model + ".mtl"), std::string("map_Kd ") + c.mapped);
    }
    EXPECT_EQ(meshtest::readFile(out + "/texture0.png"), png + "someone else's");
    EXPECT_EQ(meshtest::readFile(out + "/texture0_1.png"), png + "first");
    EXPECT_EQ(meshtest::readFile(out + "/texture0_2.png"), png + "second");
    // A third numbered copy would mean that the repeated export had not recognised its earlier
    // one.
    EXPECT_FALSE(fs::exists(out + "/texture0_3.png"));

    // Exported where the texture already is, the texture keeps its own name.
    const auto doc = texturedModel(folder() + "/here", "wood.png", png + "wood");
    ASSERT_EQ(exportTo(folder() + "/here/m.obj", doc), 0);
    // Source and target are the same file here, so there is nothing to copy and no number is
    // added.
    EXPECT_EQ(mapLine(folder() + "/here/m.mtl"), "map_Kd wood.png");
}

TEST(OBJWriter, AFailedExportRemovesItsTextureCopies)
{
    const std::string out = folder() + "/failing";
    // A folder that already has the MTL file's name stops the finished file from being moved
    // there, so the export fails late, after the texture was copied.
    fs::create_directories(out + "/m.mtl");   // the MTL file cannot be put in place
    const auto doc = texturedModel(folder() + "/images", "wood.png", "\x89PNG\r\n\x1a\nwood");
    meshtest::RecordingStatus status;
    EXPECT_EQ(exportTo(out + "/m.obj", doc, &status), -1);
    EXPECT_FALSE(status.texts.empty());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(out))
        left.push_back(e.path().filename().string());
    // Only the blocking folder is left: no OBJ file, no temporary file and no wood.png. The copies
    // go with the context, which has ended by the time save returns.
    EXPECT_EQ(left, std::vector<std::string>{"m.mtl"});
    // Cancelled after node A: the same.
    fs::remove(out + "/m.mtl");
    meshtest::RecordingStatus cancel(3);
    EXPECT_EQ(exportTo(out + "/m.obj", doc, &cancel), 1);
    // The folder was emptied before this run, so anything found now would come from the cancelled
    // export.
    EXPECT_TRUE(fs::is_empty(out));
}

TEST(OBJWriter, NumbersIgnoreTheLocale)
{
    // Without a locale that writes a decimal comma the test would pass whatever the writer does,
    // so it is skipped and not counted as passed.
    if (!bvxtest::useCommaLocale())
        GTEST_SKIP() << "no German locale can be made here";
    DocumentBuilder b(GeometryForm::Buffers);
    b.addTriangles(b.addNode(L"Root"), {{0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::string path = folder() + "/l.obj";
    ASSERT_EQ(exportTo(path, b.build()), 0);
    const std::string text = meshtest::readFile(path);
    EXPECT_NE(text.find("v 0.5 0 0\r\n"), std::string::npos);
    // No text of this file needs a comma, so a single one anywhere would come from a number such
    // as 0,5.
    EXPECT_EQ(text.find(','), std::string::npos);
}

TEST(OBJWriter, FailureAndCancelLeaveTheOldFiles)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addTriangles(b.addNode(L"A", root), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const bvxtest::TestDocument doc = b.build();

    meshtest::RecordingStatus status;
    // The parent folder does not exist, so the temporary files cannot be created and the export
    // fails before anything is written.
    EXPECT_EQ(exportTo(folder() + "/no/such/x.obj", doc, &status), -1);
    EXPECT_FALSE(status.texts.empty());

    const std::string path = folder() + "/c.obj";
    // Both targets exist beforehand, so the test can tell files left alone from files removed or
    // replaced.
    meshtest::writeFile(path, "old obj");
    meshtest::writeFile(folder() + "/c.mtl", "old mtl");
    meshtest::RecordingStatus cancel(2);
    EXPECT_EQ(exportTo(path, doc, &cancel), 1);
    EXPECT_EQ(meshtest::readFile(path), "old obj");
    EXPECT_EQ(meshtest::readFile(folder() + "/c.mtl"), "old mtl");
    // The temporary files stand beside their targets with this mark in their names; after a cancel
    // none may remain.
    for (const auto& e : fs::directory_iterator(folder()))
        EXPECT_EQ(e.path().filename().string().find("bvx_tmp"), std::string::npos) << e.path();

    bvxobj::OBJWriter writer;
    // An empty path is turned down before an export context exists, so no file is touched.
    EXPECT_EQ(writer.save(L"", meshtest::toDocument(doc), nullptr, nullptr), -1);
    // The ending is compared without regard to case, and only the last one counts: part.obj.bak is
    // not an OBJ path, and neither is a name without an ending.
    EXPECT_TRUE(writer.canExport(L"/m/part.OBJ"));
    EXPECT_FALSE(writer.canExport(L"/m/part.obj.bak"));
    EXPECT_FALSE(writer.canExport(L"/m/part"));
}

TEST(OBJWriter, AFailedSaveChangesNoByteAndSaysWhy)
{
    // Enough triangles that the OBJ file outgrows the size limit while its MTL file does not.
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"A", root);
    // Each mesh lies at its own height. The normals alone come to 40 x 3 lines of 25 bytes, which
    // is 3000 against the limit of 600, while the MTL file stays empty for want of materials.
    for (int i = 0; i < 40; ++i)
        b.addTriangles(part, {{0, 0, float(i)}, {1, 0, float(i)}, {0, 1, float(i)}});
    const bvxtest::TestDocument doc = b.build();
    const fs::path dir = fs::path(folder()) / "failing";
    fs::create_directories(dir);
    meshtest::writeFile((dir / "c.obj").string(), "old obj");
    meshtest::writeFile((dir / "c.mtl").string(), "old mtl");
    // Comparing the whole folder catches a leftover temporary file as well as a changed target.
    const auto before = bvxtest::folderSnapshot(dir);
    {
        // The failure text is kept outside the writer, so it is cleared before each export;
        // otherwise the text of an earlier failure could satisfy the check.
        bvxexp::clearExportFailure();
        // The limit lives only in this inner block, so the comparisons that follow run after it
        // has ended.
        bvxtest::FileSizeLimit limit(600);
        EXPECT_EQ(exportTo((dir / "c.obj").string(), doc), -1);
    }
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
    EXPECT_EQ(bvxexp::exportFailure(), L"the file is too large");
    // Both conditions are folded into one number, 0 when the export failed with the expected text,
    // because the callback's int is all that comes back to be checked.
    const int denied = bvxtest::withoutWriteRights([&] {
        bvxexp::clearExportFailure();
        return exportTo((dir / "c.obj").string(), doc) == -1 &&
                       bvxexp::exportFailure() == L"no permission to write there"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
}

} // namespace

#include "framework/DLLFuncPtrHelper.h"
#include "platform/TextCodec.h"

namespace {

// Unlike the other tests, this one loads the built plug-in library and goes through its create and
// destroy functions, so the header text is looked up as in the running program. A bare root is
// enough, as only the second header line is read.
TEST(OBJWriter, HeaderInTheInterfaceLanguage)
{
    // The language is decided once per process, from the environment when no setting exists.
    BVX_IN_FRESH_PROCESS({
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        bvx::DLLFuncPtrHelper<bvx::IPlugin> binding(
            bvxsys::fromUtf8(std::string(BVX_BIN_DIR) + "/plugins/exporter/objwriter.so"), "createPlugin", "destroyPlugin");
        bvx::IPlugin* plugin = nullptr;
        binding.create(plugin);
        auto* exporter = dynamic_cast<bvxexp::IExporter*>(plugin);
        ASSERT_NE(exporter, nullptr);
        DocumentBuilder b(GeometryForm::Buffers);
        b.addNode(L"Root");
        const std::string path = folder() + "/de.obj";
        ASSERT_EQ(exporter->save(bvxsys::fromUtf8(path).c_str(), meshtest::toDocument(b.build()), nullptr, nullptr), 0);
        EXPECT_EQ(meshtest::lines(meshtest::readFile(path)).at(1), "#Aus Brimvex konvertiert");
        binding.destroy(plugin);
    });
}

} // namespace

namespace {

TEST(OBJWriter, FaceTexturesOfAListMesh)
{
    // Three faces of one mesh with face textures 4, none and 5, material 2 from the first face,
    // on a node with node texture 7: one usemtl line per face, in face order.
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    // Three materials are added so that key 2 names one; with a key that names none, no usemtl
    // line would be written.
    for (int m = 0; m < 3; ++m)
        b.addMaterial(0.1f * m, 0, 0);
    const int f0 = b.addFace(root), f1 = b.addFace(root), f2 = b.addFace(root);
    const int mesh = b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, f0);
    bvxtest::TestDocument doc = b.build();
    doc.topo->faceMeshes.addChild(f1, mesh);
    doc.topo->faceMeshes.addChild(f2, mesh);
    // Only the first face has a material. The other two get it as well, since a list mesh takes
    // one material for all its faces.
    doc.topo->faceMaterial.insert(f0, 2, -1);
    doc.topo->faceTexture.insert(f0, 4, -1);
    // The stored -1 counts as no texture of the face's own, so the node's texture 7 takes its
    // place.
    doc.topo->faceTexture.insert(f1, -1, -1);
    doc.topo->faceTexture.insert(f2, 5, -1);
    doc.topo->nodeTexture.insert(root, 7, -1);
    const std::string path = folder() + "/f.obj";
    ASSERT_EQ(exportTo(path, doc), 0);
    std::vector<std::string> uses;
    for (const std::string& l : body(path))
        if (l.rfind("usemtl ", 0) == 0)
            uses.push_back(l);
    EXPECT_EQ(uses, (std::vector<std::string>{"usemtl Mat_2_4", "usemtl Mat_2_7", "usemtl Mat_2_5"}));
    const std::string mtl = meshtest::readFile(folder() + "/f.mtl");
    // The entry exists although the document has no texture 7: its name is built from the keys,
    // whether or not they lead to a texture.
    EXPECT_NE(mtl.find("newmtl Mat_2_7\r\n"), std::string::npos);
    EXPECT_EQ(mtl.find("map_Kd"), std::string::npos);   // the texture keys name no texture
}

} // namespace

// A model larger than one batch of meshes, with curves between the meshes: every face names
// vertices of its own block, every curve its own two points, and the groups keep their order.
TEST(OBJWriter, NumbersRunOnAcrossBatchesAndCurves)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    std::vector<int> parts;
    for (int i = 0; i < 6; ++i)
        parts.push_back(b.addNode(L"Part" + std::to_wstring(i), root));
    bvxtest::TestDocument doc = b.build();
    for (int i = 0; i < 6; ++i) {
        std::vector<P3> points;
        // Each part has seven points more than the one before, so a block numbered from another
        // block's size would miss its own range. The points zigzag between y 0 and 1, which gives
        // every triangle an area.
        for (int k = 0; k < 20000 + 7 * i; ++k)
            points.push_back({static_cast<float>(k / 2), static_cast<float>(k % 2), static_cast<float>(i)});
        doc.topo->nodeMeshes.addChild(parts[static_cast<std::size_t>(i)],
                                      doc.scene->meshes.insert(meshtest::recordStrip(points)));
        // Only parts 1, 3 and 5 get a curve, so some meshes are followed by a curve and others
        // directly by the next group.
        if (i % 2 == 0)
            continue;
        auto line = std::make_shared<bvxsg::Polyline>();
        line->points = {{0, 0, static_cast<float>(i)}, {1, 1, static_cast<float>(i)}};
        line->starts = {0, 2};
        const int curve = doc.topo->curves.insert(bvxsg::Curve());
        doc.topo->nodeCurves.addChild(parts[static_cast<std::size_t>(i)], curve);
        doc.topo->curvePolylines.addChild(curve, doc.scene->polylines.insert(line));
    }
    const std::string path = folder() + "/batches.obj";
    ASSERT_EQ(exportTo(path, doc), 0);
    int vertices = 0, blockStart = 0, faces = 0;
    std::vector<std::string> groups, curveGroups;
    for (const std::string& l : body(path)) {
        // This line comes before the block's v lines, so the count so far is the last number used
        // by earlier blocks.
        if (l.rfind("# Vertices", 0) == 0)
            blockStart = vertices;
        else if (l.rfind("v ", 0) == 0)
            ++vertices;
        else if (l.rfind("g ", 0) == 0)
            groups.push_back(l);
        else if (l.rfind("f ", 0) == 0) {
            ++faces;
            std::istringstream in(l.substr(2));
            for (std::string corner; in >> corner;) {
                // stoi stops at the first slash, so 12//12 gives the vertex number 12.
                const int v = std::stoi(corner);
                // Asserted and not just expected, so the first wrong corner ends the test; with
                // over 100000 faces the messages would otherwise pile up.
                ASSERT_GT(v, blockStart) << l;
                ASSERT_LE(v, vertices) << l;
            }
        } else if (l.rfind("l ", 0) == 0) {
            curveGroups.push_back(groups.empty() ? std::string() : groups.back());
            // A curve's two vertices are written just before its l line, so they are the last two
            // counted, wherever the meshes around it end.
            EXPECT_EQ(l, "l " + std::to_string(vertices - 1) + " " + std::to_string(vertices) + " ");
        }
    }
    EXPECT_EQ(curveGroups, (std::vector<std::string>{"g Part1", "g Part3", "g Part5"}));
    // A strip of n points gives n - 2 triangles: 6 x 20000 + 7 x 15 - 12 = 120093 in all. The
    // bound of 114000 leaves some room but fails if one part's mesh is lost.
    EXPECT_GT(faces, 6 * 19000);
    EXPECT_EQ(groups,
              (std::vector<std::string>{"g Part0", "g Part1", "g Part2", "g Part3", "g Part4", "g Part5"}));
}
