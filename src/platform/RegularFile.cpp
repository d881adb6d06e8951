#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxsys {

int openRegularFile(const std::string& path, FileRefusal& why, std::uint64_t* size)
{
    why = FileRefusal::None;
    if (size)
        *size = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? FileRefusal::Missing : FileRefusal::Unreadable;
        return -1;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = FileRefusal::NotAFile;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size)
        *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

bool isRegularFile(const std::string& path)
{
    FileRefusal why;
    const int fd = openRegularFile(path, why);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool isSpecialFile(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode));
}

std::size_t readFully(int fd, char* into, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, into + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::string readFileStart(const std::string& path, std::size_t limit)
{
    FileRefusal why;
    const int fd = openRegularFile(path, why);
    if (fd < 0)
        return {};
    std::string out(limit, '\0');
    out.resize(readFully(fd, out.data(), limit));
    ::close(fd);
    return out;
}

const char* refusalPhrase(FileRefusal why)
{
    switch (why) {
    case FileRefusal::Missing: return "does not exist";
    case FileRefusal::NotAFile: return "is not a regular file";
    case FileRefusal::Unreadable: return "cannot be read";
    default: return "";
    }
}

} // namespace bvxsys
