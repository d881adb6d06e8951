#pragma once
// GL objects go back to the driver on the thread that draws, in a context that is current: a
// renderer freed on another thread (the last reference to a document's tables dropped by the
// loader thread, say) only queues its names, and the view deletes them the next time it makes
// its context current. The drawing thread is the one that loaded this library (the program's
// UI thread; a test's main thread).
#include "rendermodel/rendermodel_export.h"

#include <cstddef>

namespace bvxgl {

RENDERMODEL_API void releaseBuffer(unsigned int name);
RENDERMODEL_API void releaseTexture(unsigned int name);
// range consecutive display lists from first.
RENDERMODEL_API void releaseLists(unsigned int first, int range);

// Deletes every queued name; call on the drawing thread with the context current.
RENDERMODEL_API void drainReleases();
// Names queued and not deleted yet.
RENDERMODEL_API std::size_t pendingReleases();

} // namespace bvxgl
