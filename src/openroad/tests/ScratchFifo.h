// A FIFO in the scratch folder, for the cases that must not be read (its reader would wait for
// ever); removed with the object.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchFifo {
public:
    explicit ScratchFifo(const std::string& name)
    {
        const char* tmp = std::getenv("TMPDIR");
        path = std::filesystem::path(tmp ? tmp : "/tmp") / (std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove(path);
        made = ::mkfifo(path.c_str(), 0600) == 0;
    }
    ~ScratchFifo() { std::filesystem::remove(path); }
    ScratchFifo(const ScratchFifo&) = delete;
    ScratchFifo& operator=(const ScratchFifo&) = delete;

    std::filesystem::path path;
    bool made = false;
};
