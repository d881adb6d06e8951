#include "app/window/PaneSupport.h"

#include "data/NULLDeleter.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"

namespace bvxview {

void sendHint(const DocumentLink& link, short code)
{
    if (!link.document || !link.updater)
        return;
    bvxui::Hint hint(code, bvxsg::borrowed(*link.document));
    link.updater->update(&hint);
}

} // namespace bvxview
