// One section file of a package: created (or emptied) in the package folder under the
// section's name, written through a RecordStream, then closed. finish() answers whether the
// file opened and every write, seek and the close succeeded.
#pragma once

#include "plugins/packagewriter/core/RecordStream.h"

#include <cstdio>
#include <string>

namespace bvxpkg {

// What a section wrapper answers: the file's full path, whether it was written whole, and
// else the errno value of the failure (0 when it had none).
struct Section {
    std::wstring path;
    bool ok = false;
    int error = 0;
};

class SectionFile {
public:
    SectionFile(const std::wstring& folder, const wchar_t* name);
    // An open stream of the caller's (tests): owned and closed by this object.
    SectionFile(std::FILE* stream, const std::wstring& path);
    ~SectionFile();
    SectionFile(const SectionFile&) = delete;
    SectionFile& operator=(const SectionFile&) = delete;

    RecordStream& out() { return m_out; }
    // Closes the file (once) and answers the outcome.
    Section finish();

private:
    std::wstring m_path;
    int m_openError = 0;
    std::FILE* m_stream;
    RecordStream m_out;
};

// Opens the section, lets write(stream) fill it and answers the outcome.
template <typename Write> Section writeSection(const std::wstring& folder, const wchar_t* name, Write write)
{
    SectionFile file(folder, name);
    if (file.out().ok())
        write(file.out());
    return file.finish();
}

} // namespace bvxpkg
