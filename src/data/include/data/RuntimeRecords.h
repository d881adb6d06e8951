// Runtime records: the flattened rows that drawing and picking run over, the per-entity
// visibility bits, and the selection and appearance lists.
#pragma once

#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/PairFunctorHelper.h"
#include "data/PairT.h"
#include "data/RowMatrix.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <vector>

namespace bvxsg {

// Bits of a row's flag byte.
enum RowFlag : unsigned char {
    ROW_TRANSFORMED = 0x01,   // world matrix differs from the identity (tolerance 0.001)
    ROW_DRAWN = 0x02,
    ROW_FACES_SCREEN = 0x04,  // copy of the primitive's or text's flag 0x1
    ROW_SCALES = 0x08,        // copy of the primitive's or text's flag 0x2
    ROW_SEPARATED = 0x10      // separated by a selection
};

// Rows of meshes (MeshRT) or polylines (PolylineRT). Every column but nodeRows and drawOrder
// has one entry per row.
class DATA_API PrimitiveRowsRT
{
public:
    void clear();
    // Every column with an entry a row makes room for n entries; a negative n fails with the
    // length error. nodeRows, keyed by node, is left to grow with the nodes.
    void reserve(int n);

    Container<int, RuntimeRow> rows;     // world matrix, mesh/polyline (primitive) key
    Container<int, int> rowKeys1;        // node key
    Container<int, int> rowKeys2;        // PMI key, -1 when the row draws no PMI
    Container<int, int> rowKeys3;        // face (mesh) or edge (polyline) key, -1
    Container<int, int> rowKeys4;        // surface (mesh) or curve (polyline) key, -1
    Hierarchy nodeRows;                  // node -> row indices
    Container<int, int> rowKeys5;        // appearance key (mesh) or polyline material
    Container<int, unsigned char> rowFlags;   // RowFlag bits
    Container<int, int> drawOrder;       // row indices in drawing order
    bool rtFlag = false;                 // a row of this record is separated
};

class DATA_API MeshRT : public PrimitiveRowsRT
{
};

class DATA_API PolylineRT : public PrimitiveRowsRT
{
};

// Rows of texts (TextRT) or points (VertexRT).
class DATA_API LabelRowsRT
{
public:
    void clear();
    // Every column (and the hierarchy's rows) makes room for n entries.
    void reserve(int n);

    Container<int, RuntimeRow> rows;     // world matrix, text or point key
    Container<int, int> rowKeys1;        // node key
    Container<int, int> rowKeys2;        // text: PMI key or -1; point: the point key
    Container<int, int> rowKeys3;        // text: font key; point: a second key (-1)
    Hierarchy nodeRows;                  // node -> row indices
    Container<int, int> rowKeys4;        // polyline material of the text or point
    Container<int, unsigned char> rowFlags;
    Container<int, int> drawOrder;
};

class DATA_API TextRT : public LabelRowsRT
{
public:
    // Empties every column and resets rtFlag.
    void clear();

    bool rtFlag = false;                 // a row of this record is separated
};

// Rows of points.
class DATA_API VertexRT : public LabelRowsRT
{
};

class DATA_API VisibilityRT
{
public:
    // Empties the four chains and the eight bit vectors.
    void clear();

    std::vector<bool> nodeVisible;      // ET_NODE, grows true
    std::vector<bool> pmiVisible;       // ET_PMI, grows false
    std::vector<bool> faceVisible;      // ET_FACE, grows true
    std::vector<bool> edgeVisible;      // ET_EDGE, grows false
    std::vector<bool> vertexVisible;    // ET_TOPO_VERTEX, grows true
    std::vector<bool> curveVisible;     // ET_CURVE, grows true
    std::vector<bool> surfaceVisible;   // ET_SURFACE, grows true
    std::vector<bool> meshVisible;      // ET_MESH, grows true
    PairFunctorHelper filter1;          // row predicates of the viewing tools
    PairFunctorHelper filter2;
    PairFunctorHelper filter3;
    PairFunctorHelper filter4;
};

// The eleven selection lists, in order.
class DATA_API SelectionRT
{
public:
    void clear();

    Container<int, int> meshRows;       // 1 selected mesh rows
    Container<int, int> polylineRows;   // 2 selected polyline rows
    Container<int, int> pointRows;      // 3 point rows
    Container<int, int> textRows;       // 4 selected text rows
    Container<int, int> nodes;          // 5 selected nodes
    Container<int, int> pmis;           // 6 selected PMI
    Container<int, int> faces;          // 7 selected faces
    Container<int, int> edges;          // 8 selected edges
    Container<int, int> list9;          // 9 (open)
    Container<int, int> curves;         // 10 selected curves
    Container<int, int> surfaces;       // 11 selected surfaces
};

// One row per appearance across the four lists.
class DATA_API AppearanceRT
{
public:
    void clear();

    Container<int, int> materials;      // mesh-material key
    Container<int, int> textures;       // texture key
    Container<int, int> thirdKeys;      // third key (-1 from the population)
    Container<int, int> transparent;    // 1 when |1 - diffuse alpha| >= 0.001, else 0
};

} // namespace bvxsg
