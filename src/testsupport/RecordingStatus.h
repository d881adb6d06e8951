// A status manager for tests: keeps the last status text; cancels once `cancelled` is set.
#pragma once

#include "framework/IStatusManager.h"

#include <string>

namespace bvxtest {

class RecordingStatus : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t* text, bool) override { last = text ? text : L""; }
    void setProgress(int, bool) override {}
    bool isCancelled() override { return cancelled; }
    void reset() override {}
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override {}

    std::wstring last;
    bool cancelled = false;
};

} // namespace bvxtest
