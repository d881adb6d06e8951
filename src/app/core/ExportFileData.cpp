#include "app/core/ExportFileData.h"

#include "framework/imp/CopyDocument.h"

#include "data/NULLDeleter.h"

void ExportFileData::bind(const std::shared_ptr<bvx::IDocument>& document, const wchar_t* target,
                          ExportDoneCallback cb)
{
    clear();
    if (document)
        bvximp::copy(document, std::shared_ptr<bvx::IDocument>(this, bvxsg::NULLDeleter<bvx::IDocument>()), false);
    setPath(target);
    callback = cb;
    status = 2;
    noExporter = false;
}
