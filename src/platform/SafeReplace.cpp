#include "platform/SafeReplace.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxsys {

namespace {

const char kTempMark[] = ".bvx_tmp";
constexpr std::size_t kRandomChars = 6;
// A temporary file younger than this is never taken for a left-over one: its writer may have
// created it and not locked it yet.
constexpr std::time_t kStaleAge = 10;
// The disk is set to write a file's bytes in steps of this many while the file is written.
constexpr std::uint64_t kWritebackStep = 8u << 20;

std::string tempPrefix(const std::string& name)
{
    return "." + name + kTempMark;
}

// Removes the temporary files of earlier writes to name that nobody holds any more (their
// writer was killed): regular files of this user, unlocked and not brand new.
void removeLeftOvers(int dirFd, const std::string& name)
{
    const int scanFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0)
        return;
    DIR* dir = ::fdopendir(scanFd);
    if (!dir) {
        ::close(scanFd);
        return;
    }
    const std::string prefix = tempPrefix(name);
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry.size() != prefix.size() + kRandomChars || entry.compare(0, prefix.size(), prefix) != 0)
            continue;
        const int fd = ::openat(dirFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_mtime + kStaleAge < std::time(nullptr) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            stale.push_back(entry);
        ::close(fd);
    }
    ::closedir(dir);
    for (const std::string& entry : stale)
        ::unlinkat(dirFd, entry.c_str(), 0);
}

} // namespace

SafeReplace::Place SafeReplace::placeOf(const std::string& target)
{
    Place p;
    const std::size_t slash = target.find_last_of('/');
    p.folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    p.prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    p.name = slash == std::string::npos ? target : target.substr(slash + 1);
    return p;
}

SafeReplace::SafeReplace(const std::string& target, int newMode) : SafeReplace(target, -1, newMode)
{
}

SafeReplace::SafeReplace(const std::string& target, int folderFd, int newMode)
    : m_closeDir(folderFd < 0), m_userFile(true), m_target(target)
{
    const Place place = placeOf(target);
    m_name = place.name;
    if (m_name.empty() || m_name == "." || m_name == "..") {
        m_error = EISDIR;
        return;
    }
    m_dirFd = folderFd >= 0 ? folderFd : ::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) {
        m_error = errno;
        return;
    }
    open(newMode);
    if (m_fd >= 0)
        m_temp = place.prefix + m_tempName;
}

SafeReplace::SafeReplace(int folderFd, const std::string& name, int newMode)
    : m_dirFd(folderFd), m_target(name), m_name(name)
{
    if (m_name.empty() || m_name.find('/') != std::string::npos || m_name == "." || m_name == "..") {
        m_error = EINVAL;
        return;
    }
    open(newMode);
    m_temp = m_tempName;
}

void SafeReplace::open(int newMode)
{
    if (m_dirFd < 0)
        return;
    struct stat old {};
    const bool exists = ::fstatat(m_dirFd, m_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        m_error = EISDIR;
        return;
    }
    // A target given by its path is a file of the user's: what a killed earlier write of it
    // left goes now. (Targets named in an open folder are the many files of an unpacking,
    // into a folder made for it.)
    if (m_userFile)
        removeLeftOvers(m_dirFd, m_name);
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        std::string temp = tempPrefix(m_name);
        for (std::size_t i = 0; i < kRandomChars; ++i)
            temp += kChars[random() % (sizeof kChars - 1)];
        const mode_t mode = newMode >= 0 ? static_cast<mode_t>(newMode) : 0666;
        const int fd = ::openat(m_dirFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            m_error = errno;
            return;
        }
        m_fd = fd;
        m_tempName = temp;
    }
    if (m_fd < 0) {
        if (!m_error)
            m_error = EEXIST;
        return;
    }
    ::flock(m_fd, LOCK_EX | LOCK_NB);   // held while this writer lives (see removeLeftOvers)
    if (newMode >= 0)
        ::fchmod(m_fd, static_cast<mode_t>(newMode)); // exactly as asked, whatever the umask
    else if (exists && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 0777);
}

SafeReplace::~SafeReplace()
{
    if (!m_done)
        discard();
    if (m_closeDir && m_dirFd >= 0)
        ::close(m_dirFd);
}

void SafeReplace::record(int error)
{
    if (!m_failed)
        m_error = error;
    m_failed = true;
}

void SafeReplace::fail(int error)
{
    record(error);
}

bool SafeReplace::write(const void* data, std::size_t size)
{
    if (!put(data, size, -1))
        return false;
    m_end += size;
    startWriteback(m_end);
    return true;
}

void SafeReplace::startWriteback(std::uint64_t end)
{
    // Only files that complete() syncs; the start is a hint, its failure changes nothing.
    if (m_fd < 0 || !m_userFile || end < m_writebackFrom + kWritebackStep)
        return;
    ::sync_file_range(m_fd, static_cast<off_t>(m_writebackFrom), static_cast<off_t>(end - m_writebackFrom),
                      SYNC_FILE_RANGE_WRITE);
    m_writebackFrom = end;
}

bool SafeReplace::writeAt(std::uint64_t offset, const void* data, std::size_t size)
{
    return put(data, size, static_cast<std::int64_t>(offset));
}

// At the end of what was written (offset < 0) or over the bytes at offset.
bool SafeReplace::put(const void* data, std::size_t size, std::int64_t offset)
{
    if (m_fd < 0 || m_failed) {
        if (m_fd < 0)
            record(m_error);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(m_fd, p, size) : ::pwrite(m_fd, p, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            record(errno);
            return false;
        }
        if (n == 0) {
            record(ENOSPC);
            return false;
        }
        p += n;
        if (offset >= 0)
            offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SafeReplace::complete()
{
    if (m_completed)
        return !m_failed;
    if (m_fd < 0 || m_done || m_failed) {
        if (!m_failed)
            record(m_error);
        return false;
    }
    // A user's file reaches the disk before it takes the target's place (the files of an
    // unpacking, named in an open folder, are only needed while the program runs).
    if (m_userFile && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        record(errno);
    // The lock goes with the descriptor; the file is renamed or removed by this writer next.
    if (::close(m_fd) != 0 && !m_failed)
        record(errno);
    m_fd = -1;
    m_completed = !m_failed;
    return !m_failed;
}

bool SafeReplace::place()
{
    if (m_done || m_failed || m_fd >= 0) {
        if (!m_failed)
            record(m_error);
        return false;
    }
    if (::renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) != 0) {
        record(errno);
        return false;
    }
    m_done = true;
    return true;
}

bool SafeReplace::commit()
{
    if (m_done)
        return false;
    if (!complete() || !place()) {
        discard();
        return false;
    }
    return true;
}

void SafeReplace::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.empty() && m_dirFd >= 0 && !m_done)
        ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
    m_done = true;
}

SafeReplaceSet::SafeReplaceSet() = default;

SafeReplaceSet::~SafeReplaceSet()
{
    m_files.clear();   // the files first: they name their folders by these descriptors
    for (const auto& [folder, fd] : m_folders)
        ::close(fd);
}

SafeReplace& SafeReplaceSet::add(const std::string& target, int newMode)
{
    // The files of one folder share one descriptor of it, so that a set of many files holds
    // few descriptors: each file's own is closed once the file is complete.
    const std::string folder = SafeReplace::placeOf(target).folder;
    auto known = m_folders.find(folder);
    if (known == m_folders.end()) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_files.push_back(std::make_unique<SafeReplace>(target, newMode));   // tells why
            return *m_files.back();
        }
        known = m_folders.emplace(folder, fd).first;
    }
    m_files.push_back(std::unique_ptr<SafeReplace>(new SafeReplace(target, known->second, newMode)));
    return *m_files.back();
}

bool SafeReplaceSet::commit()
{
    const auto failWith = [this](SafeReplace& f) {
        m_error = f.error();
        m_failedTarget = f.target();
        for (auto& other : m_files)
            other->discard();
        return false;
    };
    for (auto& f : m_files)
        if (!f->complete())
            return failWith(*f);
    for (auto& f : m_files)
        if (!f->place())
            return failWith(*f);
    return true;
}

bool replaceFile(const std::string& target, const void* data, std::size_t size, int& error)
{
    SafeReplace file(target);
    const bool ok = file.write(data, size) && file.commit();
    error = ok ? 0 : file.error();
    return ok;
}

} // namespace bvxsys
