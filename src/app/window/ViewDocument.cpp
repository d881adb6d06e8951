#include "app/window/ViewDocument.h"

namespace bvxview {

bool DocumentLink::busy() const
{
    return states && (states->loadState() == bvxapp::LOAD_RUNNING || states->saveState() == bvxapp::SAVE_RUNNING);
}

} // namespace bvxview
