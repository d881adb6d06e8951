#pragma once
// Writes the JT object model as JT 8.1: one zlib-compressed scene graph segment, a shape
// segment per shape (lossless float vertex records, bitlength-coded strip bounds), names,
// units and properties as property atoms.
#include "jtkit/jtkit_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bvxjt {
class JtkHierarchy;
}

namespace bvxjt::detail {

struct OutputFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// The files of an export: the file at path, and with oneFile false a file per part beside it
// (the parts then stand in the main file as partitions naming them).
JTKIT_API bool buildJtFiles(JtkHierarchy* root, const std::string& path, bool oneFile, std::vector<OutputFile>& out,
                            std::string& error);

// Writes every file under a temporary name beside its target and renames them all once all
// are complete; on failure no target is touched and no temporary file is left.
JTKIT_API bool commitFiles(const std::vector<OutputFile>& files, std::string& error);

} // namespace bvxjt::detail
