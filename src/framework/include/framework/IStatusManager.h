// Status text, progress and cancel for long work on the loader thread; implemented by the
// program's status bar.
#pragma once
#include "framework/framework_export.h"

namespace bvx {

/// Status text, progress and cancel (implemented by the program; called from the
/// loader thread, forwarded to the UI thread by message).  `wait` chooses sending
/// (wait until shown) over posting.
class FRAMEWORK_API IStatusManager {
public:
    virtual ~IStatusManager();
    virtual void setStatusText(const wchar_t* text, bool wait) = 0;
    virtual void setProgress(int percent, bool wait) = 0;
    /// True when the user cancelled; long operations stop when it answers true.
    virtual bool isCancelled() = 0;
    /// Clears the cancel flag and the progress count.
    virtual void reset() = 0;
    /// Number of progress updates since the last reset, minus one.
    virtual int getProgressCount() = 0;
    virtual void showProgress(bool show, bool wait) = 0;
};

} // namespace bvx
