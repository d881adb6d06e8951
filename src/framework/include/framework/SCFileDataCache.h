#pragma once
// The document's record of its file-data cache (schema type 16): where the cache files lie,
// and the reader and ranges of the canvas that draws from them. Clean-up deletes the cache.
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "framework/FileDataCacheInfo.h"
#include "framework/framework_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {

class FileDataReader;
class FileDataWriter;

class FRAMEWORK_API SCFileDataCache : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_FILE_DATA_CACHE;

    SCFileDataCache();
    SCFileDataCache(const SCFileDataCache&) = default;
    SCFileDataCache& operator=(const SCFileDataCache&) = default;
    ~SCFileDataCache() override;

    short type() const override;
    // Releases the reader and the writer, deletes the 22 cache files when path and name are
    // set, then the counter file when it is set (and forgets its name).
    void cleanup() override;

    // A null pointer sets an empty text.
    void setCacheFile(const wchar_t* path, const wchar_t* name);
    void setCounterFile(const wchar_t* file);
    const wchar_t* getCachePath() const { return m_cachePath.c_str(); }
    const wchar_t* getCacheName() const { return m_cacheName.c_str(); }
    const wchar_t* getCounterFile() const { return m_counterFile.c_str(); }

    // Filled by the users of the cache; nothing here fills them.
    std::shared_ptr<FileDataReader> reader;
    std::shared_ptr<FileDataWriter> writer;
    std::shared_ptr<InfoCounters> counters;
    std::vector<Info> vertexInfos;   // one per vertex info of the cached model
    std::vector<Info> indexInfos;    // one per index info
    std::vector<int> keys;

private:
    std::wstring m_cachePath;
    std::wstring m_cacheName;
    std::wstring m_counterFile;
};

} // namespace bvx
