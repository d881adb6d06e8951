// The canvas fills its vertex buffers straight from the file-data cache: reading one part's
// vertex range is on the path of every cached model that is drawn.
#include "framework/FileDataReader.h"
#include "framework/FileDataWriter.h"

#include "platform/TextCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A cache in a fresh folder below the temporary folder with one part of n coloured vertices.
struct Cache {
    explicit Cache(int n)
    {
        folder = std::filesystem::temp_directory_path() / ("bvx_bench_cache_" + std::to_string(::getpid()) + "_" + std::to_string(n));
        std::filesystem::create_directories(folder);
        bvx::FileDataWriter w(wide().c_str(), L"bench");
        w.setStartPos(part);
        for (int i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            w.write(bvxmath::Tuple<float, 3>(f, f, f), bvxmath::Tuple<float, 3>(0, 0, 1),
                    bvxmath::Tuple<float, 4>(1, 0, 0, 1));
        }
        w.setEndPos(part);
        w.setCount(2, n, 0, 0, part);
    }
    ~Cache()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::wstring wide() const { return bvxsys::fromUtf8(folder.string()); }

    std::filesystem::path folder;
    bvx::PartInfo part;
};

void BM_ReadVertexRange(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Cache cache(n);
    bvx::FileDataReader reader(cache.wide().c_str(), L"bench");
    const bvx::Info& range = cache.part.entries[bvx::PartInfo::VNC];
    std::vector<float> buffer(static_cast<std::size_t>(n) * 10);
    for (auto _ : state) {
        const bool ok = reader.readVertices(2, range, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(n) * 40);
}
BENCHMARK(BM_ReadVertexRange)->Arg(1000)->Arg(200000);

} // namespace
