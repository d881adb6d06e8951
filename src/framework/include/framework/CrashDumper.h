#pragma once
// Crash reports: a handler of the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and
// of std::terminate writes a text report (signal, fault address, back trace, loaded modules)
// into "<temporary folder>/<application>/", named "<application>.exe" + local time
// ("%y%m%d%H%M%S") + ".txt" ("-2", "-3", ... before ".txt" when that name is taken), and then
// lets the signal take its default course. Everything the handler needs is prepared when it is
// installed, the folder included (kept open; reports are created in it as new files of mode
// 0600, never through a link); inside it only async-signal-safe calls run. A stack overflow is
// reported from threads that called bvxsys::prepareThreadSignalStack() (platform/
// ThreadSignalStack.h) in their entry function; the installing thread is prepared here.
#include "framework/framework_export.h"

#include <string>

class FRAMEWORK_API CrashMDumper
{
public:
    // Installs the handlers for the process. The temporary folder is $TEMP, else $TMPDIR,
    // else /tmp; the application's folder below it is created (mode 0700) when missing. Nothing
    // is installed when the name is empty or that folder cannot be made or is not a folder of
    // this user's own.
    explicit CrashMDumper(const wchar_t* appName);
    CrashMDumper(const CrashMDumper&) = default;
    CrashMDumper& operator=(const CrashMDumper&) { return *this; }

    static bool isInstalled();

    // "<application>.exe" and the report folder (with its trailing "/"); empty until installed.
    static std::wstring m_szAppName;
    static std::wstring m_szAppFolder;
};
