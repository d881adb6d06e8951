// The process's resident memory for the benchmarks' memory figures: a field of
// /proc/self/status in kB ("VmRSS:" now, "VmHWM:" the peak), and a new peak started at what is
// resident now, so that the peak of one step can be set against the memory before it.
#pragma once

#include <fstream>
#include <string>

namespace benchsupport {

inline long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// The kernel's high-water mark of the resident set is set to what is resident now.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace benchsupport
