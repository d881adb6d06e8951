#include "framework/FileDataManager.h"

#include "platform/TextCodec.h"

#include <unistd.h>

namespace bvx {

namespace {

const char* const kExtensions[FileDataManager::STREAM_COUNT] = {
    "parts", "faces", "edges", "curves", "surfaces", "circles", "faceEdges", "edgeFaces",
    "v", "vn", "vnc", "vnt",
    "plv", "plvn", "plvnc", "plvnt",
    "triv", "trivn", "trivnc", "trivnt",
    "mmaterial", "plmaterial"};

std::string prefixOf(const wchar_t* folder, const wchar_t* baseName)
{
    return bvxsys::toUtf8(folder ? folder : L"") + "/" + bvxsys::toUtf8(baseName ? baseName : L"") + ".";
}

} // namespace

FileDataManager::FileDataManager(const wchar_t* folder, const wchar_t* baseName, bool read)
{
    const std::string prefix = prefixOf(folder, baseName);
    for (int s = 0; s < STREAM_COUNT; ++s)
        create(prefix, static_cast<Stream>(s), read);
}

FileDataManager::~FileDataManager()
{
    for (FILE*& f : m_streams) {
        if (f)
            std::fclose(f);
        f = nullptr;
    }
}

const char* FileDataManager::extension(Stream stream)
{
    return stream >= 0 && stream < STREAM_COUNT ? kExtensions[stream] : "";
}

bool FileDataManager::isOpen() const
{
    for (FILE* f : m_streams)
        if (!f)
            return false;
    return true;
}

bool FileDataManager::create(const std::string& prefix, Stream stream, bool read)
{
    m_streams[stream] = std::fopen((prefix + kExtensions[stream]).c_str(), read ? "rb" : "wb");
    return m_streams[stream] != nullptr;
}

bool FileDataManager::deleteFile(const std::string& prefix, Stream stream)
{
    return ::unlink((prefix + kExtensions[stream]).c_str()) == 0;
}

void FileDataManager::deleteCache(const wchar_t* folder, const wchar_t* baseName)
{
    const std::string prefix = prefixOf(folder, baseName);
    for (int s = 0; s < STREAM_COUNT; ++s)
        deleteFile(prefix, static_cast<Stream>(s));
}

FILE* FileDataManager::streamOf(int contentType, ENTITYTYPE family) const
{
    if (contentType < 0 || contentType > 3)
        return nullptr;
    switch (family) {
    case VERTICES: return m_streams[V + contentType];
    case LINES: return m_streams[PLV + contentType];
    case TRIANGLES: return m_streams[TRIV + contentType];
    }
    return nullptr;
}

} // namespace bvx
