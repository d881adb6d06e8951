#pragma once
// The logical scene graph segment: graph elements (nodes and attributes), property atoms and
// the property table. Elements this reader does not use are skipped by their length.
#include "jtkit/jtkit_export.h"
#include "jtkit/reader/ByteReader.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bvxjt::detail {

enum class NodeKind { Base, Group, Partition, MetaData, Part, Instance, LOD, RangeLOD, Switch, TriStripShape,
                      PolylineShape, OtherShape };

struct LsgNode {
    NodeKind kind = NodeKind::Base;
    std::int32_t id = 0;
    std::vector<std::int32_t> attributes;
    std::vector<std::int32_t> children;  // groups: children; instances: the referenced node
    std::string fileName;                // partitions
    bool hasBox = false;
    float box[6] = {0, 0, 0, 0, 0, 0};   // partitions: transformed box; shapes: untransformed box
    std::int32_t vertexCount = 0;        // shapes: upper end of the vertex count range
};

enum class AttrKind { Material, Transform, Other };

struct LsgAttribute {
    AttrKind kind = AttrKind::Other;
    float colours[4][4] = {};  // ambient, diffuse, specular, emission
    float shininess = 0.0f;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

enum class AtomKind { String, Integer, Float, Date, LateLoaded, ObjectRef, Other };

struct LsgAtom {
    AtomKind kind = AtomKind::Other;
    std::string text;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    short date[6] = {0, 0, 0, 0, 0, 0};
    Guid segment;             // late loaded
    std::int32_t segmentType = 0;
};

struct JTKIT_API Lsg {
    std::vector<std::int32_t> nodeOrder;  // node ids in file order; the first is the root
    std::map<std::int32_t, LsgNode> nodes;
    std::map<std::int32_t, LsgAttribute> attributes;
    std::map<std::int32_t, LsgAtom> atoms;
    // Property table: per element id its (key atom, value atom) pairs in file order.
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> properties;
    std::size_t tableEnd = 0;  // offset after the property table
    int count(NodeKind kind) const;
    // The text of a string property of an element, empty when there is none.
    std::string text(std::int32_t element, const std::string& key) const;
    // The late-loaded atom under a key, null when there is none.
    const LsgAtom* lateLoaded(std::int32_t element, const std::string& key) const;
};

// Reads the graph elements, the property atoms and the property table of an inflated scene
// graph segment of a file of the given version (8; 9 with its I16 version numbers in every
// element; 10 with byte version numbers and its own layouts); false with a message on broken
// data.
JTKIT_API bool readLsg(const std::vector<std::uint8_t>& bytes, bool bigEndian, Lsg& out, std::string& error,
                       int major = 8, int minor = 0);

// GUIDs of the element types this reader uses.
namespace guids {
extern JTKIT_API const Guid EndOfElements, PartitionNode, GroupNode, InstanceNode, LODNode, RangeLODNode, SwitchNode,
    MetaDataNode, PartNode, TriStripSetShapeNode, PolylineSetShapeNode, MaterialAttribute,
    GeometricTransformAttribute, StringProperty, IntegerProperty, FloatProperty, DateProperty, LateLoadedProperty,
    ObjectReferenceProperty, TriStripSetShapeLOD, PolylineSetShapeLOD, PMIManagerMetaData, PropertyProxyMetaData;
}

} // namespace bvxjt::detail
