// The settings store file: cached reads, locked atomic changes, damage recovery (internal).
#pragma once

#include "platform/registry/RegistryTree.h"

#include <functional>

namespace bvxsys::reg {

// Calls visit with the current tree; false when the file cannot be read (the store is then
// neither shown nor touched).
bool read(const std::function<void(const Node&)>& visit);

// Under the store's exclusive lock: re-reads the file, lets change edit the tree and, when it
// reports a change, replaces the file atomically. Answers change's result, or false when the
// store could not be read or written (in which case nothing was changed).
bool modify(const std::function<bool(Node&, bool& changed)>& change);

} // namespace bvxsys::reg
