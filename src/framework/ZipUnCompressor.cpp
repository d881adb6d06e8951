#include "framework/ZipUnCompressor.h"

#include "framework/SafeReplace.h"

#include "platform/TextCodec.h"

#include <zip.h>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace bvx {

namespace {

// True when an entry name stays inside the target folder: relative, no drive, no ".." part
// (both separators count, since archives made elsewhere may use "\").
bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool writeAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void createFolderChain(const std::string& folder, bool createLast)
{
    std::string target = folder;
    if (!createLast) {
        const std::size_t slash = target.find_last_of('/');
        target = slash == std::string::npos ? std::string() : target.substr(0, slash);
    }
    if (target.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
}

} // namespace

ZipExtractor::ZipExtractor(const wchar_t* archivePath)
{
    if (!archivePath)
        return;
    int err = 0;
    m_zip = zip_open(bvxsys::toUtf8(archivePath).c_str(), ZIP_RDONLY, &err);
    m_open = m_zip ? 1 : 0;
}

ZipExtractor::~ZipExtractor()
{
    if (m_zip)
        zip_discard(m_zip);
}

UnzipResult ZipExtractor::extract(const wchar_t* folder, bool createLast)
{
    m_failedEntry.clear();
    const std::string target = folder ? bvxsys::toUtf8(folder) : std::string();
    createFolderChain(target, createLast);
    if (!m_zip)
        return UnzipResult::NotOpen;
    // Without a folder the entries would land in the root folder ("/" + name).
    if (target.empty())
        return UnzipResult::WriteFailed;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    std::set<std::string> done;
    for (zip_int64_t i = 0; i < count; ++i) {
        const UnzipResult r = extractEntry(static_cast<unsigned long long>(i), target, done);
        if (r != UnzipResult::Done)
            return r;
    }
    return UnzipResult::Done;
}

UnzipResult ZipExtractor::extractEntry(unsigned long long index, const std::string& folder,
                                       std::set<std::string>& done)
{
    const char* rawName = zip_get_name(m_zip, index, ZIP_FL_ENC_GUESS);
    const std::string name = rawName ? rawName : "";
    m_failedEntry = bvxsys::fromUtf8(name);
    if (!isSafeEntryName(name))
        return UnzipResult::UnsafeName;
    if (!done.insert(std::filesystem::path(name).lexically_normal().string()).second)
        return UnzipResult::DuplicateName;

    zip_file_t* in = zip_fopen_index(m_zip, index, 0);
    if (!in)
        return UnzipResult::ReadFailed;

    // Written beside the destination and renamed only when the whole entry has been read and
    // checked, so a damaged entry never replaces an existing file.
    SafeReplace out(folder + "/" + name);
    if (!out.isOpen()) {
        zip_fclose(in);
        return UnzipResult::WriteFailed;
    }
    UnzipResult result = UnzipResult::Done;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0) {
            result = UnzipResult::ReadFailed;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out.fd(), buffer, static_cast<std::size_t>(n))) {
            result = UnzipResult::WriteFailed;
            break;
        }
    }
    if (zip_fclose(in) != 0 && result == UnzipResult::Done)
        result = UnzipResult::ReadFailed;
    if (result == UnzipResult::Done && !out.commit())
        result = UnzipResult::WriteFailed;
    if (result != UnzipResult::Done)
        return result;
    m_failedEntry.clear();
    return UnzipResult::Done;
}

} // namespace bvx
