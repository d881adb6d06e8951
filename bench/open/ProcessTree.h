// The memory of this process and of every process below it (the reader, its workers), sampled
// from /proc on a thread of its own, as a sampler outside the tree samples it: at each sample
// the resident sets (RSS: a page shared by two processes counted twice) of the whole tree are
// added up, and when asked for, every few samples also the proportional set sizes (PSS: each
// shared page split among all its users on the machine); the largest sums are the peaks. The
// RSS comes from the kernel's counters (cheap at any rate) but counts the pages that forked
// workers share with the reader once for each of them; the PSS counts them once, and costs a walk
// of every page table of the tree, which slows the reader measured by some 2-10%.
#pragma once

#include <atomic>
#include <chrono>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace bvxopen {

class TreeMemory {
public:
    // interval: between two RSS samples; the PSS is taken every pssEvery-th sample (never when 0).
    explicit TreeMemory(int pssEvery = 0, std::chrono::milliseconds interval = std::chrono::milliseconds(10));
    ~TreeMemory();
    TreeMemory(const TreeMemory&) = delete;
    TreeMemory& operator=(const TreeMemory&) = delete;

    // Takes one more sample and stops sampling; the peaks stay.
    void stop();
    // The largest sums of the tree's PSS (0 when not taken) and RSS seen, in MB.
    double peakPssMegabytes() const { return m_peakPssKb.load() / 1024.0; }
    double peakRssMegabytes() const { return m_peakRssKb.load() / 1024.0; }
    // The largest number of processes in the tree seen.
    int peakProcesses() const { return m_peakProcesses.load(); }

    // The processes below pid (children, their children, ...).
    static std::vector<pid_t> descendants(pid_t pid);

private:
    void sample(bool withPss);

    std::atomic<bool> m_running{true};
    std::atomic<long> m_peakPssKb{0};
    std::atomic<long> m_peakRssKb{0};
    std::atomic<int> m_peakProcesses{0};
    std::chrono::milliseconds m_interval;
    int m_pssEvery;
    std::thread m_thread;
};

// Waits until this process has no child left (the reader ends when its model is let go of),
// reaping those that end, for at most `limit`. Answers the children still running then.
std::vector<pid_t> waitForChildren(std::chrono::milliseconds limit);

} // namespace bvxopen
