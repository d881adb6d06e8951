#include "cadkit/engine/References.h"
#include "platform/RegularFile.h"

#include "platform/Limits.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bvxcad::engine {
namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool inside(const fs::path& root, const fs::path& p)
{
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty())
            continue; // a trailing separator
        if (q == p.end() || *q != *r)
            return false;
    }
    return true;
}

// The entry of `dir` called `name`, else the one whose name matches without regard to case
// (the first by sorted name, so the answer is the same on every machine).
std::optional<fs::path> entry(const fs::path& dir, const fs::path& name)
{
    std::error_code ec;
    const fs::path exact = dir / name;
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    const std::string want = lower(name.string());
    std::optional<fs::path> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path n = it->path().filename();
        if (lower(n.string()) == want && (!found || n < found->filename()))
            found = it->path();
    }
    return found;
}

} // namespace

std::optional<fs::path> findReferenced(const fs::path& folder, std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.rfind("file://", 0) == 0)
        name.erase(0, 7);
    if (name.empty() || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        return std::nullopt;
    fs::path wanted = fs::path(name).lexically_normal();
    // A Windows drive ("C:/models/x.jpg") is as good as absolute.
    const bool drive = name.size() > 1 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    fs::path rel;
    if (wanted.is_absolute() && !drive) {
        // An absolute name that lies in the folder keeps its sub-folders.
        const fs::path under = wanted.lexically_relative(root);
        if (!under.empty() && *under.begin() != "..")
            rel = under;
    } else if (!drive) {
        bool climbs = false;
        for (const fs::path& c : wanted)
            climbs = climbs || c == "..";
        if (!climbs)
            rel = wanted;
    }
    if (rel.empty() || rel == ".")
        rel = wanted.filename();
    if (rel.empty() || rel == "." || rel == "..")
        return std::nullopt;
    fs::path at = root;
    for (const fs::path& c : rel) {
        if (c.empty() || c == ".")
            continue;
        std::optional<fs::path> next = entry(at, c);
        if (!next)
            return std::nullopt;
        at = *next;
    }
    // A link may lead anywhere: follow it and check where it ends.
    const fs::path real = fs::canonical(at, ec);
    if (ec || !inside(root, real))
        return std::nullopt;
    return real;
}

int openRegularFile(const fs::path& path, std::uint64_t limit, ReadRefusal& why, std::uint64_t& size)
{
    why = ReadRefusal::None;
    size = 0;
    bvxsys::FileRefusal refusal;
    std::uint64_t found = 0;
    const int fd = bvxsys::openRegularFile(path.string(), refusal, &found);
    if (fd < 0) {
        why = refusal == bvxsys::FileRefusal::Missing    ? ReadRefusal::Missing
              : refusal == bvxsys::FileRefusal::NotAFile ? ReadRefusal::NotAFile
                                                         : ReadRefusal::Unreadable;
        return -1;
    }
    if (found > limit) {
        ::close(fd);
        why = ReadRefusal::TooLarge;
        return -1;
    }
    size = found;
    return fd;
}

ReadRefusal readRegularFile(const fs::path& path, std::uint64_t limit, std::vector<std::uint8_t>& out)
{
    out.clear();
    ReadRefusal why;
    std::uint64_t size = 0;
    const int fd = openRegularFile(path, limit, why, size);
    if (fd < 0)
        return why;
    out.resize(static_cast<std::size_t>(size));
    const std::size_t done = bvxsys::readFully(fd, reinterpret_cast<char*>(out.data()), out.size());
    ::close(fd);
    out.resize(done); // a file that shrank meanwhile gives what it had
    return ReadRefusal::None;
}

std::uint64_t referencedFileLimit() { return bvxsys::limitSettingBytes(L"ReaderReferenceMaxMB", 256); }

} // namespace bvxcad::engine
