// A status manager for exporter tests: keeps the last status text, never cancels.
#pragma once

#include "framework/IStatusManager.h"

#include <string>

namespace bvxtest {

class RecordingStatus : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t* text, bool) override { last = text ? text : L""; }
    void setProgress(int, bool) override {}
    bool isCancelled() override { return false; }
    void reset() override {}
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override {}

    std::wstring last;
};

} // namespace bvxtest
