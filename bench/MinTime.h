// The --benchmark_min_time the benchmark program was started with (0.5 without one): the ctest
// run passes a tiny one, and the benchmarks then work on smaller models.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace benchsupport {

inline double minTime()
{
    std::ifstream in("/proc/self/cmdline");
    std::string arg;
    const std::string key = "--benchmark_min_time=";
    while (std::getline(in, arg, '\0'))
        if (arg.compare(0, key.size(), key) == 0)
            return std::atof(arg.c_str() + key.size());
    return 0.5;
}

} // namespace benchsupport
