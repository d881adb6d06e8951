#include "testsupport/DocumentBuilder.h"

#include "data/Font.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Texture.h"
#include "data/Value.h"
#include "data/VertexInfo.h"
#include "math/MatrixUtils.h"
#include "math/PointUtils.h"
#include "math/TupleUtils.h"

#include <algorithm>
#include <stdexcept>

namespace bvxtest {

using bvxmath::Tuple;
using bvxmath::MatrixUtils;

namespace {

// The unit normal of the plane of the first three points; (0, 0, 1) when they are degenerate.
P3 planeNormal(const std::vector<P3>& points)
{
    if (points.size() >= 3) {
        typedef bvxmath::TupleUtils<float, 3> U;
        P3 n = bvxmath::PointUtils::cross(U::subtract(points[1], points[0]),
                                          U::subtract(points[2], points[0]));
        const float len = U::magnitude(n);
        if (len > 0.0f) {
            U::divide(n, len);
            return n;
        }
    }
    return P3(0.0f, 0.0f, 1.0f);
}

// Puts a value at key of an int column, growing it with -1.
void put(bvxsg::Container<int, int>& column, int key, int value)
{
    column.insert(key, value, -1);
}

} // namespace

DocumentBuilder::DocumentBuilder(GeometryForm form)
    : m_form(form), m_doc(makeEmptyDocument(form == GeometryForm::Records))
{
}

// ---- assembly ------------------------------------------------------------------------------

int DocumentBuilder::addNode(const std::wstring& name, int parent)
{
    bvxsg::SCSceneTopo& topo = *m_doc.topo;
    bvxsg::Node node;
    node.setName(name.c_str());
    const int key = topo.nodes.insert(node);
    if (parent >= 0) {
        topo.nodeTree.addChild(parent, key);
    } else if (!m_hasRoot) {
        m_doc.info->rootNode = key;
        m_hasRoot = true;
    }
    topo.nodeTree.resizeToFitKey(key, std::vector<int>());
    put(topo.nodeTransform, key, -1);
    put(topo.nodeMaterial, key, -1);
    topo.nodeShown.insert(key, 1, 1);
    return key;
}

int DocumentBuilder::addTransform(int node, const Tuple<float, 16>& matrix, bool isSet)
{
    bvxsg::Transform t;
    t.matrix = matrix;
    t.isSet = isSet;
    const int key = m_doc.scene ? m_doc.scene->transforms.insert(t) : m_doc.res->transforms.insert(t);
    put(m_doc.topo->nodeTransform, node, key);
    return key;
}

int DocumentBuilder::setTranslation(int node, float x, float y, float z)
{
    return addTransform(node, MatrixUtils::createTranslation(P3(x, y, z)), true);
}

int DocumentBuilder::setMatrix(int node, const Tuple<float, 16>& matrix, bool isSet)
{
    return addTransform(node, matrix, isSet);
}

int DocumentBuilder::setUnsetTransform(int node)
{
    return addTransform(node, MatrixUtils::createIdentity(), false);
}

void DocumentBuilder::setShown(int node, bool shown)
{
    m_doc.topo->nodeShown.insert(node, shown ? 1 : 0, 1);
}

int DocumentBuilder::setBox(int node, const P3& min, const P3& max)
{
    bvxsg::BBox box;
    box.min = min;
    box.max = max;
    box.valid = true;
    const int key = m_doc.scene ? m_doc.scene->boxes.insert(box) : m_doc.res->boxes.insert(box);
    put(m_doc.topo->nodeBox, node, key);
    return key;
}

void DocumentBuilder::setInstance(int node, int id, int prototypeId)
{
    bvxsg::Node n = m_doc.topo->nodes.getValue(node);
    n.id = id;
    n.isInstance = true;
    n.prototypeId = prototypeId;
    m_doc.topo->nodes.setValue(node, n);
}

// ---- appearance ----------------------------------------------------------------------------

int DocumentBuilder::addMaterial(float r, float g, float b, float a)
{
    bvxsg::MMaterial m;
    m.ambient = Tuple<float, 4>(0.2f * r, 0.2f * g, 0.2f * b, a);
    m.diffuse = Tuple<float, 4>(r, g, b, a);
    m.specular = Tuple<float, 4>(0.5f, 0.5f, 0.5f, a);
    m.emission = Tuple<float, 4>(0.0f, 0.0f, 0.0f, a);
    return m_doc.scene ? m_doc.scene->meshMaterials.insert(m) : m_doc.res->meshMaterials.insert(m);
}

int DocumentBuilder::addLineMaterial(float r, float g, float b, float size)
{
    bvxsg::PLMaterial m;
    m.color = Tuple<float, 4>(r, g, b, 1.0f);
    m.size = size;
    return m_doc.scene ? m_doc.scene->polylineMaterials.insert(m)
                       : m_doc.res->polylineMaterials.insert(m);
}

int DocumentBuilder::addTexture(const std::wstring& path)
{
    auto t = std::make_shared<bvxsg::Texture>();
    t->path = path;
    return m_doc.scene ? m_doc.scene->textures.insert(t) : m_doc.res->textures.insert(t);
}

void DocumentBuilder::setNodeMaterial(int node, int material)
{
    put(m_doc.topo->nodeMaterial, node, material);
}

void DocumentBuilder::setFaceMaterial(int face, int material)
{
    put(m_doc.topo->faceMaterial, face, material);
}

void DocumentBuilder::setEdgeMaterial(int edge, int lineMaterial)
{
    put(m_doc.topo->edgeMaterial, edge, lineMaterial);
}

// ---- topology ------------------------------------------------------------------------------

int DocumentBuilder::addFace(int node)
{
    const int key = m_doc.topo->faces.insert(bvxsg::Face());
    m_doc.topo->nodeFaces.addChild(node, key);
    m_doc.topo->faceNodes.addChild(key, node);
    return key;
}

int DocumentBuilder::addPlanarFace(int node, const P3& origin, const P3& normal)
{
    const int key = addFace(node);
    bvxsg::Face f;
    f.planar = true;
    f.origin = origin;
    f.normal = normal;
    m_doc.topo->faces.setValue(key, f);
    return key;
}

int DocumentBuilder::addEdge(int node, int face)
{
    const int key = m_doc.topo->edges.insert(bvxsg::Edge());
    m_doc.topo->nodeEdges.addChild(node, key);
    m_doc.topo->edgeNodes.addChild(key, node);
    if (face >= 0) {
        m_doc.topo->faceEdges.addChild(face, key);
        m_doc.topo->edgeFaces.addChild(key, face);
    }
    return key;
}

int DocumentBuilder::addCurve(int node)
{
    const int key = m_doc.topo->curves.insert(bvxsg::Curve());
    m_doc.topo->nodeCurves.addChild(node, key);
    put(m_doc.topo->curveNode, key, node);
    return key;
}

int DocumentBuilder::addSurface(int node)
{
    const int key = m_doc.topo->surfaces.insert(bvxsg::Surface());
    m_doc.topo->nodeSurfaces.addChild(node, key);
    return key;
}

int DocumentBuilder::addVertex(int node, const P3& position)
{
    bvxsg::Vertex v;
    v.position = position;
    const int key = m_doc.topo->vertices.insert(v);
    m_doc.topo->nodeVertices.addChild(node, key);
    put(m_doc.topo->vertexNode, key, node);
    return key;
}

// ---- geometry ------------------------------------------------------------------------------

bvxsg::PrimitiveInfo DocumentBuilder::appendPrimitive(const std::vector<P3>& points, const P3& normal,
                                                      int mode)
{
    bvxsg::PrimitiveInfo prim;
    prim.mode = mode;
    prim.first = static_cast<int>(m_indexData.size());
    prim.count = static_cast<int>(points.size());
    int vertex = static_cast<int>(m_vertexData.size() / 6);
    for (const P3& p : points) {
        m_vertexData.insert(m_vertexData.end(), {normal[0], normal[1], normal[2], p[0], p[1], p[2]});
        m_indexData.push_back(vertex++);
    }
    return prim;
}

int DocumentBuilder::indexBuffer()
{
    if (m_indexBuffer < 0) {
        // The builder's own pair of buffers, appended after any that a test added itself.
        bvxsg::SCSceneRes& res = *m_doc.res;
        m_vertexBuffer = res.vertexBuffers.insert(std::make_shared<bvxsg::VertexInfo>());
        m_indexBuffer = res.indexBuffers.insert(std::make_shared<bvxsg::IndexInfo>());
        put(res.indexBufferVertices, m_indexBuffer, m_vertexBuffer);
        res.vertexBufferIndices.addChild(m_vertexBuffer, m_indexBuffer);
    }
    return m_indexBuffer;
}

int DocumentBuilder::addMeshPrimitive(int node, const std::vector<P3>& points, int mode, int face,
                                      int material)
{
    int key = -1;
    if (m_doc.scene) {
        const P3 n = planeNormal(points);
        auto mesh = std::make_shared<bvxsg::Mesh>();
        for (const P3& p : points) {
            bvxsg::VN v;
            v.position = p;
            v.normal = n;
            mesh->vertices.push_back(v);
        }
        key = m_doc.scene->meshes.insert(mesh);
        put(m_doc.scene->meshMaterial, key, material);
    } else {
        bvxsg::SCSceneRes& res = *m_doc.res;
        key = res.meshPrimitives.insert(appendPrimitive(points, planeNormal(points), mode));
        const int buffer = indexBuffer();
        put(res.meshIndexBuffer, key, buffer);
        res.indexBufferMeshes.addChild(buffer, key);
        put(res.meshMaterial, key, material);
    }
    m_doc.topo->nodeMeshes.addChild(node, key);
    if (face >= 0)
        m_doc.topo->faceMeshes.addChild(face, key);
    return key;
}

int DocumentBuilder::addTriangles(int node, const std::vector<P3>& points, int face, int material)
{
    if (m_form == GeometryForm::Records)
        throw std::logic_error("triangle lists need the buffer form: record meshes are strips");
    return addMeshPrimitive(node, points, bvxsg::PrimitiveInfo::MODE_TRIANGLES, face, material);
}

int DocumentBuilder::addTriangleStrip(int node, const std::vector<P3>& points, int face,
                                      int material)
{
    return addMeshPrimitive(node, points, bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP, face, material);
}

int DocumentBuilder::addLinePrimitive(const std::vector<P3>& points, int lineMaterial)
{
    if (m_doc.scene) {
        auto line = std::make_shared<bvxsg::Polyline>();
        line->points = points;
        line->starts = {0, static_cast<int>(points.size())};
        const int key = m_doc.scene->polylines.insert(line);
        put(m_doc.scene->polylineMaterial, key, lineMaterial);
        return key;
    }
    bvxsg::SCSceneRes& res = *m_doc.res;
    const int key = res.polylinePrimitives.insert(
        appendPrimitive(points, P3(), bvxsg::PrimitiveInfo::MODE_LINE_STRIP));
    const int buffer = indexBuffer();
    put(res.polylineIndexBuffer, key, buffer);
    res.indexBufferPolylines.addChild(buffer, key);
    put(res.polylineMaterial, key, lineMaterial);
    return key;
}

int DocumentBuilder::addPolyline(int node, const std::vector<P3>& points, int edge, int lineMaterial)
{
    const int key = addLinePrimitive(points, lineMaterial);
    m_doc.topo->nodePolylines.addChild(node, key);
    if (edge >= 0)
        m_doc.topo->edgePolylines.addChild(edge, key);
    return key;
}

int DocumentBuilder::addPoint(int node, const P3& position, int lineMaterial)
{
    int key = -1;
    if (m_doc.scene) {
        key = m_doc.scene->points.insert(position);
    } else {
        bvxsg::SCSceneRes& res = *m_doc.res;
        key = res.pointPrimitives.insert(appendPrimitive({position}, P3(), bvxsg::PrimitiveInfo::MODE_POINTS));
        const int buffer = indexBuffer();
        put(res.pointIndexBuffer, key, buffer);
        res.indexBufferPoints.addChild(buffer, key);
        put(res.pointMaterial, key, lineMaterial);
    }
    m_doc.topo->nodePoints.addChild(node, key);
    return key;
}

int DocumentBuilder::fontKey()
{
    if (m_font < 0) {
        bvxsg::Font font;
        font.setName(L"Arial");
        m_font = m_doc.scene ? m_doc.scene->fonts.insert(font) : m_doc.res->fonts.insert(font);
    }
    return m_font;
}

int DocumentBuilder::addText(int node, const std::wstring& text, const P3& origin)
{
    bvxsg::Text t;
    t.set(text.c_str());
    t.origin = origin;
    t.height = 1.0f;
    const int font = fontKey();
    int key = -1;
    if (m_doc.scene) {
        key = m_doc.scene->texts.insert(t);
        put(m_doc.scene->textFont, key, font);
        m_doc.scene->fontTexts.addChild(font, key);
    } else {
        key = m_doc.res->texts.insert(t);
        put(m_doc.res->textFont, key, font);
        m_doc.res->fontTexts.addChild(font, key);
    }
    m_doc.topo->nodeTexts.addChild(node, key);
    return key;
}

// ---- PMI and attributes --------------------------------------------------------------------

int DocumentBuilder::addNote(int node, const std::wstring& text, const std::vector<int>& faces,
                             const std::vector<int>& edges)
{
    bvxsg::SCPmi& pmi = *m_doc.pmi;
    const int key = pmi.pmis.insert(std::make_shared<bvxsg::Text3D>(text.c_str()));
    put(pmi.pmiNode, key, node);
    pmi.nodePmis.addChild(node, key);
    pmi.pmiFaces.addChild(key, faces);
    pmi.pmiEdges.addChild(key, edges);
    return key;
}

int DocumentBuilder::addPmiPolyline(int pmi, const std::vector<P3>& points)
{
    const int key = addLinePrimitive(points, -1);
    m_doc.pmi->pmiPolylines.addChild(pmi, key);
    return key;
}

int DocumentBuilder::addView(int node, const std::wstring& name, const std::vector<int>& pmis,
                             const std::vector<int>& nodes)
{
    bvxsg::SCPmi& pmi = *m_doc.pmi;
    auto view = std::make_shared<bvxsg::View>();
    view->setName(name.c_str());
    view->cameraPoint1 = P3(0.0f, 0.0f, 10.0f);
    const int key = pmi.views.insert(view);
    view->id = key;
    put(pmi.viewNode, key, node);
    pmi.nodeViews.addChild(node, key);
    pmi.viewPmis.addChild(key, pmis);
    pmi.viewNodes.addChild(key, nodes);
    return key;
}

int DocumentBuilder::addAttribute(int node, const std::wstring& name, const std::wstring& value)
{
    bvxsg::SCAttributes& a = *m_doc.attributes;
    const int key = a.attributes.insert(
        std::make_shared<bvxsg::StringValue>(name.c_str(), bvxsg::makeSharedString(value.c_str())));
    a.owners.addChild(node, key);
    a.flags.insert(key, bvxsg::SCAttributes::FLAG_MODEL, bvxsg::SCAttributes::FLAG_DEFAULT);
    return key;
}

// ---- build ---------------------------------------------------------------------------------

TestDocument DocumentBuilder::build()
{
    if (m_indexBuffer >= 0) {
        bvxsg::SCSceneRes& res = *m_doc.res;
        bvxsg::VertexInfo& vertices = *res.vertexBuffers.getValue(m_vertexBuffer);
        vertices.type = bvxsg::VertexInfo::CONTENT_NV;
        vertices.count = static_cast<int>(m_vertexData.size() / 6);
        vertices.data.reset(new float[m_vertexData.size()]);
        std::copy(m_vertexData.begin(), m_vertexData.end(), vertices.data.get());
        bvxsg::IndexInfo& indices = *res.indexBuffers.getValue(m_indexBuffer);
        indices.count = static_cast<int>(m_indexData.size());
        indices.data.reset(new int[m_indexData.size()]);
        std::copy(m_indexData.begin(), m_indexData.end(), indices.data.get());
    }
    m_doc.resizeAll();
    return m_doc;
}

} // namespace bvxtest
