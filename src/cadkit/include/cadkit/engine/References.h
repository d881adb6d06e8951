// Files a model names (textures, material libraries, referenced files): looked up inside the
// model's own folder and its sub-folders only, opened without blocking, regular files only and
// within a size limit. No engine header here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bvxcad::engine {

// The file a model in `folder` means by `name` ('\' read as '/'): a relative name below the
// folder; an absolute name or one that climbs out with ".." is tried by its base name in the
// folder. A component missing in its exact spelling is matched without regard to case. Nothing
// outside the folder is answered, also not through a symbolic link.
std::optional<std::filesystem::path> findReferenced(const std::filesystem::path& folder, std::string name);

enum class ReadRefusal { None, Missing, NotAFile, TooLarge, Unreadable };

// Reads a regular file of at most `limit` bytes, opened without blocking (a FIFO or a device is
// refused before anything is read).
ReadRefusal readRegularFile(const std::filesystem::path& path, std::uint64_t limit,
                            std::vector<std::uint8_t>& out);
// Opens a regular file without blocking; -1 and the refusal otherwise. The caller closes it.
int openRegularFile(const std::filesystem::path& path, std::uint64_t limit, ReadRefusal& why,
                    std::uint64_t& size);

// The largest file a model may name (pictures, material libraries), in bytes: setting
// "ReaderReferenceMaxMB" below the limits key, 256 MB by default.
std::uint64_t referencedFileLimit();

} // namespace bvxcad::engine
