// The U3D reader on files of an encoder of the tests' own (u3d_encoder.py: the compressed
// profile with several resolution updates per mesh, and the plain profile of the same scene),
// and on damaged and hostile streams, which end the read with a message.
#include "U3dTestModel.h"

#include "cadkit/engine/RecordStore.h"
#include "cadkit/u3d/Fixtures.h"
#include "cadkit/u3d/U3dReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <unistd.h>

namespace bvxcad::u3dtest {
namespace {

namespace fs = std::filesystem;

struct Read {
    Result result;
    engine::RecordStore store;
    ModelFile model;
};

std::unique_ptr<Read> read(const std::vector<std::uint8_t>& bytes)
{
    auto r = std::make_unique<Read>();
    r->result = u3d::readU3d(bytes.data(), bytes.size(), r->store, r->model);
    return r;
}

std::vector<std::uint8_t> fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RemovedAtExit {
    fs::path folder;
    ~RemovedAtExit()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// The encoder's files, made once per test run.
const fs::path& encoded()
{
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        fs::path f = fs::path(tmp ? tmp : "/tmp") / ("u3d-encoded-" + std::to_string(::getpid()));
        const fs::path script = fs::path(BVX_TEST_DATA_DIR).parent_path() / "u3d_encoder.py";
        const std::string command = "python3 '" + script.string() + "' '" + f.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return f;
    }();
    static const RemovedAtExit removed{folder};
    return folder;
}

std::string key(const Triangle& t)
{
    // A triangle as its node, colour and corners from its lowest corner on (the winding kept).
    std::size_t first = 0;
    for (std::size_t k = 1; k < 3; ++k)
        if (t.corners[k] < t.corners[first])
            first = k;
    char buf[512];
    std::string s = t.node;
    std::snprintf(buf, sizeof buf, " %.3f %.3f %.3f", t.colour[0], t.colour[1], t.colour[2]);
    s += buf;
    for (std::size_t k = 0; k < 3; ++k) {
        const Vec3& p = t.corners[(first + k) % 3];
        std::snprintf(buf, sizeof buf, " (%.5f %.5f %.5f)", p[0], p[1], p[2]);
        s += buf;
    }
    return s;
}

class EncodedFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(EncodedFiles, GiveTheSourceTrianglesNamesPlacesAndColours)
{
    const fs::path base = encoded() / GetParam();
    const auto r = read(fileBytes(base.string() + ".u3d"));
    ASSERT_EQ(r->result.status, Status::Ok) << r->result.message;
    const nlohmann::json expected = nlohmann::json::parse(std::ifstream(base.string() + ".json"));

    // The tree: the group with the node of two parents placed twice under it and the points,
    // then the gem, the view with the node it places (the light places none and is left out)
    // and the line set.
    const ModelFile& m = r->model;
    ASSERT_EQ(m.roots.size(), 4u);
    EXPECT_EQ(m.roots[2]->name, "Camera");
    EXPECT_FALSE(m.roots[2]->part);
    ASSERT_EQ(m.roots[2]->sons.size(), 1u);
    EXPECT_EQ(m.roots[2]->sons[0]->name, "Badge");
    EXPECT_EQ(m.roots[0]->name, "Assembly");
    ASSERT_EQ(m.roots[0]->sons.size(), 3u);
    EXPECT_EQ(m.roots[0]->sons[0]->name, "Grid");
    EXPECT_EQ(m.roots[0]->sons[1]->name, "Grid");
    EXPECT_EQ(m.roots[0]->sons[2]->name, "Marks");
    EXPECT_EQ(m.roots[0]->sons[0]->part, m.roots[0]->sons[1]->part); // one part, placed twice
    EXPECT_EQ(m.roots[1]->name, "Gem");
    EXPECT_EQ(m.roots[3]->name, "Path");

    // Points and lines where the source has them; the points in the resource chain's colour.
    const Marks marked = marks(m);
    std::vector<Vec3> points;
    for (const auto& p : expected["points"])
        points.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<double>()});
    ASSERT_EQ(marked.points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(marked.points[i][k], points[i][k], 1e-6);
    ASSERT_EQ(marked.lines.size(), expected["lines"].size());
    for (std::size_t i = 0; i < marked.lines.size(); ++i)
        for (std::size_t e = 0; e < 2; ++e)
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(marked.lines[i][e][k], expected["lines"][i][e][k].get<double>(), 1e-6);
    const RepItem* dots = m.roots[0]->sons[2]->part->items.at(0);
    ASSERT_NE(dots->graphics.style, kNone);
    EXPECT_EQ(m.graphics.colours.at(static_cast<std::size_t>(
                  m.graphics.materials.at(static_cast<std::size_t>(m.graphics.styles.at(dots->graphics.style).material)).diffuse)),
              (Vec3{1, 0, 0}));
    EXPECT_TRUE(m.unitFromFile);
    EXPECT_DOUBLE_EQ(m.unitMm, 1.0);

    const std::map<std::string, Vec3> colours{{"Red", {1, 0, 0}}, {"Blue", {0, 0, 1}}};
    std::vector<std::string> want, got;
    for (const auto& t : expected["triangles"]) {
        Triangle tri;
        tri.node = t["node"].get<std::string>();
        tri.colour = colours.at(t["colour"].get<std::string>());
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t a = 0; a < 3; ++a)
                tri.corners[k][a] = t["corners"][k][a].get<double>();
        want.push_back(key(tri));
    }
    const std::vector<Triangle> tris = triangles(m);
    for (const Triangle& t : tris) {
        got.push_back(key(t));
        const bool blue = t.colour == Vec3{0, 0, 1};
        EXPECT_EQ(t.opacity, blue ? 128 : 255);
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got.size(), 80u);
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Profiles, EncodedFiles, ::testing::Values("compressed", "plain"));

// A scene of two group nodes and the blocks the hostile cases change.
Data scene(const std::string& firstParent, const std::string& secondParent)
{
    Data file = Data::header();
    file.groupChain("A", firstParent).groupChain("B", secondParent);
    return file;
}

TEST(U3dReader, HostileStreamsEndTheReadWithTheirReason)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"a cycle in the node parents", scene("B", "A").bytes, "is its own ancestor"});
    {
        std::vector<std::uint8_t> b = scene("", "A").bytes;
        b.resize(b.size() - 9);
        cases.push_back({"a truncated block", b, "claims"});
    }
    {
        std::vector<std::uint8_t> b = scene("", "A").bytes;
        const std::uint32_t huge = 0xFFFFFFF0u;
        std::memcpy(b.data() + Data::header().bytes.size() + 4, &huge, 4); // the first chain's data size
        cases.push_back({"a block that claims 4 GB", b, "claims"});
    }
    {
        // A base mesh that claims two billion positions in a few bytes.
        Data file = Data::header();
        Data decl;
        decl.str("M").u32(0).u32(1).u32(10).u32(0x7FFFFFFF).u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0).u32(0)
            .u32(0x7FFFFFFF).u32(0x7FFFFFFF);
        for (int i = 0; i < 3; ++i)
            decl.u32(1000);
        for (int i = 0; i < 8; ++i)
            decl.f32(1);
        decl.u32(0);
        file.block(0xFFFFFF31, decl);
        Data base;
        base.str("M").u32(0).u32(10).u32(0x7FFFFFFF).u32(0).u32(0).u32(0).u32(0).f32(1);
        file.block(0xFFFFFF3B, base);
        cases.push_back({"counts larger than the data", file.bytes, "ends inside a value"});
    }
    cases.push_back({"a hundred thousand faces coded in a few bytes", fileBytes(encoded() / "flood.u3d"),
                     "more faces than its data can hold"});
    cases.push_back({"not U3D", {'U', '3', 'D', '#', 1, 0, 0, 0, 0, 0, 0, 0}, "does not start with a U3D file header"});
    {
        Data file = Data::header();
        Data base;
        base.str("Nobody").u32(0);
        file.block(0xFFFFFF3B, base);
        cases.push_back({"a continuation of an undeclared mesh", file.bytes, "not declared"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = read(c.bytes);
        EXPECT_EQ(r->result.status, Status::ReadFailed);
        EXPECT_NE(r->result.message.find(c.message), std::string::npos) << r->result.message;
        EXPECT_EQ(r->result.message.rfind("The U3D data is damaged: ", 0), 0u) << r->result.message;
        EXPECT_TRUE(r->model.roots.empty());
    }
    // Unknown parents and blocks are no fault: the nodes hang from the world.
    const auto fine = read(scene("", "Elsewhere").bytes);
    EXPECT_EQ(fine->result.status, Status::Ok) << fine->result.message;
    EXPECT_EQ(fine->model.roots.size(), 2u);
}

TEST(U3dReader, ReportsProgressStopsWhenCancelledAndSaysWhatItLeavesOut)
{
    const std::vector<std::uint8_t> bytes = fileBytes(encoded() / "compressed.u3d");
    std::vector<double> fractions;
    {
        engine::RecordStore store;
        ModelFile model;
        const Result r = u3d::readU3d(bytes.data(), bytes.size(), store, model,
                                      [&](double f) { fractions.push_back(f); }, [] { return false; });
        EXPECT_EQ(r.status, Status::Ok) << r.message;
    }
    ASSERT_GT(fractions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    {
        engine::RecordStore store;
        ModelFile model;
        const Result r = u3d::readU3d(bytes.data(), bytes.size(), store, model, {}, [] { return true; });
        EXPECT_EQ(r.status, Status::Cancelled);
        EXPECT_TRUE(model.roots.empty());
    }
    // A texture (its declaration) is left out, and the read says so.
    Data file = Data::header();
    file.groupChain("A", "");
    Data texture;
    texture.str("Wood").u32(1).u32(1).u32(0);
    file.block(0xFFFFFF55, texture);
    const auto r = read(file.bytes);
    EXPECT_EQ(r->result.status, Status::Partial);
    EXPECT_EQ(r->result.message, "The U3D data's textures were left out.");
    EXPECT_EQ(r->model.roots.size(), 1u);
}

// Every byte of the compressed file changed in turn: each read ends, with a model (perhaps
// leaving out a block that now reads as something it does not take) or a reason.
TEST(U3dReader, DamagedCompressedDataNeverCrashes)
{
    const std::vector<std::uint8_t> good = fileBytes(encoded() / "compressed.u3d");
    int failed = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::vector<std::uint8_t> bad = good;
        bad[i] ^= static_cast<std::uint8_t>(0x5A + i);
        const auto r = read(bad);
        if (r->result.status != Status::Ok && r->result.status != Status::Partial) {
            ++failed;
            EXPECT_EQ(r->result.status, Status::ReadFailed);
            EXPECT_FALSE(r->result.message.empty());
        }
    }
    EXPECT_GT(failed, 0);
}

// Placements are counted before any is made: a tree of a few kilobytes whose levels each place
// the one above twice is refused with the part limit at once, while the same tree a level
// under it, and many placements of one box, read as one part placed everywhere.
TEST(U3dReader, ATreePlacingMoreThanThePartLimitIsRefusedBeforeItIsBuilt)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t placements; // 0: refused
    };
    const std::vector<Case> cases = {
        {"19 doubled levels", u3d::fixtures::doubledLevels(19), 0},
        {"30 doubled levels", u3d::fixtures::doubledLevels(30), 0},
        {"4 doubled levels", u3d::fixtures::doubledLevels(4), 30 + 16},
        {"2,500 boxes", u3d::fixtures::placedBoxes(2500), 1 + 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = read(c.bytes);
        if (c.placements == 0) {
            EXPECT_LT(c.bytes.size(), 8000u);
            EXPECT_EQ(r->result.status, Status::ReadFailed);
            EXPECT_EQ(r->result.message, "The model has more than 1000000 parts (setting ModelMaxParts).");
            EXPECT_TRUE(r->store.occurrences.empty());
            continue;
        }
        ASSERT_EQ(r->result.status, Status::Ok) << r->result.message;
        EXPECT_EQ(r->store.occurrences.size(), c.placements);
        EXPECT_EQ(r->store.parts.size(), 1u);
        EXPECT_EQ(triangles(r->model).size(), 12 * (c.placements - (c.placements == 46 ? 30 : 1)));
    }
}

} // namespace
} // namespace bvxcad::u3dtest
