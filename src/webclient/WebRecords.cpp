#include "webclient/WebRecords.h"

namespace bvxweb {

void FileData::clearData()
{
    fileName.clear();
    further.clear();
    size = 0;
    modified.clear();
    list.clear();
    rowKey.clear();
    furtherText.clear();
    imageName.clear();
}

void NotifiData::clearData()
{
    message.clear();
    timeStamp.clear();
}

void UploadFileInfo::cleanup()
{
    path.clear();
    list.clear();
}

} // namespace bvxweb
