// Out-of-line destructors of the import-step interfaces, and the staging defaults.
#include "framework/IDocument.h"
#include "framework/imp/CopyDocument.h"
#include "framework/imp/IDisplayHelper.h"
#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ILoadHelper.h"
#include "framework/imp/ILoader.h"

namespace bvximp {

ILoader::~ILoader() = default;
IDisplayer::~IDisplayer() = default;
IImportFactory::~IImportFactory() = default;
ILoadHelper::~ILoadHelper() = default;
IDisplayHelper::~IDisplayHelper() = default;
IPartFileAnswers::~IPartFileAnswers() = default;

// Fills the staging document from source. Passing true keeps the runtime (1) and renderer (2)
// schemas out; the other schema objects are shared, so a change made to one through staging is
// seen in source too.
void IDisplayHelper::copyIn(const std::shared_ptr<bvx::IDocument>& source)
{
    copy(source, getDocument(), true);
}

// By default handing over is the same as copying in, so source keeps its schemas.
void IDisplayHelper::handOver(const std::shared_ptr<bvx::IDocument>& source) { copyIn(source); }

// The reverse direction, with the same two schemas left out, so target keeps its own runtime and
// renderer.
void IDisplayHelper::copyOut(const std::shared_ptr<bvx::IDocument>& target)
{
    copy(getDocument(), target, true);
}

// Does nothing when there is no staging document.
void IDisplayHelper::clearStaging()
{
    if (const std::shared_ptr<bvx::IDocument> staging = getDocument())
        staging->clear();
}

} // namespace bvximp
