// A buffered output file that takes the place of its target only when complete (a stdio stream
// over a bvxsys::SafeReplace): the bytes go to a new temporary file beside the target, and
// commit() flushes, syncs and renames it onto the target. Without a successful commit the
// temporary file is removed and whatever stood at the target stays as it was.
#pragma once

#include "platform/SafeReplace.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace bvxmesh {

class ReplacingFile
{
public:
    // Opens the temporary file for the target (a UTF-8 path); check isOpen().
    explicit ReplacingFile(const std::string& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    std::FILE* stream() const { return m_file; }
    const std::string& tempPath() const { return m_replace.tempPath(); }
    const std::string& target() const { return m_target; }

    // Writes bytes; false (and the file marked failed) when they could not all be written.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    bool failed() const { return m_failed || !m_file; }
    // Marks the file failed with an errno value (a failure of the stream used directly).
    void fail(int error)
    {
        if (!m_failed)
            m_error = error;
        m_failed = true;
    }
    // The errno value of the first failure, 0 when there was none or it had none.
    int error() const { return m_error ? m_error : m_replace.error(); }

    // Closes the temporary file and renames it onto the target. True when every write, the
    // flush, the sync and the rename succeeded; otherwise the temporary file is removed.
    bool commit();
    // commit() in two steps, for files that replace their targets together (see
    // bvxsys::SafeReplace): complete() flushes, syncs and closes, place() renames.
    bool complete();
    bool place();
    // Removes the temporary file; the target is untouched.
    void discard();

private:
    bool closeStream();

    std::string m_target;
    bvxsys::SafeReplace m_replace;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    int m_error = 0;
    std::uint64_t m_written = 0;   // bytes given to the stream
};

} // namespace bvxmesh
