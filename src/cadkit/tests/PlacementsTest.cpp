// STEP assemblies whose placements are bound from the file's links read as the engine's own
// transfer of each placement reads them: the same tree, names, ids, colours, layers, placements
// and meshes; placements whose links take another form are left to the engine's transfer.
#include "cadkit/engine/Placements.h"
#include "KitFixture.h"
#include "platform/Limits.h"
#include "platform/Registry.h"

#include <regex>

namespace bvxcad::test {
namespace {

namespace fs = std::filesystem;

struct BoundAfterwards {
    ~BoundAfterwards() { engine::setStepPlacementsBound(true); }
};

std::string textOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file with the representations of each placement's relationship and the axes of its
// transformation swapped (`representations` false: the axes only, so that they no longer
// belong to their representations).
std::string swapped(const std::string& step, bool representations)
{
    std::string out = std::regex_replace(
        step, std::regex(R"(ITEM_DEFINED_TRANSFORMATION\('([^']*)','([^']*)',(#\d+),(#\d+)\))"),
        "ITEM_DEFINED_TRANSFORMATION('$1','$2',$4,$3)");
    if (representations)
        out = std::regex_replace(
            out, std::regex(R"(REPRESENTATION_RELATIONSHIP\('([^']*)','([^']*)',(#\d+),(#\d+)\))"),
            "REPRESENTATION_RELATIONSHIP('$1','$2',$4,$3)");
    return out;
}

TEST_F(CadkitTest, PlacementsBoundFromTheFilesLinksReadAsTheEnginesOwnTransfer)
{
    BoundAfterwards reset;
    ASSERT_EQ(engine::fixtures::writeTwoInstanceAssembly(file("placed-pair.step")), "");
    ASSERT_EQ(engine::fixtures::writePlacedPlates(file("placed-plates.step"), 3, 4, 5), "");
    const std::string pair = textOf(file("placed-pair.step"));
    ASSERT_NE(pair.find("ITEM_DEFINED_TRANSFORMATION"), std::string::npos);
    write("placed-reversed.step", swapped(pair, true));
    write("placed-swapped-axes.step", swapped(pair, false));
    struct Case {
        fs::path path;
        std::size_t bound; // placements bound here, the others left to the engine
    };
    std::vector<Case> cases = {
        {fs::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step", 11}, // an assembly placed in another
        {file("placed-pair.step"), 2},         // one part placed twice, one placement coloured
        {file("placed-plates.step"), 15},      // turned placements, colours and layers on faces
        {file("placed-reversed.step"), 2},     // relationships stated from the assembly's side
        {file("placed-swapped-axes.step"), 0}, // axes the engine mends, with a warning
    };
    for (const char* name : {"linkrods.step", "screw.step"})
        if (fs::exists(fs::path("/usr/share/opencascade/data/step") / name))
            cases.push_back({fs::path("/usr/share/opencascade/data/step") / name, std::size_t(-1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const std::string engines = dumpOf(c.path, "--engine-placements");
        EXPECT_NE(engines.find("status: Ok"), std::string::npos) << engines;
        EXPECT_EQ(dumpOf(c.path), engines);
        engine::setStepPlacementsBound(false);
        const auto theirs = mustLoad(c.path);
        EXPECT_EQ(engine::lastStepPlacementsBound(), 0u);
        engine::setStepPlacementsBound(true);
        const auto ours = mustLoad(c.path);
        if (c.bound != std::size_t(-1)) {
            EXPECT_EQ(engine::lastStepPlacementsBound(), c.bound);
        }
        ASSERT_TRUE(theirs && ours);
        EXPECT_TRUE(bytesOf(*theirs) == bytesOf(*ours));
    }
    // The reversed statement places the parts where the plain one does (zeros may come out
    // negative from the inverted transformation).
    const auto unsigned0 = [](const std::string& s) {
        return std::regex_replace(s, std::regex("-0([ )])"), "0$1");
    };
    EXPECT_EQ(unsigned0(dumpOf(file("placed-reversed.step"))), unsigned0(dumpOf(file("placed-pair.step"))));
}

// A tree of more occurrences than the part limit is refused with the limit's reason before any
// placement is bound; one of as many as the limit reads.
TEST_F(CadkitTest, StepTreesPastThePartLimitAreRefusedBeforeTheirTransfer)
{
    struct LimitAfterwards {
        ~LimitAfterwards() { bvxsys::RegistryKey::open(bvxsys::kLimitsKey).deleteValue(L"ModelMaxParts"); }
    } reset;
    // One assembly placing one part 40 times: 41 occurrences; ten levels below a top assembly,
    // each placing the one below twice: 4,095 occurrences from 22 placements.
    ASSERT_EQ(engine::fixtures::writePlacedPlates(file("placed-40.step"), 1, 1, 40), "");
    ASSERT_EQ(engine::fixtures::writeDoubledLevels(file("placed-doubled.step"), 10), "");
    const struct {
        const char* name;
        std::uint32_t limit;
        bool reads;
        std::size_t bound;
    } cases[] = {
        {"placed-40.step", 40, false, 0},
        {"placed-40.step", 41, true, 40},
        {"placed-doubled.step", 4094, false, 0},
        {"placed-doubled.step", 4095, true, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ModelMaxParts", c.limit));
        std::shared_ptr<const ModelFile> m;
        const Result r = load(file(c.name), m);
        EXPECT_EQ(engine::lastStepPlacementsBound(), c.bound);
        if (c.reads) {
            EXPECT_EQ(r.status, Status::Ok) << r.message;
            ASSERT_TRUE(m);
            std::size_t count = 0;
            for (const Occurrence* root : m->roots) {
                std::vector<const Occurrence*> all;
                collect(root, all);
                count += all.size();
            }
            EXPECT_EQ(count, c.limit);
        } else {
            EXPECT_EQ(r.status, Status::ReadFailed);
            EXPECT_EQ(r.message,
                      "The model has more than " + std::to_string(c.limit) +
                          " parts (setting ModelMaxParts).");
            EXPECT_TRUE(!m || m->roots.empty());
        }
    }
}

} // namespace
} // namespace bvxcad::test
