// Comparing two models through the kit: groups, their areas and colours, located and scaled
// models, cancel, and models the kit did not read.
#include "KitFixture.h"

#include "bvxcad/testing.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace bvxcad::test {
namespace {

// What the tests check of one group. The colour starts at -1, which no real colour has, so an
// unset one shows in a comparison.
struct Group {
    double area = 0;
    Vec3 colour{-1, -1, -1};
    std::string name;
};

// Groups of a comparison result by key, with the area of their triangles.
std::map<std::uint32_t, Group> groups(const ModelFile& result)
{
    std::map<std::uint32_t, Group> out;
    // EXPECT with a return rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(result.comparison);
    if (!result.comparison)
        return out;
    EXPECT_EQ(result.comparison->kind, ItemKind::Set);
    EXPECT_EQ(result.comparison->children.size(), 1u);
    if (result.comparison->children.empty())
        return out;
    // The comparison holds one set, and the groups are that set's children.
    for (const RepItem* g : result.comparison->children[0]->children) {
        // Children with the same key add up their areas in one entry; the last one gives name and
        // colour.
        Group& group = out[g->groupKey];
        group.name = g->name;
        const Style& s = result.graphics.styles.at(g->graphics.style);
        group.colour = result.graphics.colours.at(std::size_t(s.colour));
        const Tess3D& t = *g->tess;
        // A triangle takes six indices, a normal and a coordinate index for each corner, so the
        // coordinates are at i + 1, i + 3 and i + 5. Each counts points of three numbers, hence
        // the factor 3.
        for (std::size_t i = 0; i + 5 < t.indices.size(); i += 6) {
            const double* a = &t.coords[t.indices[i + 1] * 3];
            const double* b = &t.coords[t.indices[i + 3] * 3];
            const double* c = &t.coords[t.indices[i + 5] * 3];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                         v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // The cross product of two sides is twice the area long: (10,0,0) and (10,10,0) give
            // (0,0,100), an area of 50. Twelve such triangles make the 600 of a 10 mm box.
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
            group.area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        }
    }
    return out;
}

// Draws the result's groups in their colours (flat shaded, seen from +x +y +z, depth tested),
// all but the group keyed `skip`, and writes the picture as an RGB PNG for a person to look at.
bool drawPng(const ModelFile& result, const std::filesystem::path& file, std::uint32_t skip = 0,
             int size = 320)
{
    // A result without a group set draws nothing and leaves no file.
    const RepItem* groupSet =
        result.comparison && !result.comparison->children.empty() ? result.comparison->children[0] : nullptr;
    if (!groupSet)
        return false;
    // View axes: right (1,-1,0)/sqrt2, up (-1,-1,2)/sqrt6, towards the eye (1,1,1)/sqrt3.
    const auto view = [](const double* p) {
        return std::array<double, 3>{(p[0] - p[1]) / std::sqrt(2.0),
                                     (2 * p[2] - p[0] - p[1]) / std::sqrt(6.0),
                                     (p[0] + p[1] + p[2]) / std::sqrt(3.0)};
    };
    // The bounds start inverted so that the first point sets them. They include the skipped group,
    // so pictures with and without it have the same scale and position.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const RepItem* g : groupSet->children)
        for (std::size_t i = 0; i + 2 < g->tess->coords.size(); i += 3) {
            const auto v = view(&g->tess->coords[i]);
            for (int k = 0; k < 2; ++k)
                lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
        }
    // The larger extent fills 90 per cent of the picture, with 5 per cent as margin: at 320 pixels
    // that is 288, starting at 16.
    const double scale = 0.9 * size / std::max(hi[0] - lo[0], hi[1] - lo[1]);
    // Larger values are nearer to the eye, so the lowest start value lets the first triangle
    // through.
    std::vector<double> depth(std::size_t(size * size), -1e300);
    std::vector<std::uint8_t> rgb(std::size_t(size * size) * 3, 255);
    for (const RepItem* g : groupSet->children) {
        if (g->groupKey == skip)
            continue;
        const Vec3 c =
            result.graphics.colours.at(std::size_t(result.graphics.styles.at(g->graphics.style).colour));
        const Tess3D& t = *g->tess;
        for (std::size_t i = 0; i + 5 < t.indices.size(); i += 6) {
            std::array<double, 3> p[3];
            for (int k = 0; k < 3; ++k) {
                p[k] = view(&t.coords[t.indices[i + 1 + std::size_t(k) * 2] * 3]);
                p[k][0] = (p[k][0] - lo[0]) * scale + 0.05 * size;
                // Picture rows count downwards while the up axis points upwards, so y is measured
                // from the upper bound.
                p[k][1] = (hi[1] - p[k][1]) * scale + 0.05 * size;
            }
            // The first corner's normal shades the whole triangle.
            const double* n = &t.normals[t.indices[i] * 3];
            // The absolute value lights both sides of a face alike. A face looking along z gets
            // 0.35 + 0.65 * 0.81 = 0.8765.
            const double light = 0.35 + 0.65 * std::abs(n[0] * 0.3 + n[1] * 0.5 + n[2] * 0.81);
            // Twice the signed area in the picture. The sign is kept: it cancels in the weights
            // below, so both windings are drawn. A triangle seen edge-on is skipped, as the
            // weights divide by this value.
            const double area =
                (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
            if (std::abs(area) < 1e-12)
                continue;
            // The triangle's bounding box, clipped to the picture so that `at` stays inside the
            // buffers.
            const int x0 = std::max(0, int(std::min({p[0][0], p[1][0], p[2][0]}))),
                      x1 = std::min(size - 1, int(std::max({p[0][0], p[1][0], p[2][0]})));
            const int y0 = std::max(0, int(std::min({p[0][1], p[1][1], p[2][1]}))),
                      y1 = std::min(size - 1, int(std::max({p[0][1], p[1][1], p[2][1]})));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    // Pixels are tested at their centres.
                    const double px = x + 0.5, py = y + 0.5;
                    // Weights of the second and third corner; the first has the rest. The point is
                    // inside when neither is negative and their sum is at most 1.
                    const double w1 =
                        ((px - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (py - p[0][1])) / area;
                    const double w2 =
                        ((p[1][0] - p[0][0]) * (py - p[0][1]) - (px - p[0][0]) * (p[1][1] - p[0][1])) / area;
                    if (w1 < 0 || w2 < 0 || w1 + w2 > 1)
                        continue;
                    const double z = p[0][2] + w1 * (p[1][2] - p[0][2]) + w2 * (p[2][2] - p[0][2]);
                    const std::size_t at = std::size_t(y * size + x);
                    // At equal depth the pixel drawn first stays, so of two groups in the same
                    // plane the earlier one shows.
                    if (z <= depth[at])
                        continue;
                    depth[at] = z;
                    // Grey 0.6 under a light of 0.8765 becomes 134.
                    for (int k = 0; k < 3; ++k)
                        rgb[at * 3 + std::size_t(k)] =
                            std::uint8_t(std::clamp(c[std::size_t(k)] * light, 0.0, 1.0) * 255);
                }
        }
    }
    FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must be set before the first call that
    // can fail while writing. Both structures and the file are released on that way out.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A row is size * 3 bytes without padding: at 320 pixels row 2 starts at byte 1920.
    for (int y = 0; y < size; ++y)
        png_write_row(png, &rgb[std::size_t(y * size) * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffer, so a write that fails this late still makes the answer false.
    return std::fclose(out) == 0;
}

// Writes the shapes to files and reads them back through the kit, so a comparison gets models the
// kit loaded itself.
class CompareTest : public CadkitTest {
protected:
    // A 10 mm box, or the same box with a 4 x 4 x 3 pocket in the middle of its top face.
    std::filesystem::path box(const std::string& name, bool pocket)
    {
        TopoDS_Shape shape = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
        // The cutter reaches 1 mm above the top at z = 10, so the two shapes have no coinciding
        // top faces and the pocket is open.
        if (pocket)
            shape = BRepAlgoAPI_Cut(shape, BRepPrimAPI_MakeBox(gp_Pnt(3, 3, 7), gp_Pnt(7, 7, 11)).Shape())
                        .Shape();
        const auto p = file(name);
        EXPECT_TRUE(BRepTools::Write(shape, p.string().c_str()));
        return p;
    }
    std::shared_ptr<const ModelFile> compare(const std::filesystem::path& a, const std::filesystem::path& b,
                                             Status expected = Status::Ok, Progress* progress = nullptr)
    {
        // Both sides are read separately, so the same path twice gives two loads, not one model
        // compared with itself.
        auto ma = mustLoad(a), mb = mustLoad(b);
        std::shared_ptr<const ModelFile> out;
        // Without both models the kit is not asked and the answer is null, which the calling test
        // checks.
        if (!ma || !mb)
            return out;
        const Result r = kit->compare(*ma, *mb, 0.001, progress, out);
        EXPECT_EQ(r.status, expected) << r.message;
        return out;
    }
};

TEST_F(CompareTest, ABoxAgainstItselfIsUnchanged)
{
    const auto p = box("same.brep", false);
    auto result = compare(p, p);
    ASSERT_TRUE(result);
    const auto g = groups(*result);
    // Six faces of 10 x 10 make 600, all under key 1; a single group means nothing was found
    // removed or added.
    ASSERT_EQ(g.size(), 1u);
    ASSERT_EQ(g.count(1), 1u);
    EXPECT_NEAR(g.at(1).area, 600, 1e-6);
    EXPECT_EQ(g.at(1).name, "Unchanged");
}

TEST_F(CompareTest, APocketShowsAsRemovedAndAddedMaterial)
{
    auto result = compare(box("plain.brep", false), box("pocket.brep", true));
    ASSERT_TRUE(result);
    const auto g = groups(*result);
    ASSERT_EQ(g.size(), 3u);
    // The first box keeps all but the pocket's opening; the second adds the pocket's floor and
    // walls. Changes are found on the sampling grid of the faces: allow a few per cent.
    EXPECT_NEAR(g.at(1).area, 600 - 16, 600 * 0.02);
    EXPECT_NEAR(g.at(2).area, 16, 16 * 0.1);
    EXPECT_NEAR(g.at(3).area, 16 + 4 * 12, 64 * 0.05);
    EXPECT_EQ(g.at(2).name, "Removed");
    EXPECT_EQ(g.at(3).name, "Added Material");
    EXPECT_EQ(g.at(1).colour, (Vec3{0.6, 0.6, 0.6}));
    EXPECT_EQ(g.at(2).colour, (Vec3{1, 0, 0}));
    EXPECT_EQ(g.at(3).colour, (Vec3{0, 1, 0}));

    // The pictures: a grey box with the pocket's opening red; without the removed group, the
    // pocket's floor and walls green.
    const auto frames = std::filesystem::path(BVX_TEST_BIN_DIR) / "compare-frames";
    std::filesystem::create_directories(frames);
    EXPECT_TRUE(drawPng(*result, frames / "pocket.png"));
    // Key 2 is left out because the removed opening lies at the top, between the eye and the
    // pocket.
    EXPECT_TRUE(drawPng(*result, frames / "pocket-added.png", 2));

    // The other way round, the pocket's faces are the removed ones.
    auto reverse = compare(file("pocket.brep"), file("plain.brep"));
    ASSERT_TRUE(reverse);
    const auto r = groups(*reverse);
    EXPECT_NEAR(r.at(2).area, 64, 64 * 0.05);
    EXPECT_NEAR(r.at(3).area, 16, 16 * 0.1);
}

TEST_F(CompareTest, InstancesAreComparedWhereTheySitAndUnitsAreMatched)
{
    // Two instances of a 10 x 20 x 30 block, the second moved by 50 along x, against the block
    // alone: the first instance is unchanged, the moved one removed.
    ASSERT_EQ(engine::fixtures::writeTwoInstanceAssembly(file("pair.step")), "");
    ASSERT_EQ(engine::fixtures::writeBox(file("block.step"), {10, 20, 30}), "");
    auto pair = compare(file("pair.step"), file("block.step"));
    ASSERT_TRUE(pair);
    const auto g = groups(*pair);
    ASSERT_EQ(g.size(), 2u);
    // A block has 2 * (10 * 20 + 10 * 30 + 20 * 30) = 2200. With two groups and no key 3, the
    // single block is fully matched by the unmoved instance.
    EXPECT_NEAR(g.at(1).area, 2200, 1e-3);
    EXPECT_NEAR(g.at(2).area, 2200, 1e-3);

    // The same 10 mm box written in inches matches the millimetre one.
    ASSERT_EQ(engine::fixtures::writeBox(file("mm.step"), {10, 10, 10}, "MM"), "");
    // 10 / 25.4 is about 0.3937 inch, that is 10 mm. Were the units not matched, the boxes would
    // differ 25.4 times in size.
    ASSERT_EQ(engine::fixtures::writeBox(file("inch.step"), {10 / 25.4, 10 / 25.4, 10 / 25.4}, "INCH"), "");
    auto scaled = compare(file("mm.step"), file("inch.step"));
    ASSERT_TRUE(scaled);
    const auto s = groups(*scaled);
    EXPECT_EQ(s.size(), 1u);
    EXPECT_NEAR(s.at(1).area, 600, 1e-3);
}

// Asks for a cancel from the first question on. The counter is atomic, so steps may be reported
// from several threads.
class CancelAtOnce : public Progress {
public:
    void title(std::string_view) override { }
    void size(std::int64_t) override { }
    void step() override { ++steps; }
    void end() override { }
    bool cancelled() const override { return true; }
    std::atomic<int> steps{0};
};

TEST_F(CompareTest, CancelAndForeignModelsGiveNoResult)
{
    const auto p = box("c.brep", false);
    CancelAtOnce cancel;
    // The helper checks the Cancelled status; here the result must be null as well.
    EXPECT_FALSE(compare(p, p, Status::Cancelled, &cancel));

    auto m = mustLoad(p);
    ASSERT_TRUE(m);
    testing::ModelBuilder b;
    b.box(b.item(b.part(b.root("r")), ItemKind::Brep), {0, 0, 0}, {1, 1, 1});
    // This model comes from the builder, not from a read of the kit, so its engine member holds
    // the builder's records.
    auto foreign = b.build();
    std::shared_ptr<const ModelFile> out;
    EXPECT_EQ(kit->compare(*m, *foreign, 0.001, nullptr, out).status, Status::BadInput);
    EXPECT_FALSE(out);
    // A negative tolerance is refused even for a model the kit has read.
    EXPECT_EQ(kit->compare(*m, *m, -1, nullptr, out).status, Status::BadInput);
}

// Records the titles a read reports, from the reading thread.
class Titles : public Progress {
public:
    void title(std::string_view t) override
    {
        // Titles arrive on the reading thread while the test polls titles(), so both take the
        // lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_titles.emplace_back(t);
    }
    void size(std::int64_t) override { }
    void step() override { }
    void end() override { ++ends; }
    bool cancelled() const override { return cancel; }
    std::vector<std::string> titles() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy, so the caller can look at it after the lock is gone.
        return m_titles;
    }

    // Set by the test thread while the reading thread asks for it, hence atomic.
    std::atomic<bool> cancel{false};
    std::atomic<int> ends{0};

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_titles;
};

TEST_F(CompareTest, AReadWaitsForTheReaderAndSaysSo)
{
    // Another read holds the reader; a comparison's read waits, says so, then reads.
    const auto p = box("wait.brep", false);
    Titles titles;
    std::shared_ptr<const ModelFile> m;
    // Starts as a failure, so a read that never wrote its result cannot pass for Ok.
    Result r{Status::BadInput, ""};
    std::thread reader;
    {
        // Taken before the thread starts, so the read is certain to find the reader busy.
        std::lock_guard<std::mutex> busy(engine::readerMutex());
        reader = std::thread([&] { r = load(p, m, &titles); });
        // Polls up to 500 times 10 ms, about 5 seconds, and stops as soon as a title appears.
        for (int i = 0; i < 500 && titles.titles().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(titles.titles().size(), 1u);
        EXPECT_EQ(titles.titles()[0], "Waiting for another file to finish reading");
    }
    // Joined after the block has released the mutex; within it the read would wait for the lock
    // and the join for the read. From here on r and m are read without a lock.
    reader.join();
    EXPECT_EQ(r.status, Status::Ok) << r.message;
    EXPECT_TRUE(m);
    ASSERT_EQ(titles.titles().size(), 2u);
    EXPECT_EQ(titles.titles()[1], "Reading wait.brep");
    // The wait and the read that follows form one progress with a single end.
    EXPECT_EQ(titles.ends.load(), 1);
}

TEST_F(CompareTest, AReadCancelledWhileItWaitsEndsItsProgress)
{
    const auto p = box("wait-cancel.brep", false);
    Titles titles;
    std::shared_ptr<const ModelFile> m;
    Result r{Status::BadInput, ""};
    {
        // Held until after the join, so the read can finish just by noticing the cancel; it never
        // gets the reader.
        std::lock_guard<std::mutex> busy(engine::readerMutex());
        std::thread reader([&] { r = load(p, m, &titles); });
        for (int i = 0; i < 500 && titles.titles().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Set once the wait has been shown, so the cancel falls into the wait and not before it.
        titles.cancel = true;
        reader.join();
    }
    EXPECT_EQ(r.status, Status::Cancelled);
    EXPECT_FALSE(m);
    // No title for reading the file follows: the read stopped before it began.
    EXPECT_EQ(titles.titles(), std::vector<std::string>{"Waiting for another file to finish reading"});
    EXPECT_EQ(titles.ends.load(), 1) << "the shown wait is ended";
}

} // namespace
} // namespace bvxcad::test
