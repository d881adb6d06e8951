// Writing files so that they appear under their names only when complete. The data goes to a new
// temporary file beside the target (".<name>.bvx_tmpXXXXXX", created exclusively and never
// through a link, same folder so that the final rename is atomic), and commit() syncs it and
// renames it onto the target. Without commit() the temporary file is removed and an existing
// target stays as it was, byte for byte. A link at the target's name is replaced by the file,
// never written through.
//
// A temporary file is locked while its writer lives; one left behind by a writer that was killed
// is removed by the next write to the same target (given by its path).
//
// The file gets the mode asked for, else the mode of the regular file it replaces, else 0666
// less the umask.
#pragma once

#include "platform/platform_export.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bvxsys {

class PLATFORM_API SafeReplace
{
public:
    // The target given by its path (UTF-8).
    explicit SafeReplace(const std::string& target, int newMode = -1);
    // The target named within an open folder (the descriptor must stay open until commit()).
    SafeReplace(int folderFd, const std::string& name, int newMode = -1);
    ~SafeReplace();
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    // False when the temporary file could not be created (error() tells why).
    bool isOpen() const { return m_fd >= 0; }
    // Descriptor of the temporary file (owned: closed by commit() or the destructor).
    int fd() const { return m_fd; }
    // The temporary file's path (for a target given by its path; else its name in the folder).
    // A library that writes by path may write there: the file exists already and is this
    // writer's own.
    const std::string& tempPath() const { return m_temp; }
    const std::string& target() const { return m_target; }

    // Writes all the bytes at the end of what was written; false (and the writer marked failed)
    // when they could not all be written.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Overwrites bytes written before, at offset from the file's start (a size or count known
    // only at the end); the end of what was written stays where it was.
    bool writeAt(std::uint64_t offset, const void* data, std::size_t size);
    // Starts the disk's writing of the bytes up to end (counted from the file's start) once
    // enough have come since the last start, so that the sync of complete() has little left to
    // wait for: the disk works while the rest is made. write() does this itself; a caller that
    // writes through a descriptor or stream of its own tells the size written so far.
    void startWriteback(std::uint64_t end);
    // Marks the writer failed with an errno value (0 for a failure without one, e.g. a codec's
    // own): commit() then keeps the target as it was.
    void fail(int error);
    bool failed() const { return m_failed || m_fd < 0; }
    // The errno value of the first failure (creating, writing, syncing or renaming), 0 when
    // there was none or it had no errno value.
    int error() const { return m_error; }

    // Syncs and closes the temporary file and renames it onto the target; true when all of it
    // succeeded. On failure the temporary file is removed.
    bool commit();
    // commit() in two steps, for files that replace their targets together: complete() syncs
    // and closes the temporary file (false when anything written so far failed; once done,
    // it answers again what it answered), place() renames it onto the target. A file
    // completed but never placed is removed.
    bool complete();
    bool place();
    // Removes the temporary file; the target is untouched.
    void discard();

private:
    friend class SafeReplaceSet;
    // A target's folder (for opening), the path's part before the name and the name.
    struct Place {
        std::string folder, prefix, name;
    };
    static Place placeOf(const std::string& target);
    // The target given by its path, in a folder already open as folderFd (kept open by the
    // caller until this writer is gone; -1: opened and closed by this writer).
    SafeReplace(const std::string& target, int folderFd, int newMode);
    void open(int newMode);
    void record(int error);
    bool put(const void* data, std::size_t size, std::int64_t offset);

    int m_dirFd = -1;
    bool m_closeDir = false;   // the folder descriptor is this writer's own
    bool m_userFile = false;   // a target given by its path: synced, left-overs removed
    std::string m_target;
    std::string m_name;      // the target's name in the folder
    std::string m_tempName;  // the temporary file's name in the folder
    std::string m_temp;
    int m_fd = -1;
    bool m_failed = false;
    int m_error = 0;
    bool m_done = false;
    bool m_completed = false;
    std::uint64_t m_end = 0;            // bytes appended by write()
    std::uint64_t m_writebackFrom = 0;  // where the next start of writing to disk begins
};

// Several files written together (a model and its companion files): no target is replaced
// until every file of the set is complete; a failure or a set that is never committed leaves
// every target as it was. The files of one folder share one descriptor of it, and a file
// completed early holds none of its own: a set of thousands of files stays within the
// process's limit of open files.
class PLATFORM_API SafeReplaceSet
{
public:
    SafeReplaceSet();
    ~SafeReplaceSet();
    SafeReplaceSet(const SafeReplaceSet&) = delete;
    SafeReplaceSet& operator=(const SafeReplaceSet&) = delete;

    // Starts the file for a target; check its isOpen().
    SafeReplace& add(const std::string& target, int newMode = -1);
    std::size_t size() const { return m_files.size(); }
    SafeReplace& operator[](std::size_t i) { return *m_files[i]; }

    // Completes every file and then renames each onto its target; true when all succeeded.
    // Nothing is renamed unless every file could be written and synced.
    bool commit();
    // The first failure's errno value (see SafeReplace::error()).
    int error() const { return m_error; }
    // The target the first failure concerns.
    const std::string& failedTarget() const { return m_failedTarget; }

private:
    std::vector<std::unique_ptr<SafeReplace>> m_files;
    std::map<std::string, int> m_folders;   // the folders' descriptors, by path
    int m_error = 0;
    std::string m_failedTarget;
};

// Writes the bytes to the target through a SafeReplace; error gets the errno value on failure.
PLATFORM_API bool replaceFile(const std::string& target, const void* data, std::size_t size, int& error);

} // namespace bvxsys
