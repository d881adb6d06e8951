#include "ProcessTree.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>

namespace bvxopen {

namespace {

// The children of pid, from the children list of each of its threads.
std::vector<pid_t> children(pid_t pid)
{
    std::vector<pid_t> found;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::FILE* f = std::fopen((tasks + "/" + entry->d_name + "/children").c_str(), "r");
        if (!f)
            continue;
        long child = 0;
        while (std::fscanf(f, "%ld", &child) == 1)
            found.push_back(static_cast<pid_t>(child));
        std::fclose(f);
    }
    ::closedir(dir);
    return found;
}

struct Sizes {
    long pssKb = 0;
    long rssKb = 0;
};

// The process's PSS and RSS in kB; 0 when it has ended.
Sizes sizesOf(pid_t pid)
{
    Sizes sizes;
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/smaps_rollup").c_str(), "r");
    if (!f)
        return sizes;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "Rss:", 4) == 0)
            sizes.rssKb = std::strtol(line + 4, nullptr, 10);
        else if (std::strncmp(line, "Pss:", 4) == 0)
            sizes.pssKb = std::strtol(line + 4, nullptr, 10);
    }
    std::fclose(f);
    return sizes;
}

} // namespace

std::vector<pid_t> TreeMemory::descendants(pid_t pid)
{
    std::vector<pid_t> all = children(pid);
    for (std::size_t i = 0; i < all.size(); ++i)
        for (pid_t grandchild : children(all[i]))
            all.push_back(grandchild);
    return all;
}

TreeMemory::TreeMemory(std::chrono::milliseconds interval) : m_interval(interval)
{
    sample();
    m_thread = std::thread([this] {
        while (m_running.load()) {
            std::this_thread::sleep_for(m_interval);
            sample();
        }
    });
}

TreeMemory::~TreeMemory() { stop(); }

void TreeMemory::stop()
{
    if (!m_thread.joinable())
        return;
    m_running = false;
    m_thread.join();
    sample();
}

void TreeMemory::sample()
{
    const pid_t self = ::getpid();
    const std::vector<pid_t> below = descendants(self);
    Sizes sum = sizesOf(self);
    for (pid_t pid : below) {
        const Sizes one = sizesOf(pid);
        sum.pssKb += one.pssKb;
        sum.rssKb += one.rssKb;
    }
    if (sum.pssKb > m_peakPssKb.load())
        m_peakPssKb = sum.pssKb;
    if (sum.rssKb > m_peakRssKb.load())
        m_peakRssKb = sum.rssKb;
    const int processes = static_cast<int>(below.size()) + 1;
    if (processes > m_peakProcesses.load())
        m_peakProcesses = processes;
}

std::vector<pid_t> waitForChildren(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Reaps what has ended; a child that another thread of this process reaps is gone too.
        int status = 0;
        while (::waitpid(-1, &status, WNOHANG) > 0) { }
        std::vector<pid_t> left = TreeMemory::descendants(::getpid());
        // A child that has ended but is not reaped yet still stands in the list as a zombie.
        std::vector<pid_t> running;
        for (pid_t pid : left) {
            std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
            char state = 0;
            if (f) {
                if (std::fscanf(f, "%*d (%*[^)]) %c", &state) != 1)
                    state = 0;
                std::fclose(f);
            }
            if (f && state != 'Z' && state != 'X')
                running.push_back(pid);
        }
        if (running.empty() || std::chrono::steady_clock::now() >= end)
            return running;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace bvxopen
