#include "app/core/ExportFileData.h"

#include "framework/imp/CopyDocument.h"

#include "data/NULLDeleter.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"

#include <algorithm>

void ExportFileData::bind(const std::shared_ptr<bvx::IDocument>& document, const wchar_t* target,
                          ExportDoneCallback cb)
{
    clear();
    if (document)
        bvximp::copy(document, bvxsg::borrowed(*this), false);
    setPath(target);
    callback = cb;
    status = 2;
    noExporter = false;
    nothingShown = false;
}

bool ExportFileData::showsNothing() const
{
    const auto runtime = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(getSchema(bvxsg::SID_SCENE_RT));
    if (!runtime)
        return false;
    const auto& shown = runtime->visibility.nodeVisible;
    return !shown.empty() && std::find(shown.begin(), shown.end(), true) == shown.end();
}
