#pragma once
// Builds the object model of a JT file: the product structure from its scene graph, with shape
// and PMI segments read lazily.
#include "jtkit/jtkit_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bvxjt {
class JtkHierarchy;
class JtkShape;
}

namespace bvxjt::detail {

struct ImportOptions {
    int pmiOption = 3;  // 0: no PMI
};

// The root of the file (count 0), or null with a message. The files its partitions name are
// read with it (each once; partitions that name each other in a cycle fail the import).
JTKIT_API JtkHierarchy* importJtFile(const std::string& path, const ImportOptions& options, std::string& error);
// The same from bytes in memory (partition files then resolve against folder).
JTKIT_API JtkHierarchy* importJtBytes(std::vector<std::uint8_t> bytes, const std::string& path,
                                      const ImportOptions& options, std::string& error);

// Decodes a shape LOD segment (its element bytes) into the shape: a tri-strip set into a
// JtkTriStripSet, a polyline set into a JtkLineStripSet.
JTKIT_API bool decodeShapeSegment(const std::vector<std::uint8_t>& bytes, bool bigEndian, JtkShape& shape,
                                  std::string& error);

// Reads a PMI segment's PMI Manager element; false with a message when it holds entities
// this reader cannot read.
// The PMI element in the layout of the file's version (JT 8 when none is given).
bool readPMIManager(const std::vector<std::uint8_t>& bytes, bool bigEndian, JtkHierarchy& node,
                    std::string& error, int major = 8, int minor = 1);
// Reads a meta data segment's Property Proxy Meta Data element (of a file of the given major
// version) into node properties; used, when given, receives how many of the bytes the
// properties took.
bool readPropertyProxy(const std::vector<std::uint8_t>& bytes, bool bigEndian, JtkHierarchy& node,
                       std::string& error, std::size_t* used = nullptr, int major = 8);

} // namespace bvxjt::detail
