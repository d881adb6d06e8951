// Entry points of the kit implementation, shared by the module, the tools and the tests.
// No engine header here.
#pragma once

#include "bvxcad/kit.h"

#include <memory>
#include <mutex>

namespace bvxcad::engine {

// Counted start and stop: the first open makes the kit, later opens return the same object,
// and only the last close destroys it. Null for an unknown interface version.
Kit* openKit(std::uint32_t apiVersion);
void closeKit(Kit* kit);
int openCount();

// A kit object of its own (tests and tools); the engines' process-wide start-up runs once.
std::unique_ptr<Kit> makeKit();
// The same, with the engines' start-up run in the background (the reader process): a mesh file
// is read without waiting for it, a CAD file waits for it to end.
std::unique_ptr<Kit> makeKitStartingEngines();

// The kit over reader processes: each load runs in a process of its own started from `program`
// (bin/bvx-kit-reader; empty: found beside this module), which answers the later calls on its
// model. openKit() gives this kit.
std::unique_ptr<Kit> makeReaderKit(const std::filesystem::path& program = {});

// The engines' process-wide start-up (settings, quiet message printers); runs once.
void startEngines();

// Where an engine ran out of memory: calls the handler set (the reader process ends itself
// there, so its parent can say why); without one the call answers ReadFailed as usual.
void setOutOfMemoryHandler(void (*handler)());
void reportOutOfMemory();

// Serialises the engines' file readers, which share process-wide state.
std::mutex& readerMutex();

// Frees a finished exchange reader (its parsed file and transfer session) on a worker thread
// under the reader mutex: for a large file that takes a noticeable time that nothing needs to
// wait for. The next read waits for it through the mutex; the worker drains its queue before
// the process ends. Call without holding the reader mutex.
void disposeInBackground(std::shared_ptr<void> reader);

} // namespace bvxcad::engine
