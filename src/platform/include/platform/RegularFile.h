// Opening a file named from outside (a model, a file it names, a settings store) without
// blocking: a FIFO or a device opened for reading can hold the opening thread for ever, so the
// file is opened with O_NONBLOCK, checked with fstat and kept only when it is a regular file.
#pragma once

#include "platform/platform_export.h"

#include <cstdint>
#include <string>

namespace bvxsys {

enum class FileRefusal { None, Missing, NotAFile, Unreadable };

// Opens `path` (UTF-8) for reading; the descriptor (close-on-exec, blocking reads from then on)
// of a regular file, else -1 with the refusal. `size` gets the size the file had at the open.
PLATFORM_API int openRegularFile(const std::string& path, FileRefusal& why, std::uint64_t* size = nullptr);

// True when `path` opens as a regular file (it is opened and closed again).
PLATFORM_API bool isRegularFile(const std::string& path);

// True when `path` names a FIFO, a device or a socket (looked up with stat, never opened).
PLATFORM_API bool isSpecialFile(const std::string& path);

// Reads up to `n` bytes from `fd` into `into`, on through interrupted and short reads; the number
// read (fewer at the end of the file or on an error).
PLATFORM_API std::size_t readFully(int fd, char* into, std::size_t n);

// At most `limit` bytes from the start of a regular file; empty for anything else.
PLATFORM_API std::string readFileStart(const std::string& path, std::size_t limit);

// "is not a regular file", "does not exist", "cannot be read": the refusal as a phrase.
PLATFORM_API const char* refusalPhrase(FileRefusal why);

} // namespace bvxsys
