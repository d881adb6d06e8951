// The STEP parse reading the file in blocks against the engine's own file reading, paired: each
// round parses the file both ways in fresh sessions, one after the other (the order alternating),
// and the counters give the best of three rounds of each and their ratio (blocks / engine). The
// files: drilled blocks as one flat compound (1,000, 26 MB; 100 under the ctest run) and the
// occt-misc linkrods part.
#include "cadkit/engine/Fixtures.h"
#include "cadkit/engine/StepParse.h"

#include "../MinTime.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_InterfaceModel.hxx>
#include <STEPControl_Reader.hxx>
#include <XSControl_WorkSession.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace bvxcad;
using Clock = std::chrono::steady_clock;

const std::filesystem::path& blocksCompound()
{
    static const std::filesystem::path p = [] {
        const int blocks = benchsupport::minTime() < 0.1 ? 100 : 1000;
        auto f = std::filesystem::temp_directory_path() / ("bvx-step-parse-" + std::to_string(::getpid()) + ".step");
        engine::fixtures::writeDrilledBlocks(f, blocks, false);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove(
                std::filesystem::temp_directory_path() / ("bvx-step-parse-" + std::to_string(::getpid()) + ".step"),
                ec);
        });
        return f;
    }();
    return p;
}

// Seconds to parse `file` into a fresh session, the session's teardown included; the entities
// read go to `entities`.
double parseOnce(const std::filesystem::path& file, bool blocks, int& entities)
{
    const auto t0 = Clock::now();
    {
        STEPControl_Reader reader;
        const IFSelect_ReturnStatus st =
            blocks ? engine::parseStepFile(reader, file) : reader.ReadFile(file.string().c_str());
        entities = st == IFSelect_RetDone ? reader.WS()->Model()->NbEntities() : -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_StepParseBlocksAgainstEngine(benchmark::State& state, const std::filesystem::path* (*fileOf)())
{
    const std::filesystem::path* file = fileOf();
    if (!file || !std::filesystem::exists(*file)) {
        state.SkipWithError("file missing");
        return;
    }
    double bestEngine = 1e30, bestBlocks = 1e30;
    int entitiesEngine = 0, entitiesBlocks = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const bool blocksFirst = round % 2 == 1;
            for (const bool blocks : {blocksFirst, !blocksFirst}) {
                const double s = parseOnce(*file, blocks, blocks ? entitiesBlocks : entitiesEngine);
                (blocks ? bestBlocks : bestEngine) = std::min(blocks ? bestBlocks : bestEngine, s);
            }
        }
    }
    if (entitiesEngine != entitiesBlocks || entitiesEngine <= 0) {
        state.SkipWithError("the two parses read different models");
        return;
    }
    state.counters["engine_s"] = bestEngine;
    state.counters["blocks_s"] = bestBlocks;
    state.counters["blocks_per_engine"] = bestBlocks / bestEngine;
    state.counters["entities"] = entitiesEngine;
    state.counters["MB"] = double(std::filesystem::file_size(*file)) / 1e6;
}

const std::filesystem::path* compoundFile() { return &blocksCompound(); }
const std::filesystem::path* linkrodsFile()
{
    static const std::filesystem::path p = "/usr/share/opencascade/data/step/linkrods.step";
    return &p;
}

BENCHMARK_CAPTURE(BM_StepParseBlocksAgainstEngine, blocks_compound, compoundFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StepParseBlocksAgainstEngine, linkrods, linkrodsFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
