#include "data/SCExtFile.h"

#include "data/IPairFunctor.h"
#include "data/SchemaIds.h"
#include "platform/TempFiles.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace bvxsg {

// The files that copies of one table asked to delete. A table registers its listed files when
// it goes (with deleteFiles set); the files are deleted once, when the last copy has gone.
class SCExtFile::Deletion
{
public:
    ~Deletion()
    {
        for (const std::string& path : m_paths)
            bvxsys::removeTempFile(path);   // only files of our own private temporary folder
    }

    void add(const Container<int, ExtFile>& files)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const ExtFile& file : files) {
            if (file.path.empty())
                continue;
            std::string path = bvxsys::toUtf8(file.path);
            if (std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
                m_paths.push_back(std::move(path));
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_paths;   // key order of first registration
};

SCExtFile::SCExtFile() : Schema(SID_EXT_FILE), m_deletion(std::make_shared<Deletion>()) {}

SCExtFile::SCExtFile(const SCExtFile&) = default;

SCExtFile& SCExtFile::operator=(const SCExtFile&) = default;

SCExtFile::~SCExtFile()
{
    if (deleteFiles && m_deletion)
        m_deletion->add(files);
}

short SCExtFile::type() const
{
    return typeId();
}

} // namespace bvxsg
