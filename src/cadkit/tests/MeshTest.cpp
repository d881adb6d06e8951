// Mesh formats: STL straight into one tessellation with merged vertices, VRML 2.0 through the
// engine, OBJ, 3DS and COLLADA through assimp with materials and textures.
#include "KitFixture.h"

#include "cadkit/engine/VrmlLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <functional>

namespace bvxcad::test {
namespace {

const RepItem& onlyMesh(const ModelFile& m)
{
    auto polys = items(m, ItemKind::PolyBrep);
    EXPECT_EQ(polys.size(), 1u);
    return *polys.at(0);
}

TEST_F(CadkitTest, StlBinaryAndAsciiMergeVertices)
{
    for (bool binary : {true, false}) {
        const auto p = file(binary ? "torus-bin.stl" : "torus-ascii.stl");
        ASSERT_EQ(engine::fixtures::writeTorusStl(p, 40, 30, binary), "");
        auto m = mustLoad(p);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->modeller, Modeller::Stl);
        const RepItem& item = onlyMesh(*m);
        ASSERT_TRUE(item.tess);
        const Tess3D& t = *item.tess;
        EXPECT_EQ(t.coords.size() / 3, 40u * 30u) << binary; // a closed grid: one point per grid node
        ASSERT_EQ(t.faces.size(), 1u);
        EXPECT_EQ(t.faces[0].sizes, (std::vector<std::uint32_t>{2400}));
        EXPECT_EQ(t.indices.size(), 2400u * 6);
        EXPECT_TRUE(t.recomputeNormals);
        for (std::uint32_t v : t.indices)
            ASSERT_LT(v, t.coords.size() / 3);
    }
}

// An OBJ file without geometry is refused in the user's words, not in the mesh library's.
TEST_F(CadkitTest, ObjWithoutGeometryIsRefusedInPlainWords)
{
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"comments.obj", "# only a comment line that is long enough\n# and another one\n"},
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<const ModelFile> m;
        const Result r = load(write(c.name, c.content), m);
        EXPECT_EQ(r.status, Status::ReadFailed) << c.name;
        EXPECT_EQ(r.message, "The file could not be read: it holds no faces or lines to show.") << c.name;
    }
}

TEST_F(CadkitTest, StlDegeneratedTrianglesAreLeftOutAsPartial)
{
    const auto p = write(
        "degen.stl",
        "solid d\n"
        "facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 0 0\n vertex 0 1 0\n endloop\nendfacet\n"
        "facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 0 0 0\n vertex 0 1 0\n endloop\nendfacet\n"
        "endsolid d\n");
    std::shared_ptr<const ModelFile> m;
    const Result r = load(p, m);
    EXPECT_EQ(r.status, Status::Partial);
    ASSERT_TRUE(m);
    EXPECT_EQ(onlyMesh(*m).tess->faces[0].sizes[0], 1u);
    EXPECT_EQ(m->roots[0]->name, "d");
}

// Binary files small and large enough for the weld on several threads: the points are numbered
// in the order their first corner comes (signed zeros one point, each corner's own bits kept
// for the first), and triangles that are not finite or have two corners on one point are left
// out, as a plain reading of the file gives them.
TEST_F(CadkitTest, StlBinaryWeldNumbersPointsInFileOrder)
{
    const float nan = std::nanf(""), inf = HUGE_VALF;
    // One thread, several, and a file large enough to be read in parts on several.
    for (std::uint32_t triangles : {5000u, 70000u, 360000u}) {
        std::vector<float> v(std::size_t(triangles) * 9);
        std::uint32_t seed = 12345;
        const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (float& x : v) {
            const std::uint32_t r = next() % 48;
            x = r == 0 ? -0.0f : r == 1 ? 0.0f : float(r) * 0.25f - 6.0f;
        }
        for (std::size_t t = 7; t < triangles; t += 997)
            v[t * 9 + (t % 9)] = t % 2 ? nan : -inf;
        for (std::size_t t = 11; t < triangles; t += 1009)
            std::copy(&v[t * 9], &v[t * 9 + 3], &v[t * 9 + 3]); // two corners on one point
        std::string bytes(80, '\0');
        bytes.append(reinterpret_cast<const char*>(&triangles), 4);
        for (std::size_t t = 0; t < triangles; ++t) {
            bytes.append(12, '\0');
            bytes.append(reinterpret_cast<const char*>(&v[t * 9]), 36);
            bytes.append(2, '\0');
        }
        const auto path = write("weld.stl", bytes);

        // The plain reading: a map from the corner's bits (signed zero as zero) to its number.
        std::map<std::array<std::uint32_t, 3>, std::uint32_t> numbers;
        std::vector<double> coords;
        std::vector<std::uint32_t> indices;
        std::size_t skipped = 0;
        for (std::size_t t = 0; t < triangles; ++t) {
            const float* c = &v[t * 9];
            if (!std::all_of(c, c + 9, [](float x) { return std::isfinite(x); })) {
                ++skipped;
                continue;
            }
            std::uint32_t n[3];
            for (int k = 0; k < 3; ++k) {
                std::array<std::uint32_t, 3> key;
                std::memcpy(key.data(), c + 3 * k, 12);
                for (std::uint32_t& b : key)
                    b = b == 0x80000000u ? 0 : b;
                const auto it = numbers.emplace(key, std::uint32_t(numbers.size())).first;
                if (it->second == coords.size() / 3)
                    coords.insert(coords.end(), {double(c[3 * k]), double(c[3 * k + 1]), double(c[3 * k + 2])});
                n[k] = it->second;
            }
            if (n[0] == n[1] || n[1] == n[2] || n[0] == n[2]) {
                ++skipped;
                continue;
            }
            indices.insert(indices.end(), {n[0], n[0], n[1], n[1], n[2], n[2]});
        }
        ASSERT_GT(skipped, 5u);

        std::shared_ptr<const ModelFile> m;
        const Result r = load(path, m);
        EXPECT_EQ(r.status, Status::Partial) << triangles;
        EXPECT_EQ(r.message.substr(0, r.message.find(' ')), std::to_string(skipped)) << triangles;
        ASSERT_TRUE(m);
        const Tess3D& t = *onlyMesh(*m).tess;
        EXPECT_EQ(t.faces[0].sizes, std::vector<std::uint32_t>{std::uint32_t(indices.size() / 6)});
        EXPECT_TRUE(t.indices == indices) << triangles;
        ASSERT_EQ(t.coords.size(), coords.size()) << triangles;
        EXPECT_EQ(std::memcmp(t.coords.data(), coords.data(), coords.size() * sizeof(double)), 0) << triangles;
    }
}

TEST_F(CadkitTest, OcctSampleStlReads)
{
    const std::filesystem::path p = "/usr/share/opencascade/data/stl/bearing.stl";
    if (!std::filesystem::exists(p))
        GTEST_SKIP() << "occt-misc is not installed";
    auto m = mustLoad(p);
    ASSERT_TRUE(m);
    EXPECT_GT(onlyMesh(*m).tess->faces[0].sizes[0], 1000u);
}

// The VRML text made fit for the engine's reader. Long lines are broken at white space outside
// strings and comments, so that each line fits the reader's buffer (a stretch without such
// white space stays whole); numbers of Material nodes outside 0..1 are brought into range,
// the rest of the file is left as it is.
TEST(VrmlText, LongLinesBreakAndMaterialValuesComeIntoRange)
{
    const auto lines = [](std::string t) { return engine::breakLongVrmlLines(t, 10); };
    const auto materials = [](std::string t) {
        engine::clampVrmlMaterials(t);
        return t;
    };
    struct Case {
        const char* name;
        std::function<std::string(std::string)> fit;
        std::string in, out;
    };
    const Case cases[] = {
        {"short lines stay", lines, "a b c\nd e\n", "a b c\nd e\n"},
        {"break at the last space in reach", lines, "aaaa bbbb cccc dddd", "aaaa bbbb\ncccc dddd"},
        {"a comma stays before the break", lines, "1111,2222,3333,4444", "1111,2222,\n3333,4444"},
        {"no break in a string", lines, "x \"s s s s s s\" y z", "x\n\"s s s s s s\"\ny z"},
        {"an escaped quote keeps the string open", lines, "\"a\\\" b c d\" e f g", "\"a\\\" b c d\"\ne f g"},
        {"no break in a comment", lines, "# c c c c c c c c\nx", "# c c c c c c c c\nx"},
        {"a stretch without white space stays", lines, "abcdefghijklmnop q", "abcdefghijklmnop\nq"},
        {"colour and shininess", materials, "Material { diffuseColor 1.5 0.5 -0.2 shininess 2 }",
         "Material { diffuseColor 1 0.5 0 shininess 1 }"},
        {"material in range stays", materials, "DEF M Material{ambientIntensity 0.2 transparency 1e-1}",
         "DEF M Material{ambientIntensity 0.2 transparency 1e-1}"},
        {"other nodes stay", materials, "Coordinate { point [ 2 3 4 ] } Material { specularColor 9 9 9 }",
         "Coordinate { point [ 2 3 4 ] } Material { specularColor 1 1 1 }"},
        {"names and strings stay", materials, "WorldInfo { title \"Material { x 5 }\" } MyMaterial { a 5 }",
         "WorldInfo { title \"Material { x 5 }\" } MyMaterial { a 5 }"},
        {"a comment in the node", materials, "Material { # 5 7\n shininess 128 }",
         "Material { # 5 7\n shininess 1 }"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fit(c.in), c.out) << c.name;
}

// Through the kit: a coordinate list on one line of some 50 KB, and a material with values
// out of range (as exporters write them), both read; the material's colour is the file's
// sRGB value.
TEST_F(CadkitTest, VrmlWithALongLineAndOutOfRangeMaterialReads)
{
    const int n = 60; // an n x n grid of points, (n-1)^2 quads
    std::string points;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            points += std::to_string(x) + ".125 " + std::to_string(y) + ".125 0.0625, ";
    std::string quads;
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            const int a = y * n + x;
            quads += std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + n + 1) + " " +
                std::to_string(a + n) + " -1 ";
        }
    ASSERT_GT(points.size(), 50000u);
    const auto p = write("long.wrl",
                         "#VRML V2.0 utf8\nShape {\n appearance Appearance { material Material {"
                         " diffuseColor 1.2 0.148 0.5 shininess 12.8 } }\n"
                         " geometry IndexedFaceSet {\n  coord Coordinate { point [ " +
                             points + "] }\n  coordIndex [ " + quads + "]\n }\n}\n");
    auto m = mustLoad(p);
    ASSERT_TRUE(m);
    std::size_t triangles = 0;
    for (const RepItem* r : items(*m, ItemKind::PolyBrep))
        for (const TessFace& f : r->tess->faces)
            triangles += f.sizes[0];
    EXPECT_EQ(triangles, 2u * (n - 1) * (n - 1));
    ASSERT_EQ(m->graphics.colours.size(), 1u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(m->graphics.colours[0][i], (Vec3{1, 0.148, 0.5})[i], 1e-9);
}

TEST_F(CadkitTest, Vrml2MeshWithAppearance)
{
    const auto p = write(
        "tri.wrl",
        "#VRML V2.0 utf8\n"
        "Shape {\n appearance Appearance { material Material { diffuseColor 0 1 0 transparency 0.5 } }\n"
        " geometry IndexedFaceSet {\n  coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
        "  coordIndex [ 0, 1, 2, 3, -1 ]\n }\n}\n");
    auto m = mustLoad(p);
    ASSERT_TRUE(m);
    auto polys = items(*m, ItemKind::PolyBrep);
    ASSERT_FALSE(polys.empty());
    std::size_t triangles = 0;
    bool green = false;
    for (const RepItem* r : polys)
        for (const TessFace& f : r->tess->faces) {
            triangles += f.sizes[0];
            const std::uint16_t style = f.styles[0] != kNone ? f.styles[0] : r->graphics.style;
            if (style != kNone) {
                const Style& s = m->graphics.styles[style];
                green = m->graphics.colours[std::size_t(s.colour)] == Vec3{0, 1, 0} && s.hasOpacity &&
                    s.opacity == 128;
            }
        }
    EXPECT_EQ(triangles, 2u);
    EXPECT_TRUE(green);
}

const std::filesystem::path kAssimp = "/usr/share/assimp/models";

TEST_F(CadkitTest, ObjWithMtlAndTextureIntoOwnTempFolder)
{
    const auto p = kAssimp / "OBJ/spider.obj";
    if (!std::filesystem::exists(p))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    std::filesystem::path folder;
    {
        auto m = mustLoad(p);
        ASSERT_TRUE(m);
        EXPECT_FALSE(items(*m, ItemKind::PolyBrep).empty());
        EXPECT_FALSE(m->graphics.materials.empty());
        ASSERT_FALSE(m->graphics.pictures.empty());
        const Picture& pic = m->graphics.pictures[0];
        EXPECT_EQ(pic.format, "jpg");
        EXPECT_GT(pic.bytes.size(), 100u);
        ASSERT_TRUE(std::filesystem::exists(pic.file));
        EXPECT_EQ(std::filesystem::file_size(pic.file), pic.bytes.size());
        folder = pic.file.parent_path();
        bool textured = false;
        for (const RepItem* r : items(*m, ItemKind::PolyBrep))
            if (r->tess->faces[0].kinds == 0x0200) {
                textured = true;
                EXPECT_EQ(r->tess->uv.size() / 2, r->tess->coords.size() / 3);
                EXPECT_EQ(r->tess->indices.size(), 9u * r->tess->faces[0].sizes[0]);
            }
        EXPECT_TRUE(textured);
        // A second import of the same file gets a folder of its own.
        auto again = mustLoad(p);
        ASSERT_TRUE(again);
        EXPECT_NE(again->graphics.pictures.at(0).file.parent_path(), folder);
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the texture folder goes with the model";
}

TEST_F(CadkitTest, ColladaAnd3dsAndVertexColours)
{
    struct Case {
        const char* file;
        bool colours;
    };
    for (const Case c : {Case{"Collada/duck.dae", false}, Case{"3DS/fels.3ds", false},
                         Case{"OBJ/cube_with_vertexcolors.obj", true}}) {
        const auto p = kAssimp / c.file;
        if (!std::filesystem::exists(p)) {
            GTEST_SKIP() << "assimp-testmodels is not installed";
        }
        auto m = mustLoad(p);
        ASSERT_TRUE(m) << c.file;
        auto polys = items(*m, ItemKind::PolyBrep);
        ASSERT_FALSE(polys.empty()) << c.file;
        std::size_t tris = 0;
        for (const RepItem* r : polys) {
            tris += r->tess->faces[0].sizes[0];
            if (c.colours) {
                EXPECT_EQ(r->tess->faces[0].rgb.size(), 9u * r->tess->faces[0].sizes[0]) << c.file;
            }
        }
        EXPECT_GT(tris, 0u) << c.file;
    }
}

TEST_F(CadkitTest, AssimpInvalidSamplesFailWithTheirReason)
{
    const auto dir = kAssimp / "invalid";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".obj" && ext != ".dae" && ext != ".3ds")
            continue;
        std::shared_ptr<const ModelFile> m;
        const Result r = load(e.path(), m);
        // assimp mends some malformed files; what it refuses must come with its reason.
        if (e.path().filename().string().rfind("empty", 0) == 0) {
            EXPECT_NE(r.status, Status::Ok) << e.path();
        }
        if (r.status != Status::Ok) {
            EXPECT_FALSE(r.message.empty());
            EXPECT_FALSE(m);
        }
    }
}

// Textures a model names are found in the model's folder as files made on Windows name them
// (letters in another case); a name that leaves the folder is looked up inside it only.
TEST_F(CadkitTest, TexturesAreFoundInTheModelsFolderWhateverTheLetterCase)
{
    // A 1 x 1 PNG.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde\0\0\0"
                          "\x0cIDATx\x9c" "c\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef\0\0\0\0IEND\xae"
                          "B`\x82",
                          69);
    const std::filesystem::path folder = dir / "model";
    std::filesystem::create_directories(folder);
    write("model/wall.png", png);
    write("outside.png", png);
    struct Case {
        const char* name;
        const char* map;
        bool found;
    };
    const Case cases[] = {{"another case", "WALL.PNG", true},
                          {"a Windows path", "maps\\..\\Wall.png", true},
                          {"up out of the folder", "../outside.png", false},
                          {"absolute", "/nonexistent/wall.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("model/quad.mtl", std::string("newmtl m\nKd 1 1 1\nmap_Kd ") + c.map + "\n");
        const auto obj = write("model/quad.obj",
                               "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                               "usemtl m\nf 1/1 2/2 3/3\n");
        auto m = mustLoad(obj);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->graphics.pictures.size(), c.found ? 1u : 0u);
    }
}

} // namespace
} // namespace bvxcad::test
