#include "framework/SCFileDataCache.h"

#include "framework/FileDataReader.h"
#include "framework/FileDataWriter.h"

#include "data/SchemaIds.h"
#include "platform/TextCodec.h"

#include <unistd.h>

namespace bvx {

SCFileDataCache::SCFileDataCache() : bvxsg::Schema(bvxsg::SID_FILE_DATA_CACHE) {}

SCFileDataCache::~SCFileDataCache() = default;

short SCFileDataCache::type() const
{
    return typeId();
}

void SCFileDataCache::cleanup()
{
    reader.reset();
    writer.reset();
    if (!m_cachePath.empty() && !m_cacheName.empty())
        FileDataManager::deleteCache(m_cachePath.c_str(), m_cacheName.c_str());
    if (!m_counterFile.empty()) {
        ::unlink(bvxsys::toUtf8(m_counterFile).c_str());
        m_counterFile.clear();
    }
}

void SCFileDataCache::setCacheFile(const wchar_t* path, const wchar_t* name)
{
    m_cachePath = path ? path : L"";
    m_cacheName = name ? name : L"";
}

void SCFileDataCache::setCounterFile(const wchar_t* file)
{
    m_counterFile = file ? file : L"";
}

} // namespace bvx
