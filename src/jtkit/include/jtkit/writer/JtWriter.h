#pragma once
// Writes the JT object model as JT 8.1: one zlib-compressed scene graph segment, a shape
// segment per shape (lossless float vertex records, bitlength-coded strip bounds), names,
// units and properties as property atoms.
#include "jtkit/jtkit_export.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bvxjt {
class JtkHierarchy;
}

namespace bvxjt::detail {

class ByteWriter;
struct Guid;

// The element id a node has in the file being written, for association ends that name a face
// or an edge of a part by the part node; -1 when the node is not in the file.
using NodeIdOf = std::function<std::int32_t(const JtkHierarchy&)>;

// A string property atom (the scene graph's value and key texts), in the layout of a file of
// the major version given (JT 8 unless told).
JTKIT_API void appendStringAtom(ByteWriter& w, std::int32_t id, const std::string& text, int major = 8);
// A late-loaded property atom naming a segment of a JT 8 file.
JTKIT_API void appendLateLoadedAtom(ByteWriter& w, std::int32_t id, const Guid& segment, std::int32_t type);
// The body of a PMI segment (after the segment header) holding the node's PMI; false when it
// has none. Without idOf a face or edge end's part node is named by its own id.
JTKIT_API bool pmiSegmentBody(const JtkHierarchy& node, std::vector<std::uint8_t>& body,
                              const NodeIdOf& idOf = {});
// The property table: per element its (key atom, value atom) pairs, each list ended by 0.
JTKIT_API void appendPropertyTable(ByteWriter& w, std::int16_t version,
                                   const std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>>& table);
// The compressed body of a scene graph segment (after the segment header).
JTKIT_API std::vector<std::uint8_t> lsgSegmentBody(const std::vector<std::uint8_t>& elements);

// A file of bytes made whole in memory (the update road), for commitFiles.
struct OutputFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// What a write of files answers: whether every file was written, and when not, why, with the
// system's error number when the system refused a write (0 when it did not).
struct WriteOutcome {
    bool written = false;
    std::string error;
    int systemError = 0;
};

// Writes the export of root: the file at path, and with oneFile false a file per part beside it
// (the parts then stand in the main file as partitions naming them). Each file is written while
// it is made, under a temporary name beside its target, and all are renamed onto their targets
// once all are complete; on failure no target is touched and no temporary file is left.
// Shapes whose strips can be loaded again let them go once written.
JTKIT_API WriteOutcome writeJtFiles(JtkHierarchy* root, const std::string& path, bool oneFile);

// Writes every file under a temporary name beside its target and renames them all once all
// are complete; on failure no target is touched and no temporary file is left.
JTKIT_API WriteOutcome commitFiles(const std::vector<OutputFile>& files);

} // namespace bvxjt::detail
