// The resident bytes of this test process.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace bvxheutils::test {

inline std::size_t resident()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0, kept = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &kept) != 2)
            kept = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(kept) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace bvxheutils::test
