#include "framework/ZipCompressor.h"

#include "platform/TextCodec.h"

#include <zip.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace bvx {

namespace {

constexpr std::uint64_t kMax32 = 0xFFFFFFFFull;
constexpr std::uint64_t kMaxEntries = 0xFFFF;
constexpr std::uint64_t kMaxName = 0xFFFF;
constexpr std::uint64_t kLocalHeader = 30;
constexpr std::uint64_t kCentralHeader = 46;
constexpr std::uint64_t kEndRecord = 22;
// Added files are held open until the archive is written; after this many the archive is
// written in between, so that a large package never runs out of file descriptors.
constexpr std::uint64_t kOpenFiles = 256;
// Extra fields libzip may add per entry (extended time stamps), counted twice (local + central).
constexpr std::uint64_t kExtraAllowance = 64;

// Worst size of deflated data (zlib's compressBound).
std::uint64_t deflateBound(std::uint64_t n)
{
    return n + (n >> 12) + (n >> 14) + (n >> 25) + 13;
}

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Compressor::Compressor(const wchar_t* archivePath)
{
    if (!archivePath)
        return;
    m_archivePath = bvxsys::toUtf8(archivePath);
    // The archive file is made (or emptied) now, so that a path that cannot be written is
    // known at once; libzip itself would only find out when the archive is written.
    const int fd = ::open(m_archivePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ::close(fd);
    int err = 0;
    m_zip = zip_open(m_archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    m_open = m_zip ? 1 : 0;
    m_sizeBound = kEndRecord;
}

Compressor::~Compressor()
{
    if (!m_zip)
        return;
    if (m_entries == 0) {
        // libzip writes no file for an empty archive; write the bare end record instead, so
        // that the path always holds a valid (empty) archive afterwards.
        zip_discard(m_zip);
        if (FILE* f = std::fopen(m_archivePath.c_str(), "wb")) {
            const unsigned char end[kEndRecord] = {0x50, 0x4b, 0x05, 0x06};
            std::fwrite(end, 1, sizeof end, f);
            std::fclose(f);
        }
        return;
    }
    if (zip_close(m_zip) != 0)
        zip_discard(m_zip);
}

bool Compressor::writePending()
{
    // Entries already written are copied as they are when the archive is written again.
    if (zip_close(m_zip) != 0) {
        zip_discard(m_zip);
        m_zip = nullptr;
        m_open = 0;
        return false;
    }
    int err = 0;
    m_zip = zip_open(m_archivePath.c_str(), 0, &err);
    m_open = m_zip ? 1 : 0;
    m_pending = 0;
    return m_zip != nullptr;
}

bool Compressor::add(const wchar_t* filePath)
{
    if (!m_zip || !filePath)
        return false;
    const std::string path = bvxsys::toUtf8(filePath);
    const std::string name = baseName(path);
    if (name.empty() || name.size() > kMaxName || m_entries >= kMaxEntries || m_names.count(name))
        return false;

    if (m_pending >= kOpenFiles && !writePending())
        return false;

    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file);
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t entryBound = kLocalHeader + kCentralHeader + 2 * name.size() +
                                     kExtraAllowance + deflateBound(size);
    if (size >= kMax32 || m_sizeBound + entryBound > kMax32) {
        std::fclose(file);
        return false;
    }

    // The open stream is handed to libzip, which reads it when the archive is written, so a
    // file that is renamed or removed in the meantime is still packed.
    zip_source_t* source = zip_source_filep(m_zip, file, 0, -1);
    if (!source) {
        std::fclose(file);
        return false;
    }
    const zip_int64_t index = zip_file_add(m_zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    const bool stored = size <= 3;
    if (zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 6) != 0) {
        zip_delete(m_zip, static_cast<zip_uint64_t>(index));
        return false;
    }
    m_names.insert(name);
    ++m_entries;
    ++m_pending;
    m_sizeBound += entryBound;
    return true;
}

} // namespace bvx
