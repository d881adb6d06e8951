// STL files made to hurt the reader: a file shortened while it is read, names padded with
// megabytes of blanks, a whole solid on one line, a FIFO in place of the file.
#include "KitFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace bvxcad::test {
namespace {

namespace fs = std::filesystem;

// Lays out 80 header bytes, the count in the machine's own byte order, then 50 bytes a triangle
// (12 of zero normal, 36 of corners, 2 of zeros), so n triangles take 84 + 50n bytes. Triangle t
// has a corner at (t + 1, 0, 0), where triangle t + 1 starts, which gives the weld corners to
// join.
std::string binaryStl(std::uint32_t triangles)
{
    std::string bytes(80, '\0');
    bytes.append(reinterpret_cast<const char*>(&triangles), 4);
    for (std::uint32_t t = 0; t < triangles; ++t) {
        const float v[9] = {float(t), 0, 0, float(t) + 1, 0, 0, float(t), 1, float(t % 7)};
        bytes.append(12, '\0');
        bytes.append(reinterpret_cast<const char*>(v), 36);
        bytes.append(2, '\0');
    }
    return bytes;
}

// Holds no line break, so each case decides for itself where lines end.
const std::string kFacet = "facet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 endloop endfacet";

// Shortens the file to a few bytes at the first report of the read, as another program that
// rewrites it would.
class ShrinkingProgress : public Progress {
public:
    explicit ShrinkingProgress(fs::path path) : m_path(std::move(path)) {}
    void title(std::string_view) override {}
    void size(std::int64_t) override {}
    void step() override { shrink(); }
    void end() override {}
    bool cancelled() const override
    {
        // The load may ask this before it reports a step, so both calls shorten the file and the
        // first one does it. The answer stays false because the load has to run to its end.
        shrink();
        return false;
    }
    bool shrunk() const { return m_shrunk; }

private:
    void shrink() const
    {
        // A failed truncate leaves the flag unset and the next call tries again. 100 bytes keep
        // the header, the count and 16 bytes of the first triangle.
        if (!m_shrunk)
            m_shrunk = ::truncate(m_path.c_str(), 100) == 0;
    }
    fs::path m_path;
    mutable bool m_shrunk = false;
};

TEST_F(CadkitTest, AnStlShortenedWhileItIsReadGivesTheMeshAsItWasOpened)
{
    // Large enough for the weld on several threads.
    const auto path = write("shrinking.stl", binaryStl(70000));
    ShrinkingProgress progress(path);
    std::shared_ptr<const ModelFile> m;
    const Result r = load(path, m, &progress);
    // Without this check the test would also pass if the load never called step() or cancelled()
    // and the file kept its length.
    EXPECT_TRUE(progress.shrunk());
    ASSERT_EQ(r.status, Status::Ok) << r.message;
    ASSERT_TRUE(m);
    fs::remove(path);
}

TEST_F(CadkitTest, AsciiStlNamesAndLayoutsReadInLinearTime)
{
    struct Case {
        std::string name, text;
        std::size_t triangles;
        std::string solidName;
    };
    const std::string blanks(1 << 20, ' ');
    // The second case repeats one facet and still expects 2 triangles, so equal facets must both
    // be kept. In the last case the word "facet" belongs to the name and must not start a facet.
    const std::vector<Case> cases = {
        {"one line", "solid one " + kFacet + " endsolid one\n", 1, "one"},
        {"one line without a name", "solid " + kFacet + " " + kFacet + " endsolid", 2, ""},
        {"name padded with blanks", "solid" + blanks + "padded" + blanks + "\n" + kFacet + "\nendsolid padded\n", 1,
         "padded"},
        {"name of several words", "solid a facet model\n" + kFacet + "\nendsolid\n", 1, "a facet model"},
    };
    for (const Case& c : cases) {
        const auto path = write("ascii-case.stl", c.text);
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<const ModelFile> m;
        const Result r = load(path, m);
        // A deadline far above the milliseconds it takes, far below the quadratic trim's seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.name;
        ASSERT_EQ(r.status, Status::Ok) << c.name << ": " << r.message;
        ASSERT_TRUE(m) << c.name;
        const auto polys = items(*m, ItemKind::PolyBrep);
        ASSERT_EQ(polys.size(), 1u) << c.name;
        // Two indices a corner and three corners a triangle: 6 for one facet, 12 for two.
        EXPECT_EQ(polys[0]->tess->indices.size(), 6 * c.triangles) << c.name;
        if (!c.solidName.empty()) {
            EXPECT_EQ(m->roots.at(0)->name, c.solidName) << c.name;
        }
    }
}

// Nothing writes to the FIFO, so a plain blocking open for reading would wait for ever; the load
// has to turn it down instead.
TEST_F(CadkitTest, BrokenStlFilesSayWhatIsWrong)
{
    const fs::path fifo = file("stl-fifo-" + std::to_string(::getpid()) + ".stl");
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string name;
        fs::path path;
        std::string message;
    };
    // binaryStl(3) is 84 + 3 * 50 = 234 bytes. Cut to 150 it still announces 3 triangles but holds
    // one and 16 bytes of the next.
    const std::vector<Case> cases = {
        {"FIFO", fifo, "not a"},
        {"empty", write("stl-empty.stl", ""), "empty"},
        {"short binary", write("stl-short.stl", binaryStl(3).substr(0, 150)), "truncated"},
        {"unclosed solid", write("stl-open.stl", "solid x\n" + kFacet + "\n"), "truncated"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<const ModelFile> m;
        const Result r = load(c.path, m);
        EXPECT_NE(r.status, Status::Ok) << c.name;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
        EXPECT_FALSE(m) << c.name;
    }
    fs::remove(fifo);
}

} // namespace
} // namespace bvxcad::test
