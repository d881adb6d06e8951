// The light shape healing against the full one on a table of part files: real ones (the
// occt-misc STEP parts, its B-rep and IGES models written as STEP) and generated ones (many
// faces, a socket of 64 pin holes, drilled blocks as a compound and as parts, the sample
// assembly, with one face turned over and inside out). Each round reads the file with the light
// healing, then with the full one, through the kit in this process; the counters give the best
// of five rounds for each and their ratio (light / full: never above 1), and how many shapes the
// light reading gave the full healing. Under the ctest run (tiny min time) only the small files.
#include "cadkit/engine/Engine.h"
#include "cadkit/engine/Fixtures.h"
#include "cadkit/engine/Healing.h"

#include "../MinTime.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Shape.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace bvxcad;
namespace fx = engine::fixtures;

std::filesystem::path folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bvx-healing-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("bvx-healing-bench-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

// A shape written as STEP (as a part of its own), beside the target first.
std::string writeStep(const TopoDS_Shape& shape, const std::filesystem::path& file)
{
    if (shape.IsNull())
        return "no shape";
    STEPControl_Writer writer;
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone)
        return "transfer failed";
    const std::filesystem::path part = file.string() + ".part";
    if (writer.Write(part.string().c_str()) != IFSelect_RetDone)
        return "write failed";
    std::filesystem::rename(part, file);
    return {};
}

std::string brepAsStep(const std::filesystem::path& from, const std::filesystem::path& to)
{
    TopoDS_Shape shape;
    BRep_Builder b;
    if (!BRepTools::Read(shape, from.string().c_str(), b))
        return "cannot read " + from.string();
    return writeStep(shape, to);
}

std::string igesAsStep(const std::filesystem::path& from, const std::filesystem::path& to)
{
    IGESControl_Reader reader;
    if (reader.ReadFile(from.string().c_str()) != IFSelect_RetDone)
        return "cannot read " + from.string();
    reader.TransferRoots();
    return writeStep(reader.OneShape(), to);
}

// The sample assembly with the faces of its first solid turned over: one (its shell no longer
// uses each edge both ways) or all (the solid inside out, which only its mesh shows).
std::string turnedSample(const std::filesystem::path& to, bool all)
{
    const std::filesystem::path sample = folder() / "sample.step";
    if (!std::filesystem::exists(sample))
        if (std::string e = fx::writeSampleAssembly(sample); !e.empty())
            return e;
    return fx::writeTurnedFaces(sample, to, all);
}

struct Entry {
    const char* name;
    bool small; // also under the ctest run
    std::function<std::string(const std::filesystem::path&)> make; // empty: `path` is a real file
    std::filesystem::path path;
};

const std::filesystem::path kOcct = "/usr/share/opencascade/data";

std::vector<Entry>& table()
{
    static std::vector<Entry> t = {
        {"screw", true, {}, kOcct / "step/screw.step"},
        {"linkrods", false, {}, kOcct / "step/linkrods.step"},
        {"Ball (brep)", false, [](const auto& p) { return brepAsStep(kOcct / "occ/Ball.brep", p); }, {}},
        {"CrankArm (brep)", false, [](const auto& p) { return brepAsStep(kOcct / "occ/CrankArm.brep", p); }, {}},
        {"Axis_of_bearing (brep)", false,
         [](const auto& p) { return brepAsStep(kOcct / "occ/Axis_of_bearing.brep", p); }, {}},
        {"Bottom (brep)", false, [](const auto& p) { return brepAsStep(kOcct / "occ/Bottom.brep", p); }, {}},
        {"bearing (iges)", false, [](const auto& p) { return igesAsStep(kOcct / "iges/bearing.iges", p); }, {}},
        {"hammer (iges)", false, [](const auto& p) { return igesAsStep(kOcct / "iges/hammer.iges", p); }, {}},
        {"sample assembly", true, [](const auto& p) { return fx::writeSampleAssembly(p); }, {}},
        {"sample, one face turned", true, [](const auto& p) { return turnedSample(p, false); }, {}},
        {"sample, a solid inside out", true, [](const auto& p) { return turnedSample(p, true); }, {}},
        {"5000 faces", false, [](const auto& p) { return fx::writeManyFaces(p, 5000); }, {}},
        {"socket, 1926 faces", false, [](const auto& p) { return fx::writeSocketBlock(p); }, {}},
        {"200 blocks, compound", false, [](const auto& p) { return fx::writeDrilledBlocks(p, 200); }, {}},
        {"200 blocks, parts", false, [](const auto& p) { return fx::writeDrilledBlocks(p, 200, true); }, {}},
    };
    return t;
}

void BM_LightAgainstFullHealing(benchmark::State& state, Entry* e)
{
    if (e->path.empty()) {
        const std::filesystem::path p = folder() / (std::to_string(std::distance(table().data(), e)) + ".step");
        if (const std::string err = e->make(p); !err.empty()) {
            state.SkipWithError(err.c_str());
            return;
        }
        e->path = p;
    }
    if (!std::filesystem::exists(e->path)) {
        state.SkipWithError(("no file " + e->path.string()).c_str());
        return;
    }
    auto kit = engine::makeKit();
    LoadOptions opts;
    auto readOnce = [&](bool full, int& repairs) {
        engine::setFullStepHealing(full);
        std::shared_ptr<const ModelFile> m;
        const auto t0 = std::chrono::steady_clock::now();
        const Result r = kit->load(e->path, opts, nullptr, m);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        repairs = engine::lastStepReadRepairs();
        m.reset();
        return r.status == Status::Ok ? s : -1.0;
    };
    int repairs = 0, none = 0;
    readOnce(false, repairs); // warm-up: the engine's tables and the file in the page cache
    double light = 1e300, full = 1e300;
    const int rounds = 5;
    for (auto _ : state) {
        double whole = 0;
        for (int i = 0; i < rounds; ++i) {
            const double l = readOnce(false, repairs), f = readOnce(true, none);
            if (l < 0 || f < 0) {
                state.SkipWithError("a reading failed");
                break;
            }
            light = std::min(light, l);
            full = std::min(full, f);
            whole += l + f;
        }
        state.SetIterationTime(whole);
    }
    engine::setFullStepHealing(false);
    state.counters["light_ms"] = light * 1e3;
    state.counters["full_ms"] = full * 1e3;
    state.counters["light_over_full"] = light / full;
    state.counters["repaired"] = repairs;
    state.counters["MB"] = double(std::filesystem::file_size(e->path)) / 1e6;
}

const bool registered = [] {
    const bool smallOnly = benchsupport::minTime() < 0.1;
    for (Entry& e : table())
        if (e.small || !smallOnly)
            benchmark::RegisterBenchmark((std::string("BM_LightAgainstFullHealing/") + e.name).c_str(),
                                         BM_LightAgainstFullHealing, &e)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1);
    return true;
}();

} // namespace
