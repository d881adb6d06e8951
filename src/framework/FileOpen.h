// A C stream opened by folder and name and closed with its owner; for readers and writers of
// small files.
#pragma once
#include "framework/framework_export.h"

#include <cstdio>
#include <string>

namespace bvx {

/// Owns one C stream opened by folder and name (or full path); closes it on destruction.
class FRAMEWORK_API FileOpen {
public:
    /// Opens folder + "/" + name (one separator is always inserted).
    FileOpen(const wchar_t* folder, const wchar_t* name, bool read, bool text);
    FileOpen(const wchar_t* fullPath, bool read, bool text);
    ~FileOpen();
    FileOpen(const FileOpen&) = delete;
    FileOpen& operator=(const FileOpen&) = delete;

    /// The stream, null when the open failed.
    operator FILE*() const { return m_file; }
    /// The path that was opened.
    const wchar_t* getFile() const { return m_path.c_str(); }

private:
    static const char* getOpenMode(bool read, bool text);
    void open(bool read, bool text);

    FILE* m_file = nullptr;
    std::wstring m_path;
};

} // namespace bvx
