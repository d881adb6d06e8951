// The start page's row sources before it shows: the recent files with their folders and the
// walk of a Dropbox folder of 50,000 files in 2,000 folders (a fifth of them models, the rest
// other files, some folders hidden), filtered by the open filters' extensions.
// Target: under 0.5 s for the whole set of rows.
#include "../MinTime.h"

#include "plugins/pluginhost/core/RowSources.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A private settings store and tree folder for the process, removed at its end: the
// benchmark never touches the user's.
struct Scratch {
    fs::path folder;
    Scratch()
    {
        char templ[] = "/tmp/bvx_startpage_bench.XXXXXX";
        if (const char* made = ::mkdtemp(templ)) {
            folder = made;
            ::setenv("BRIMVEX_CONFIG_HOME", (folder / "config").c_str(), 1);
        }
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!folder.empty())
            fs::remove_all(folder, ec);
    }
} g_scratch;

struct Tree {
    fs::path root;
    std::size_t files = 0;
};

// Built once per process below a private folder: 2,000 folders (40 top folders of 49
// sub-folders and the top folders themselves, one in 50 hidden), 25 files each.
const Tree& tree(std::size_t folders)
{
    static Tree t;
    if (!t.root.empty())
        return t;
    t.root = g_scratch.folder / "Dropbox";
    std::size_t n = 0;
    for (std::size_t top = 0; n < folders; ++top) {
        const fs::path parent = t.root / ((top % 50 == 49 ? "." : "") + ("project" + std::to_string(top)));
        for (std::size_t sub = 0; sub < 50 && n < folders; ++sub, ++n) {
            const fs::path folder = sub == 0 ? parent : parent / ("part" + std::to_string(sub));
            fs::create_directories(folder);
            for (int f = 0; f < 25; ++f) {
                const char* ext = f % 5 == 0 ? ".stp" : f % 5 == 1 ? ".txt" : f % 5 == 2 ? ".pdf" : f % 5 == 3 ? ".png" : ".doc";
                std::ofstream(folder / ("file" + std::to_string(f) + ext));
                ++t.files;
            }
        }
    }
    return t;
}

void BM_StartPageRows(benchmark::State& state)
{
    const std::size_t folders = benchsupport::minTime() < 0.1 ? 200 : 2000;
    const Tree& t = tree(folders);
    bvxsys::RegistryKey recent = bvxsys::RegistryKey::open(bvxhost::kRecentFileKey, true);
    for (int i = 1; i <= 10; ++i)
        recent.writeText(L"File" + std::to_wstring(i), bvxsys::fromUtf8((t.root / ("project" + std::to_string(i)) / "file0.stp").string()));
    const std::vector<std::wstring> filters{L"STEP", L"*.stp;*.step;", L"IGES", L"*.igs;*.iges;", L"All", L"*.stp;*.step;*.igs;*.iges;"};
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto files = bvxhost::readRecentFiles();
        const auto folderRows = bvxhost::recentFolders(files);
        const auto walk = bvxhost::walkDropbox(bvxsys::fromUtf8(t.root.string()), bvxhost::openExtensions(filters));
        rows = files.size() + folderRows.size() + walk.files.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["files_in_tree"] = double(t.files);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StartPageRows)->Unit(benchmark::kMillisecond);

} // namespace
