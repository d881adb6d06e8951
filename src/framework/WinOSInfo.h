// The operating system's version, for the crash report and the usage record.
#pragma once
#include "framework/framework_export.h"

namespace bvx {

/// Operating-system version (kernel release numbers here).
class FRAMEWORK_API WinOSInfo {
public:
    WinOSInfo();
    /// Kept for callers that switch on the Windows 6.0 split: always true here.
    bool isWindowsVistaOrLater() const { return true; }
    unsigned int majorVersion() const { return m_major; }
    unsigned int minorVersion() const { return m_minor; }

private:
    unsigned int m_major = 0;
    unsigned int m_minor = 0;
};

} // namespace bvx
