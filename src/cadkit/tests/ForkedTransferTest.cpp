// STEP assemblies whose part definitions are transferred (and meshed) in forked workers read as on one core:
// the same tree, names, ids, colours and layers (of faces too), placements, meshes, areas and
// volumes; and the workers end with the read: a worker that crashes ends it with the reader's
// crash message, a cancel ends them at once, and none is left behind.
#include "cadkit/engine/ForkedTransfer.h"
#include "KitFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/types.h>
#include <thread>

namespace bvxcad::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct OneCoreAfterwards {
    ~OneCoreAfterwards() { engine::setStepTransferWorkers(1); }
};

TEST_F(CadkitTest, PartsTransferredInWorkersGiveTheOneCoreReadingsDocument)
{
    OneCoreAfterwards reset;
    ASSERT_EQ(engine::fixtures::writeSampleAssembly(file("forked-sample.step")), "");
    ASSERT_EQ(
        engine::fixtures::writeTurnedFaces(file("forked-sample.step"), file("forked-turned.step"), false),
        "");
    ASSERT_EQ(
        engine::fixtures::writeTurnedFaces(file("forked-sample.step"), file("forked-inside-out.step"), true),
        "");
    ASSERT_EQ(engine::fixtures::writeTwoInstanceAssembly(file("forked-pair.step")), "");
    ASSERT_EQ(engine::fixtures::writeDrilledBlocks(file("forked-blockparts.step"), 40, true), "");
    ASSERT_EQ(engine::fixtures::writeDrilledBlocks(file("forked-blocks.step"), 40, false), "");
    ASSERT_EQ(engine::fixtures::writeDrilledBlocks(file("forked-marked-blocks.step"), 40, false, true), "");
    ASSERT_EQ(engine::fixtures::writePlacedPlates(file("forked-plates.step"), 5, 9, 3), "");
    struct Case {
        fs::path path;
        bool inWorkers; // whether it has parts to share out
    };
    std::vector<Case> cases = {
        {fs::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step", true},
        {file("forked-turned.step"), true},     // a shape the transfer heals fully, in a worker
        {file("forked-inside-out.step"), true}, // a solid repaired after meshing
        {file("forked-pair.step"), false},      // one part placed twice
        {file("forked-blockparts.step"), true},
        {file("forked-blocks.step"), true},  // one part of 40 solids, named and coloured
        {file("forked-marked-blocks.step"), true}, // and on layers, a face of each coloured and on a layer
        {file("forked-plates.step"), true},  // parts placed three times, colours and layers on faces
    };
    for (const char* name : {"linkrods.step", "screw.step"})
        if (fs::exists(fs::path("/usr/share/opencascade/data/step") / name))
            cases.push_back({fs::path("/usr/share/opencascade/data/step") / name, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const std::string oneCore = dumpOf(c.path, "--transfer-workers=1");
        EXPECT_NE(oneCore.find("status: Ok"), std::string::npos) << oneCore;
        EXPECT_EQ(dumpOf(c.path, "--transfer-workers=4"), oneCore);
        // Every record, style and layer as the reader hands them over.
        engine::setStepTransferWorkers(1);
        const auto here = mustLoad(c.path);
        engine::setStepTransferWorkers(4);
        const auto shared = mustLoad(c.path);
        EXPECT_EQ(engine::lastStepTransferWorkers() > 0, c.inWorkers);
        // and meshed there, as the reader's mesher would have meshed them
        EXPECT_EQ(engine::lastStepPartsMeshedInWorkers() > 0, c.inWorkers);
        ASSERT_TRUE(here && shared);
        EXPECT_TRUE(bytesOf(*here) == bytesOf(*shared));
    }
}

// The children of a process, from each of its threads' lists (the workers are forked by the
// thread that reads).
std::vector<pid_t> childrenOf(pid_t pid)
{
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
        std::ifstream in(task.path() / "children");
        for (pid_t c; in >> c;)
            out.push_back(c);
    }
    return out;
}

// A process's state letter (R, S, T, Z, ...; 0 when it is gone).
char stateNow(pid_t pid)
{
    std::ifstream in(fs::path("/proc") / std::to_string(pid) / "stat");
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos)
        return 0;
    return line[line.rfind(')') + 2];
}

bool running(pid_t pid)
{
    const char state = stateNow(pid);
    return state != 0 && state != 'Z';
}

// The state once it is `want` or the process has ended, within a second.
char stateOf(pid_t pid, char want)
{
    for (const auto deadline = Clock::now() + std::chrono::seconds(1);;
         std::this_thread::sleep_for(std::chrono::microseconds(100))) {
        const char state = stateNow(pid);
        if (state == want || !running(pid) || Clock::now() >= deadline)
            return state;
    }
}

// The signal a crashing worker is ended by. AddressSanitizer takes SIGSEGV itself and ends the
// process with an exit code (which the reader reads as a worker that failed, not one that
// crashed), so a sanitizer build sends a signal it leaves alone.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BVX_TEST_ADDRESS_SANITIZER 1
#endif
#endif
// A sanitizer build's processes also take longer to end (its transfers as much longer).
#if defined(__SANITIZE_ADDRESS__) || defined(BVX_TEST_ADDRESS_SANITIZER)
constexpr int kWorkerCrash = SIGILL;
constexpr std::chrono::milliseconds kEndedWithin{3000};
#else
constexpr int kWorkerCrash = SIGSEGV;
// A stop ends an open within a second, what the window promises; their transfers take far longer.
constexpr std::chrono::milliseconds kEndedWithin{1000};
#endif

// A read whose workers are under way: a worker that crashes ends the read with the message of
// a crashed reader, the stop button ends the read; either way the reader and every worker end.
TEST_F(CadkitTest, AWorkerThatCrashesOrAStopEndsTheReadAndEveryWorker)
{
    // Four parts of about 1,000 faces: each worker transfers one for a good part of a second.
    const fs::path plates = file("forked-crash.step");
    ASSERT_EQ(engine::fixtures::writePlacedPlates(plates, 4, 256, 2), "");
    // One part of 200 solids (large enough for workers): they wait for each other's boxes to mesh.
    const fs::path blocks = file("forked-crash-blocks.step");
    ASSERT_EQ(engine::fixtures::writeDrilledBlocks(blocks, 200, false), "");
    for (const auto& [big, crash] : {std::pair{plates, true}, std::pair{plates, false},
                                     std::pair{blocks, true}, std::pair{blocks, false}}) {
        SCOPED_TRACE(big.filename().string() + (crash ? ": a worker crashes" : ": the stop button"));
        auto reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
        struct Stop : Progress {
            std::atomic<bool> stop{false};
            void title(std::string_view) override { }
            void size(std::int64_t) override { }
            void step() override { }
            void end() override { }
            bool cancelled() const override { return stop; }
        } progress;
        Result r;
        std::shared_ptr<const ModelFile> m;
        std::thread load([&] { r = reader->load(big, {}, &progress, m); });
        // The reader (beside the one the kit keeps ready for the next load), then its workers
        // (forked once the file is parsed).
        pid_t readerPid = -1;
        std::vector<pid_t> workers;
        for (const auto deadline = Clock::now() + std::chrono::seconds(120);
             workers.size() < 2 && Clock::now() < deadline;) {
            for (pid_t pid : childrenOf(::getpid())) {
                std::ifstream comm(fs::path("/proc") / std::to_string(pid) / "comm");
                std::string name;
                if (!std::getline(comm, name) || name != "bvx-kit-reader")
                    continue;
                const std::vector<pid_t> forked = childrenOf(pid);
                if (forked.size() >= 2) {
                    readerPid = pid;
                    workers = forked;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_GE(workers.size(), 2u) << "no workers seen";
        // A worker still at work (the small solids of the compound are soon done): stopped first,
        // so that it cannot end before the signal reaches it.
        bool crashed = false;
        for (std::size_t k = 0; crash && !crashed && k < workers.size(); ++k)
            if (::kill(workers[k], SIGSTOP) == 0 && stateOf(workers[k], 'T') == 'T') {
                ::kill(workers[k], kWorkerCrash);
                ::kill(workers[k], SIGCONT);
                crashed = true;
            }
        if (!crash)
            progress.stop = true;
        load.join();
        if (workers.empty() || (crash && !crashed))
            continue;
        if (crash) {
            EXPECT_EQ(r.status, Status::ReadFailed);
            EXPECT_EQ(r.message, "The file could not be read: the reader stopped (crashed)");
        } else {
            EXPECT_EQ(r.status, Status::Cancelled) << r.message;
        }
        EXPECT_FALSE(m);
        workers.push_back(readerPid);
        std::vector<pid_t> left = workers;
        // Ended at once, not when their transfers would have been done.
        for (const auto deadline = Clock::now() + kEndedWithin; !left.empty() && Clock::now() < deadline;) {
            left.erase(std::remove_if(left.begin(), left.end(), [](pid_t p) { return !running(p); }),
                       left.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(left.empty()) << left.size() << " processes still run";
    }
}

} // namespace
} // namespace bvxcad::test
