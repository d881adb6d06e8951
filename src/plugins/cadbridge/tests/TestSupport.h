// Helpers of the back end's tests: a status manager that records what it is told, and a
// document made the way the back end makes one.
#pragma once
#include "ImporterDoc.h"
#include "data/SchemaIds.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "framework/IStatusManager.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace cbtest {

class RecordingStatus : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t* text, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        texts.emplace_back(text ? text : L"");
    }
    void setProgress(int percent, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        progress.push_back(percent);
        ++count;
    }
    bool isCancelled() override { return ++asked > cancelAfter; }
    void reset() override { ++resets; }
    int getProgressCount() override { return count - 1; }
    void showProgress(bool, bool) override {}

    std::vector<std::wstring> texts;
    std::vector<int> progress;
    int count = 0;
    int resets = 0;
    std::atomic<long> asked{0};
    long cancelAfter = 1L << 40;   // the number of isCancelled answers before it says true

private:
    std::mutex m_mutex;
};

} // namespace cbtest
