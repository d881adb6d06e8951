// Builds small documents in code for tests of the layers above the scene graph. Every add
// function returns the key of what it made, so tests can chain calls and keep the keys:
//
//   bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
//   const int root = b.addNode(L"Root");
//   const int part = b.addNode(L"Part", root);
//   b.setTranslation(part, 10, 0, 0);
//   const int face = b.addFace(part);
//   b.addTriangles(part, {{0,0,0}, {1,0,0}, {0,1,0}}, face, b.addMaterial(1, 0, 0));
//   bvxtest::TestDocument doc = b.build();
//
// The tables stay reachable through doc() while building, for anything not covered here.
#pragma once

#include "math/Tuple.h"
#include "testsupport/TestDocument.h"

#include <string>
#include <vector>

namespace bvxsg {
class PrimitiveInfo;
} // namespace bvxsg

namespace bvxtest {

// Where displayable geometry goes: mesh and polyline records of SCScene, or shared vertex and
// index buffers with primitives in SCSceneRes.
enum class GeometryForm { Records, Buffers };

typedef bvxmath::Tuple<float, 3> P3;

class DocumentBuilder
{
public:
    explicit DocumentBuilder(GeometryForm form = GeometryForm::Records);

    GeometryForm form() const { return m_form; }
    // The document being built (geometry buffers are written by build()).
    TestDocument& doc() { return m_doc; }

    // ---- assembly ----
    // A node under parent (-1: none). The first node made without a parent is the root.
    int addNode(const std::wstring& name, int parent = -1);
    // A transform with isSet true; returns the transform key.
    int setTranslation(int node, float x, float y, float z);
    int setMatrix(int node, const bvxmath::Tuple<float, 16>& matrix, bool isSet = true);
    // An identity transform with isSet false (the source gave none).
    int setUnsetTransform(int node);
    void setShown(int node, bool shown);
    // A valid bounding box for node (boxes column of the scene or resource table); returns its key.
    int setBox(int node, const P3& min, const P3& max);
    // Marks node as an instance of prototypeId (both nodes' ids are set by the caller or here).
    void setInstance(int node, int id, int prototypeId);

    // ---- appearance ----
    int addMaterial(float r, float g, float b, float a = 1.0f);            // mesh material
    int addLineMaterial(float r, float g, float b, float size = 1.0f);     // polyline material
    int addTexture(const std::wstring& path);
    void setNodeMaterial(int node, int material);
    void setFaceMaterial(int face, int material);
    void setEdgeMaterial(int edge, int lineMaterial);

    // ---- topology ----
    int addFace(int node);
    int addPlanarFace(int node, const P3& origin, const P3& normal);
    int addEdge(int node, int face = -1);
    int addCurve(int node);
    int addSurface(int node);
    int addVertex(int node, const P3& position);

    // ---- geometry (keys are mesh, polyline, point or text keys of the chosen form) ----
    // A triangle list (3 points per triangle); buffer form only (mode 4), since record meshes
    // are strips. face -1: the mesh belongs to the node alone.
    int addTriangles(int node, const std::vector<P3>& points, int face = -1, int material = -1);
    // A triangle strip (mode 5 in the buffer form, a Mesh record in the record form).
    int addTriangleStrip(int node, const std::vector<P3>& points, int face = -1, int material = -1);
    // One line strip. edge -1: the polyline belongs to the node alone.
    int addPolyline(int node, const std::vector<P3>& points, int edge = -1, int lineMaterial = -1);
    int addPoint(int node, const P3& position, int lineMaterial = -1);
    int addText(int node, const std::wstring& text, const P3& origin = P3());

    // ---- PMI and attributes ----
    // A Text3D note owned by node, referring to faces and edges.
    int addNote(int node, const std::wstring& text, const std::vector<int>& faces = {},
                const std::vector<int>& edges = {});
    // A polyline (of the chosen form) that draws a PMI record; not listed under any node.
    int addPmiPolyline(int pmi, const std::vector<P3>& points);
    // A model view owned by node, showing the given PMI and nodes.
    int addView(int node, const std::wstring& name, const std::vector<int>& pmis,
                const std::vector<int>& nodes);
    // A string attribute of node.
    int addAttribute(int node, const std::wstring& name, const std::wstring& value);

    // Writes the geometry buffers, resizes every table and hands the document over.
    TestDocument build();

private:
    int addTransform(int node, const bvxmath::Tuple<float, 16>& matrix, bool isSet);
    int addMeshPrimitive(int node, const std::vector<P3>& points, int mode, int face, int material);
    int addLinePrimitive(const std::vector<P3>& points, int lineMaterial);
    // Buffer form: appends the points (with normal) to the builder's buffers, one index each.
    bvxsg::PrimitiveInfo appendPrimitive(const std::vector<P3>& points, const P3& normal, int mode);
    // Buffer form: the key of the builder's index buffer (made with its vertex buffer on first use).
    int indexBuffer();
    int fontKey();

    GeometryForm m_form;
    TestDocument m_doc;
    std::vector<float> m_vertexData;   // buffer form: NV floats of the builder's vertex buffer
    std::vector<int> m_indexData;      // buffer form: indices of the builder's index buffer
    int m_vertexBuffer = -1;           // buffer form: keys of that pair in SCSceneRes
    int m_indexBuffer = -1;
    int m_font = -1;
    bool m_hasRoot = false;
};

} // namespace bvxtest
