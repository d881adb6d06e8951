/*
 * Opens a section file, lends its RecordStream to the writer and sums up the outcome when closing.
 * Errors can come from three places: the open, the writes in between, and the final flush and
 * close. finish() merges them into one Section, in which the earliest failure decides the error
 * value.
 */
#include "plugins/packagewriter/core/SectionFile.h"

#include "platform/TextCodec.h"
#include "plugins/packagewriter/core/SkipLog.h"

#include <cerrno>
#include <cstring>

namespace bvxpkg {

namespace {

std::wstring joined(const std::wstring& folder, const wchar_t* name)
{
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    return path + name;
}

std::FILE* openForWriting(const std::wstring& path, int& error)
{
    std::FILE* f = std::fopen(bvxsys::toUtf8(path).c_str(), "wb");
    if (!f) {
        // Saved before logging, whose own calls may change errno.
        error = errno;
        logSkip("cannot create the section file %s: %s", bvxsys::toUtf8(path).c_str(), std::strerror(errno));
    }
    return f;
}

} // namespace

// The members are initialized in declaration order, so m_openError is already 0 when
// openForWriting stores into it.
SectionFile::SectionFile(const std::wstring& folder, const wchar_t* name) :
    m_path(joined(folder, name)), m_stream(openForWriting(m_path, m_openError)), m_out(m_stream)
{ }

SectionFile::SectionFile(std::FILE* stream, const std::wstring& path) :
    m_path(path), m_stream(stream), m_out(stream)
{ }

// Closes the file only when finish() has not run, since finish() leaves m_stream null.
SectionFile::~SectionFile()
{
    if (m_stream)
        std::fclose(m_stream);
}

Section SectionFile::finish()
{
    Section s;
    s.path = m_path;
    bool ok = m_out.ok();
    s.error = m_stream ? m_out.error() : m_openError;
    if (m_stream) {
        const auto failed = [&] {
            if (ok)
                s.error = errno;
            ok = false;
        };
        // Buffered bytes may reach the disk only now, so a full disk can first show here or in
        // fclose.
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
            failed();
        if (std::fclose(m_stream) != 0)
            failed();
        m_stream = nullptr;
    }
    if (!ok)
        logSkip("the section file %s was not written whole", bvxsys::toUtf8(m_path).c_str());
    s.ok = ok;
    return s;
}

} // namespace bvxpkg
