// How far the STEP transfer of many part definitions goes on several cores. BM_ForkedStepTransfer,
// the prototype: the file parsed once, then K forked workers that share the parsed model
// copy-on-write, each transferring every K-th solid (with the engine's default healing) and
// handing its shapes back as binary B-rep in a memory file, which the parent reads; against the
// same transfer in one process; the file: drilled blocks as parts (1000, 26 MB; 100 under the
// ctest run). BM_StepLoadWithTransferWorkers: the kit's whole load of an assembly of distinct
// plates each placed three times (6 plates of about 1,030 faces, 26 MB; 2 plates of 16 holes
// under the ctest run) with the parts transferred in up to K workers (1: on one core).
#include "cadkit/engine/Engine.h"
#include "cadkit/engine/Fixtures.h"
#include "cadkit/engine/ForkedTransfer.h"

#include "../MinTime.h"

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_InterfaceModel.hxx>
#include <STEPControl_Reader.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <TopoDS_Compound.hxx>
#include <XSControl_WorkSession.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bvxcad;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A file of this process's in the temporary folder, removed when the program ends.
std::filesystem::path scratch(const std::string& stem)
{
    static std::vector<std::filesystem::path> made;
    if (made.empty())
        std::atexit([] {
            std::error_code ec;
            for (const std::filesystem::path& f : made)
                std::filesystem::remove(f, ec);
        });
    made.push_back(std::filesystem::temp_directory_path() /
                   (stem + "-" + std::to_string(::getpid()) + ".step"));
    return made.back();
}

const std::filesystem::path& blockParts()
{
    static const std::filesystem::path p = [] {
        const std::filesystem::path f = scratch("bvx-forked-transfer");
        engine::fixtures::writeDrilledBlocks(f, benchsupport::minTime() < 0.1 ? 100 : 1000, true);
        return f;
    }();
    return p;
}

// The solids of the parsed file, by entity number.
std::vector<Standard_Integer> solidEntities(STEPControl_Reader& reader)
{
    std::vector<Standard_Integer> out;
    const Handle(Interface_InterfaceModel) model = reader.WS()->Model();
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i)
        if (model->Value(i)->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep)))
            out.push_back(i);
    return out;
}

// Transfers the solids numbered `worker`, `worker + workers`, ... into one compound.
TopoDS_Shape transferShare(STEPControl_Reader& reader, const std::vector<Standard_Integer>& solids, int worker,
                           int workers)
{
    const Handle(Interface_InterfaceModel) model = reader.WS()->Model();
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (std::size_t i = std::size_t(worker); i < solids.size(); i += std::size_t(workers)) {
        const Standard_Integer before = reader.NbShapes();
        reader.TransferEntity(model->Value(solids[i]));
        for (Standard_Integer s = before + 1; s <= reader.NbShapes(); ++s)
            b.Add(c, reader.Shape(s));
    }
    return c;
}

// The worker counts every transfer benchmark is run with: one core, a few, and all of them.
void workerCounts(benchmark::internal::Benchmark* b)
{
    for (const int n : {1, 2, 4, 8, 15})
        b->Arg(n);
}

void BM_ForkedStepTransfer(benchmark::State& state)
{
    const int workers = int(state.range(0));
    double parse = 0, transfer = 0, handBack = 0, whole = 0;
    std::size_t solids = 0, bytes = 0;
    const std::string file = blockParts().string(); // written before the clock starts
    for (auto _ : state) {
        const auto t0 = Clock::now();
        STEPControl_Reader reader;
        if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) {
            state.SkipWithError("the file could not be read");
            return;
        }
        const std::vector<Standard_Integer> list = solidEntities(reader);
        solids = list.size();
        const auto t1 = Clock::now();
        std::vector<TopoDS_Shape> shapes;
        bytes = 0;
        if (workers == 1) {
            shapes.push_back(transferShare(reader, list, 0, 1));
        } else {
            struct Worker {
                pid_t pid;
                int fd;
            };
            std::vector<Worker> started;
            for (int k = 0; k < workers; ++k) {
                const int fd = ::memfd_create("bvx-transfer", 0);
                const pid_t pid = ::fork();
                if (pid == 0) {
                    std::ostringstream out;
                    BinTools::Write(transferShare(reader, list, k, workers), out);
                    const std::string data = out.str();
                    std::size_t at = 0;
                    while (at < data.size()) {
                        const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
                        if (n <= 0)
                            ::_exit(1);
                        at += std::size_t(n);
                    }
                    ::_exit(0);
                }
                started.push_back({pid, fd});
            }
            for (const Worker& w : started) {
                int status = 0;
                ::waitpid(w.pid, &status, 0);
            }
            const auto t2 = Clock::now();
            transfer = seconds(t1, t2);
            for (const Worker& w : started) {
                const off_t size = ::lseek(w.fd, 0, SEEK_END);
                std::string data(std::size_t(size), '\0');
                ::pread(w.fd, data.data(), data.size(), 0);
                ::close(w.fd);
                bytes += data.size();
                std::istringstream in(data);
                TopoDS_Shape s;
                BinTools::Read(s, in);
                shapes.push_back(s);
            }
            handBack = seconds(t2, Clock::now());
        }
        const auto t3 = Clock::now();
        if (workers == 1)
            transfer = seconds(t1, t3);
        parse = seconds(t0, t1);
        whole = seconds(t0, t3);
        state.SetIterationTime(whole);
    }
    state.counters["solids"] = double(solids);
    state.counters["parse_s"] = parse;
    state.counters["transfer_s"] = transfer;
    state.counters["handback_s"] = handBack;
    state.counters["handback_MB"] = double(bytes) / 1e6;
    state.counters["whole_s"] = whole;
}
BENCHMARK(BM_ForkedStepTransfer)
    ->Apply(workerCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

const std::filesystem::path& placedPlates()
{
    static const std::filesystem::path p = [] {
        const bool small = benchsupport::minTime() < 0.1;
        const std::filesystem::path f = scratch("bvx-placed-plates");
        engine::fixtures::writePlacedPlates(f, small ? 2 : 6, small ? 16 : 256, 3);
        return f;
    }();
    return p;
}

void BM_StepLoadWithTransferWorkers(benchmark::State& state)
{
    const std::filesystem::path& file = placedPlates(); // written before the clock starts
    engine::setStepTransferWorkers(int(state.range(0)));
    auto kit = engine::makeKit();
    int workers = 0;
    for (auto _ : state) {
        std::shared_ptr<const ModelFile> model;
        const Result r = kit->load(file, {}, nullptr, model);
        if (r.status != Status::Ok) {
            state.SkipWithError(r.message.c_str());
            break;
        }
        workers = engine::lastStepTransferWorkers();
    }
    engine::setStepTransferWorkers(1);
    state.counters["workers"] = workers;
}
BENCHMARK(BM_StepLoadWithTransferWorkers)->Apply(workerCounts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
