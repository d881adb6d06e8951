// Kinds of keyed entities: which column a key of an entity reference indexes.
#pragma once

namespace bvxsg {

// Stored as a 32-bit value in PairT and passed as a short to SchemaResizer::lastKey.
// The values 2 and 4 are not assigned.
enum EntityType : int {
    ET_MESH_MATERIAL = 0,      // MMaterial
    ET_POLYLINE_MATERIAL = 1,  // PLMaterial (polylines and points)
    ET_TEXTURE = 3,            // std::shared_ptr<Texture>
    ET_FONT = 5,               // Font
    ET_MESH = 6,               // std::shared_ptr<Mesh>
    ET_POLYLINE = 7,           // std::shared_ptr<Polyline>
    ET_POINT = 8,              // bvxmath::Tuple<float, 3>
    ET_TEXT = 9,               // Text
    ET_NODE = 10,              // Node (assembly tree)
    ET_FACE = 11,              // Face
    ET_EDGE = 12,              // Edge
    ET_CURVE = 13,             // Curve
    ET_SURFACE = 14,           // Surface
    ET_TOPO_VERTEX = 15,       // Vertex (topological)
    ET_PMI = 16,               // std::shared_ptr<PMI>
    ET_PMI_VIEW = 17           // std::shared_ptr<View>
};

} // namespace bvxsg
