// Saving a 2M-triangle model (200 parts of ten 1,000-triangle strips) in each model format, the
// way the program saves it (the exporter's save on the open document): the time, the file
// size and the peak memory of the save against the memory before it. Targets: at most 1 s for
// 2M triangles (binary STL at disk speed) and a peak of at most 1.25 times the memory before.
// The ctest run (tiny min time) uses 200k triangles. With BENCH_KEEP set, the files stay in TMPDIR.
#include "ExportModel.h"
#include "MinTime.h"
#include "PeakMemory.h"

#include "plugins/jtwritebridge/JTWriteBridge.h"
#include "plugins/objwriter/OBJWriter.h"
#include "plugins/stlsaver/STLSaver.h"
#include "plugins/threedswriter/Exporter3ds.h"

#include "data/SCInfo.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "platform/TextCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

using benchsupport::resetPeak;
using benchsupport::statusKb;

std::shared_ptr<bvx::IDocument> model()
{
    static std::shared_ptr<bvx::IDocument> doc;
    if (doc)
        return doc;
    const bool full = benchsupport::minTime() >= 0.1;
    bvxtest::TestDocument td = exportbench::gridModel(bvxtest::GeometryForm::Buffers, full ? 200 : 20, 10, 1000);
    td.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    td.info->setFile(L"/models/grid.stp");
    doc = std::make_shared<bvx::IDocument>();
    for (const auto& [id, schema] : td.schemas)
        doc->setSchema(id, schema);
    return doc;
}

fs::path target(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / name;
}

std::shared_ptr<bvx::Preferences> stlOutput(bool binary)
{
    auto preferences = std::make_shared<bvx::Preferences>();
    auto ui = std::make_shared<bvx::RadioBtnGrpPrefUI>(L"Output", true);
    ui->addOption(L"Binary");
    ui->addOption(L"ASCII");
    preferences->add(std::make_shared<bvxsg::Int2Value>(L"Output : ", binary ? 0 : 1), ui);
    return preferences;
}

using Save = std::function<int(const wchar_t*, const std::shared_ptr<bvx::IDocument>&)>;

void measure(benchmark::State& state, const char* file, const Save& save)
{
    const auto doc = model();
    const fs::path path = target(file);
    const std::wstring wide = bvxsys::fromUtf8(path.string());
    double ratio = 0, beforeMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(path);
        resetPeak();
        const long before = statusKb("VmRSS:");
        state.ResumeTiming();
        if (save(wide.c_str(), doc) != 0)
            state.SkipWithError("the save failed");
        state.PauseTiming();
        ratio = before > 0 ? double(statusKb("VmHWM:")) / double(before) : 0;
        beforeMb = double(before) / 1024.0;
        state.ResumeTiming();
    }
    std::error_code ec;
    state.counters["file_MB"] = double(fs::file_size(path, ec)) / 1e6;
    state.counters["before_MB"] = beforeMb;
    state.counters["peak_over_before"] = ratio;
    if (!std::getenv("BENCH_KEEP"))   // kept for comparing the files of two builds
        fs::remove(path, ec);
}

void SaveStlBinary(benchmark::State& state)
{
    measure(state, "bench_model.stl", [](const wchar_t* p, const std::shared_ptr<bvx::IDocument>& d) {
        return bvxstl::STLSaver().save(p, d, stlOutput(true), nullptr);
    });
}

void SaveStlAscii(benchmark::State& state)
{
    measure(state, "bench_model_ascii.stl", [](const wchar_t* p, const std::shared_ptr<bvx::IDocument>& d) {
        return bvxstl::STLSaver().save(p, d, stlOutput(false), nullptr);
    });
}

void SaveObj(benchmark::State& state)
{
    measure(state, "bench_model.obj", [](const wchar_t* p, const std::shared_ptr<bvx::IDocument>& d) {
        return bvxobj::OBJWriter().save(p, d, nullptr, nullptr);
    });
}

void Save3ds(benchmark::State& state)
{
    measure(state, "bench_model.3ds", [](const wchar_t* p, const std::shared_ptr<bvx::IDocument>& d) {
        return bvx3ds::exporter3ds().save(p, d, nullptr, nullptr);
    });
}

void SaveJt(benchmark::State& state)
{
    measure(state, "bench_model.jt", [](const wchar_t* p, const std::shared_ptr<bvx::IDocument>& d) {
        return bvxjtwrite::JTWriteBridge(false).save(p, d, nullptr, nullptr);
    });
}

} // namespace

BENCHMARK(SaveStlBinary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SaveStlAscii)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SaveObj)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Save3ds)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SaveJt)->Unit(benchmark::kMillisecond)->Iterations(1);
