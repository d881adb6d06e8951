#pragma once
// Rewrites a JT file with changed node properties: the scene graph's elements are kept as they
// are, its property table is rewritten with the changes, and every other segment (shapes,
// B-rep, PMI, meta data) is copied byte for byte under its own id.
#include "jtkit/jtkit_export.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bvxjt {
class JtkHierarchy;
}

namespace bvxjt::detail {

struct NodeEdit {
    int id = -1;                                               // the node's JT id
    // Text properties given to it; a key that holds a number or a date keeps that value.
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> remove;                           // keys taken off it
};

// False with a message when the source cannot be read (also a JT version this library does not
// read, or a big-endian file), new PMI is given for a JT 9 or later source, or the target
// cannot be written; the target is then untouched. The scene graph is written again in the
// layout of the source's version, zlib-compressed.
// The PMI of added (its entities and associations), when it has any, joins the root node's
// PMI: the root's PMI segment of the source, when there is one, is read and written again with
// it (a root PMI segment this library cannot read fails the update); every other PMI segment is
// copied as it is. Without keepBrep the source's exact geometry segments (JT and XT B-rep,
// ultra-lightweight and lightweight precise) are left out, and the properties that load them
// with them.
JTKIT_API bool updateJtFile(const std::string& source, const std::string& target,
                            const std::vector<NodeEdit>& edits, std::string& error,
                            const JtkHierarchy* added = nullptr, bool keepBrep = true);
// The same, giving the bytes of the updated file (for files written together).
JTKIT_API bool updatedJtBytes(const std::string& source, const std::vector<NodeEdit>& edits,
                              std::string& error, const JtkHierarchy* added, std::vector<std::uint8_t>& bytes,
                              bool keepBrep = true);
// Whether the JT file holds exact geometry segments of the kinds above and is one these
// functions rewrite (little-endian), so that they can be left out of it.
JTKIT_API bool brepCanBeLeftOut(const std::string& source);
// Whether these functions rewrite the JT file: a little-endian JT 8, 9 or 10 file, into which
// new PMI goes only in JT 8 (the PMI of the other versions is written in a layout of their
// own, which this library does not write).
JTKIT_API bool updatesInPlace(const std::string& source, bool addingPmi);

} // namespace bvxjt::detail
