// An alternate signal stack for the calling thread, so that a fatal-signal handler (the crash
// report) still runs when the thread has overflowed its own stack. Signal stacks belong to a
// thread: every thread the program starts calls this first thing in its entry function; the
// thread that installs the crash handler gets one from the installation.
#pragma once

#include "platform/platform_export.h"

namespace bvxsys {

// Gives the calling thread its alternate signal stack (once; later calls do nothing) and frees
// it when the thread ends. False when none could be set up (the thread runs on without).
PLATFORM_API bool prepareThreadSignalStack();

} // namespace bvxsys
