// The module as the import back end loads it: only the two C entry points, counted start and
// stop, a kit that keeps working until its last user closes it.
#include "KitFixture.h"

#include "platform/Module.h"

#include <thread>

namespace bvxcad::test {
namespace {

using OpenFn = Kit* (*)(std::uint32_t);
using CloseFn = void (*)(Kit*);

TEST(CadkitModule, CountedOpenAndCloseThroughTheModule)
{
    bvxsys::Module mod = bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/plugins/etc/cadkit.so");
    ASSERT_TRUE(mod) << bvxsys::Module::lastError();
    auto open = mod.function<OpenFn>("bvxcad_open");
    auto close = mod.function<CloseFn>("bvxcad_close");
    ASSERT_TRUE(open && close);
    EXPECT_EQ(open(99), nullptr);
    Kit* a = open(kApiVersion);
    Kit* b = open(kApiVersion);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->version(), (std::pair<int, int>{1, 0}));
    close(a);
    // The first close must not tear the kit down under the second user.
    const auto p = std::filesystem::temp_directory_path() / "box.step";
    ASSERT_EQ(engine::fixtures::writeBox(p, {1, 2, 3}), "");
    std::shared_ptr<const ModelFile> m;
    EXPECT_EQ(b->load(p, {}, nullptr, m).status, Status::Ok);
    EXPECT_TRUE(m);
    m.reset();
    close(b);
    close(b); // a close too many is ignored
    Kit* c = open(kApiVersion);
    ASSERT_TRUE(c);
    close(c);
}

TEST(CadkitModule, CountingInTheEngine)
{
    EXPECT_EQ(engine::openCount(), 0);
    Kit* a = engine::openKit(kApiVersion);
    Kit* b = engine::openKit(kApiVersion);
    EXPECT_EQ(engine::openCount(), 2);
    engine::closeKit(a);
    EXPECT_EQ(engine::openCount(), 1);
    engine::closeKit(nullptr);
    EXPECT_EQ(engine::openCount(), 1);
    engine::closeKit(b);
    EXPECT_EQ(engine::openCount(), 0);
}

// In this process the engines' readers take turns; through reader processes each load has its
// own.
TEST_F(CadkitTest, ParallelLoadsAreSafe)
{
    ASSERT_EQ(engine::fixtures::writeTwoInstanceAssembly(file("pair.step")), "");
    ASSERT_EQ(engine::fixtures::writeCylinder(file("cyl.igs"), 3, 4), "");
    auto reader = engine::makeReaderKit(std::filesystem::path(BVX_BIN_DIR) / "bvx-kit-reader");
    for (Kit* k : {kit.get(), reader.get()}) {
        std::vector<std::thread> threads;
        std::atomic<int> ok{0};
        for (int i = 0; i < 6; ++i)
            threads.emplace_back([&, i] {
                std::shared_ptr<const ModelFile> m;
                const Result r = k->load(file(i % 2 ? "pair.step" : "cyl.igs"), {}, nullptr, m);
                if (r.status == Status::Ok && m && !m->roots.empty())
                    ++ok;
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(ok, 6) << (k == kit.get() ? "in this process" : "in reader processes");
    }
}

} // namespace
} // namespace bvxcad::test
