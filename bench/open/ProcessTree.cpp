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

// The process's RSS in kB, from its counters; 0 when it has ended.
long rssKb(pid_t pid)
{
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r");
    if (!f)
        return 0;
    long pages = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The process's PSS in kB, from a walk of its pages; 0 when it has ended.
long pssKb(pid_t pid)
{
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/smaps_rollup").c_str(), "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "Pss:", 4) == 0) {
            kb = std::strtol(line + 4, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb;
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

TreeMemory::TreeMemory(int pssEvery, std::chrono::milliseconds interval) :
    m_interval(interval), m_pssEvery(pssEvery)
{
    sample(m_pssEvery > 0);
    m_thread = std::thread([this] {
        for (int n = 1; m_running.load(); ++n) {
            std::this_thread::sleep_for(m_interval);
            sample(m_pssEvery > 0 && n % m_pssEvery == 0);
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
    sample(m_pssEvery > 0);
}

void TreeMemory::sample(bool withPss)
{
    std::vector<pid_t> tree = descendants(::getpid());
    tree.push_back(::getpid());
    long rss = 0, pss = 0;
    for (pid_t pid : tree) {
        rss += rssKb(pid);
        if (withPss)
            pss += pssKb(pid);
    }
    if (rss > m_peakRssKb.load())
        m_peakRssKb = rss;
    if (withPss && pss > m_peakPssKb.load())
        m_peakPssKb = pss;
    if (static_cast<int>(tree.size()) > m_peakProcesses.load())
        m_peakProcesses = static_cast<int>(tree.size());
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
