#pragma once
// Freeing large arrays away from the work that follows them. Giving hundreds of megabytes back
// to the system takes a noticeable time on the thread that frees them (the pages are unmapped
// and handed back one by one); a read that is done with its file bytes or its working tables
// need not wait for that.
#include "twinedge/twinedge_export.h"

#include <memory>

namespace bvxheutils {

// Drops object on a worker thread of its own, one object after another in the order given.
// When no worker can be started the object is dropped here and now. Objects still queued when
// the process ends are dropped before it ends. The object must not need the caller's thread.
TWINEDGE_API void releaseAside(std::shared_ptr<void> object);

} // namespace bvxheutils
