#include "GeometryPopulator.h"
#include "platform/Growth.h"

#include "VertexBuffers.h"

#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/TopologyRecords.h"
#include "datatools/MaterialUtils.h"
#include "jtkit/JtkBrep.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "math/MatrixUtils.h"

#include <cmath>
#include <numeric>

namespace bvxjtread {

namespace {

std::vector<int> allSets(const bvxjt::JtkShape& shape)
{
    std::vector<int> sets(static_cast<std::size_t>(std::max(shape.numOfSets(), 0)));
    std::iota(sets.begin(), sets.end(), 0);
    return sets;
}

struct Strip {
    const float* v = nullptr;
    const float* n = nullptr;
    const float* c = nullptr;
    const float* t = nullptr;
    int vc = 0, nc = 0, cc = 0, tc = 0;
};

bool readStrip(const bvxjt::JtkShape& shape, int set, Strip& s)
{
    if (!shape.getInternal(set, s.v, s.vc, s.n, s.nc, s.c, s.cc, s.t, s.tc))
        return false;
    if (!s.v)
        s.vc = 0;
    if (!s.n)
        s.nc = 0;
    if (!s.c)
        s.cc = 0;
    if (!s.t)
        s.tc = 0;
    return s.vc > 0;
}

int layoutOf(const Strip& s)
{
    if (s.nc <= 0)
        return 0;
    if (s.tc > 0)
        return 3;
    if (s.cc > 0)
        return 2;
    return 1;
}

} // namespace

bvxsg::MMaterial meshMaterialOf(const bvxjt::JtkMaterial& material)
{
    bvxsg::MMaterial m;
    material.getAmbientColor(m.ambient.data());
    material.getDiffuseColor(m.diffuse.data());
    material.getSpecularColor(m.specular.data());
    material.getEmissionColor(m.emission.data());
    material.getShininess(m.shininess);
    return m;
}

GeometryPopulator::GeometryPopulator(const JTModel& model, const bvxmath::Tuple<float, 16>& unitMatrix,
                                     const JTSchemas& schemas)
    : m_model(model), m_unit(unitMatrix), m_s(schemas)
{
}

GeometryPopulator::~GeometryPopulator() = default;

namespace {

// True when the strip triangle of corners a, b, c (vertex positions) has no area: two corners
// meet or all three lie on one line. Strips carry such triangles where a writer joined strips
// or turned them; a triangle list has no use for them.
bool zeroArea(const float* a, const float* b, const float* c)
{
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    return u[1] * v[2] - u[2] * v[1] == 0.0 && u[2] * v[0] - u[0] * v[2] == 0.0 &&
        u[0] * v[1] - u[1] * v[0] == 0.0;
}

} // namespace

GeometryPopulator::StripCounts GeometryPopulator::countStrips(const bvxjt::JtkShape& shape, const std::vector<int>& sets)
{
    StripCounts counts;
    bool first = true;
    for (const int set : sets) {
        Strip s;
        if (!readStrip(shape, set, s))
            continue;
        if (first)
            counts.layout = layoutOf(s);
        first = false;
        counts.vertices += s.vc;
        for (int i = 2; i < s.vc; ++i)
            if (!zeroArea(s.v + 3 * (i - 2), s.v + 3 * (i - 1), s.v + 3 * i))
                counts.indices += 3;
    }
    return counts;
}

std::pair<int, int> GeometryPopulator::writeStrips(const bvxjt::JtkShape& shape, const std::vector<int>& sets,
                                                   VertexBufferSet& buffers, int& layout)
{
    const StripCounts counts = countStrips(shape, sets);
    layout = counts.layout;
    if (counts.indices == 0)
        return {0, 0};
    VertexBufferSet::Block& b = buffers.block(layout);
    const int floats = VertexBufferSet::floatsOf(layout);
    bvxsys::reserveMore(b.floats, static_cast<std::size_t>(counts.vertices) * floats);
    bvxsys::reserveMore(b.indices, static_cast<std::size_t>(counts.indices));
    const int first = static_cast<int>(b.indices.size());
    int j = b.vertexCount();
    for (const int set : sets) {
        Strip s;
        if (!readStrip(shape, set, s))
            continue;
        for (int i = 0; i < s.vc; ++i) {
            // A strip that lacks an array of the first strip's layout gets neutral values.
            if (layout == 3) {
                b.floats.push_back(i < s.tc ? s.t[2 * i] : 0.0f);
                b.floats.push_back(i < s.tc ? s.t[2 * i + 1] : 0.0f);
            } else if (layout == 2) {
                for (int k = 0; k < 3; ++k)
                    b.floats.push_back(i < s.cc ? s.c[3 * i + k] : 1.0f);
                b.floats.push_back(1.0f);
            }
            if (layout != 0) {
                const bool has = i < s.nc;
                b.floats.push_back(has ? s.n[3 * i] : 0.0f);
                b.floats.push_back(has ? s.n[3 * i + 1] : 0.0f);
                b.floats.push_back(has ? s.n[3 * i + 2] : 1.0f);
            }
            const bvxmath::Tuple<float, 3> p = bvxmath::MatrixUtils::transformPoint(
                m_unit, bvxmath::Tuple<float, 3>(s.v[3 * i], s.v[3 * i + 1], s.v[3 * i + 2]));
            b.floats.push_back(p[0]);
            b.floats.push_back(p[1]);
            b.floats.push_back(p[2]);
        }
        // Every other strip triangle turns the other way: its first two corners swap.
        for (int i = 2; i < s.vc; ++i) {
            if (zeroArea(s.v + 3 * (i - 2), s.v + 3 * (i - 1), s.v + 3 * i))
                continue;
            const bool odd = i % 2 != 0;
            b.indices.push_back(j + (odd ? i - 1 : i - 2));
            b.indices.push_back(j + (odd ? i - 2 : i - 1));
            b.indices.push_back(j + i);
        }
        j += s.vc;
    }
    return {first, static_cast<int>(b.indices.size()) - first};
}

bool GeometryPopulator::readable(const bvxjt::JtkShape& shape)
{
    const std::string& error = shape.loadError();
    if (error.empty())
        return true;
    if (m_unreadShapes++ == 0)
        m_firstUnread = error;
    return false;
}

std::string GeometryPopulator::leftOut() const
{
    std::string text;
    if (m_unreadShapes != 0) {
        const std::string what = m_unreadShapes == 1 ? "A shape" : std::to_string(m_unreadShapes) + " shapes";
        text = what + " of the model could not be read and " + (m_unreadShapes == 1 ? "is" : "are") +
            " left out (" + m_firstUnread + ")";
    }
    const auto brep = [&](int parts, const char* why) {
        if (parts == 0)
            return;
        if (!text.empty())
            text += "; ";
        text += "Exact B-rep of " + std::to_string(parts) + (parts == 1 ? " part" : " parts") +
            " left out (" + why + "): the tessellation is shown";
    };
    brep(m_xtBrepParts, "an XT B-rep cannot be decoded");
    brep(m_jtBrepParts, m_jtBrepWhy.c_str());
    return text;
}

int GeometryPopulator::nodeMaterial(int node) const
{
    const auto& column = m_s.topo->nodeMaterial;
    return node >= 0 && node < column.size() ? column.getValue(node) : -1;
}

int GeometryPopulator::meshPrimitive(const bvxjt::JtkShape& shape, int node, int first, int count, int indexKey)
{
    bvxsg::PrimitiveInfo info;
    info.mode = bvxsg::PrimitiveInfo::MODE_TRIANGLES;
    info.first = first;
    info.count = count;
    const int primitive = m_s.res->meshPrimitives.insert(info);
    const int material = shape.getMaterial()
                             ? bvxsgutils::MaterialUtils::getMaterialId(m_s.res, meshMaterialOf(*shape.getMaterial()))
                             : nodeMaterial(node);
    m_s.res->meshMaterial.insert(primitive, material, -1);
    m_s.res->indexBufferMeshes.addChild(indexKey, primitive);
    m_s.res->meshIndexBuffer.insert(primitive, indexKey, -1);
    m_s.topo->nodeMeshes.addChild(node, primitive);
    return primitive;
}

int GeometryPopulator::lineMaterialOf(const bvxjt::JtkShape& shape) const
{
    const bvxjt::JtkMaterial* kit = shape.getMaterial();
    if (!kit)
        return m_defaultLineMaterial;
    bvxsg::PLMaterial line;
    kit->getDiffuseColor(line.color.data());
    line.size = 1.5f;
    line.polygonOffset = true;
    return bvxsgutils::MaterialUtils::getMaterialId(m_s.res, line);
}

int GeometryPopulator::linePrimitive(const float* points, int count, int material, int node,
                                     VertexBufferSet& buffers)
{
    VertexBufferSet::Block& b = buffers.block(0);
    bvxsg::PrimitiveInfo info;
    info.mode = bvxsg::PrimitiveInfo::MODE_LINE_STRIP;
    info.first = static_cast<int>(b.indices.size());
    info.count = count;
    int j = b.vertexCount();
    for (int i = 0; i < count; ++i) {
        const bvxmath::Tuple<float, 3> p = bvxmath::MatrixUtils::transformPoint(
            m_unit, bvxmath::Tuple<float, 3>(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
        b.floats.insert(b.floats.end(), {p[0], p[1], p[2]});
        b.indices.push_back(j++);
    }
    const int primitive = m_s.res->polylinePrimitives.insert(info);
    m_s.res->polylineMaterial.insert(primitive, material, -1);
    m_s.res->indexBufferPolylines.addChild(b.indexKey, primitive);
    m_s.res->polylineIndexBuffer.insert(primitive, b.indexKey, -1);
    m_s.topo->nodePolylines.addChild(node, primitive);
    return primitive;
}

void GeometryPopulator::polylines(const bvxjt::JtkShape& shape, int node, VertexBufferSet& buffers,
                                  PartKeys& keys)
{
    const int material = lineMaterialOf(shape);
    for (int set = 0; set < shape.numOfSets(); ++set) {
        Strip s;
        if (readStrip(shape, set, s))
            keys.polylines.push_back(linePrimitive(s.v, s.vc, material, node, buffers));
    }
}

void GeometryPopulator::lodRoute(const bvxjt::JtkPart& part, int node, VertexBufferSet& buffers, PartKeys& keys)
{
    if (part.numPolyLODs() < 1)
        return;
    for (int i = 0; i < part.numPolyShapes(0); ++i) {
        const bvxjt::JtkShape* shape = part.getPolyShape(0, i);
        if (!shape || !readable(*shape))
            continue;
        if (shape->typeID() == bvxjt::JtkTRI_STRIP_SET) {
            const auto known = m_shapes.find(shape);
            if (known != m_shapes.end()) {
                m_s.topo->nodeMeshes.addChild(node, known->second);
                keys.meshes.push_back(known->second);
                continue;
            }
            int layout = 0;
            const auto range = writeStrips(*shape, allSets(*shape), buffers, layout);
            if (range.second == 0)
                continue;
            const int primitive = meshPrimitive(*shape, node, range.first, range.second, buffers.block(layout).indexKey);
            m_shapes.emplace(shape, primitive);
            keys.meshes.push_back(primitive);
        } else if (shape->typeID() == bvxjt::JtkLINE_STRIP_SET) {
            polylines(*shape, node, buffers, keys);
        }
    }
}

int GeometryPopulator::face(const bvxjt::JtkShape& shape, const std::vector<int>& sets,
                            const bvxsg::Face& record, int partId, int node, VertexBufferSet& buffers,
                            PartKeys& keys)
{
    int layout = 0;
    const auto range = writeStrips(shape, sets, buffers, layout);
    if (range.second == 0)
        return -1;
    const int face = m_s.topo->faces.insert(record);
    m_s.topo->nodeFaces.addChild(node, face);
    m_s.topo->faceNodes.addChild(face, node);
    const int primitive =
        meshPrimitive(shape, node, range.first, range.second, buffers.block(layout).indexKey);
    m_s.topo->faceMaterial.insert(face, m_s.res->meshMaterial.getValue(primitive), -1);
    m_s.topo->faceMeshes.addChild(face, primitive);
    m_faces.emplace(std::make_pair(partId, record.id != -1 ? record.id : face), face);
    keys.faces.push_back(face);
    keys.meshes.push_back(primitive);
    return face;
}

namespace {

bvxmath::Tuple<float, 3> tuple(const std::array<double, 3>& a)
{
    return bvxmath::Tuple<float, 3>(static_cast<float>(a[0]), static_cast<float>(a[1]),
                                    static_cast<float>(a[2]));
}

// A direction through the unit matrix, of unit length again; the factor lengths along it take.
bvxmath::Tuple<float, 3> direction(const bvxmath::Tuple<float, 16>& unit, const std::array<double, 3>& d,
                                   float& scale)
{
    bvxmath::Tuple<float, 3> v = bvxmath::MatrixUtils::transformVector(unit, tuple(d));
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    scale = length;
    if (length > 0.0f)
        v = bvxmath::Tuple<float, 3>(v[0] / length, v[1] / length, v[2] / length);
    return v;
}

} // namespace

bool GeometryPopulator::associationRoute(const bvxjt::JtkPart& part, int node, VertexBufferSet& buffers,
                                         PartKeys& keys, std::string& why)
{
    if (part.numPolyLODs() < 1) {
        why = "the part has no tessellation to give the faces";
        return false;
    }
    std::vector<bvxjt::JtkShape*> triangles, lines;
    for (int i = 0; i < part.numPolyShapes(0); ++i) {
        bvxjt::JtkShape* shape = part.getPolyShape(0, i);
        if (!shape)
            continue;
        if (!shape->loadError().empty()) {
            // The group route tells of the shape left out.
            why = "a shape of the part could not be read";
            return false;
        }
        if (shape->typeID() == bvxjt::JtkTRI_STRIP_SET)
            triangles.push_back(shape);
        else if (shape->typeID() == bvxjt::JtkLINE_STRIP_SET)
            lines.push_back(shape);
    }
    bvxjt::JtkHandle<bvxjt::JtkTessAssociation> association(bvxjt::JtkEntityFactory::createTessAssociation());
    if (triangles.empty() || !association->fill(part.getBrep(0), triangles)) {
        why = "its faces do not match the tessellation's face groups";
        return false;
    }
    const bvxjt::JtkBrep& brep = *association->getBrep();
    // Edges are made once per part, in the order faces meet them; an edge without an
    // identifier belongs to its face alone.
    std::vector<std::pair<int, std::vector<int>>> faceEdges;
    for (int i = 0; i < association->numEntries(); ++i) {
        const bvxjt::JtkTessAssociation::Entry& entry = *association->getEntry(i);
        bvxsg::Face record;
        record.id = entry.face->id;
        if (entry.face->planar) {
            float scale = 1.0f;
            record.planar = true;
            record.origin = bvxmath::MatrixUtils::transformPoint(m_unit, tuple(entry.face->point));
            record.normal = direction(m_unit, entry.face->normal, scale);
        }
        const int f = face(*entry.shape, entry.sets, record, part.getId(), node, buffers, keys);
        if (f >= 0)
            faceEdges.emplace_back(f, entry.face->edges);
    }
    for (const auto& [f, edges] : faceEdges)
        for (const int index : edges) {
            const bvxjt::JtkBrepEdge& e = brep.edges()[static_cast<std::size_t>(index)];
            const int count = static_cast<int>(e.polyline.size() / 3);
            if (count < 2)
                continue;
            const auto known = e.id != -1 ? m_edges.find({part.getId(), e.id}) : m_edges.end();
            int edge = known != m_edges.end() ? known->second : -1;
            if (edge < 0) {
                bvxsg::Edge record;
                record.id = e.id;
                record.kind = e.kind;
                if (e.kind == 0 || e.kind == 1) {
                    float scale = 1.0f;
                    record.origin = bvxmath::MatrixUtils::transformPoint(m_unit, tuple(e.point1));
                    // The unit matrix scales alike in every direction: a radius as the axis.
                    record.direction = direction(m_unit, e.point2, scale);
                    record.extent = static_cast<float>(e.value) * scale;
                }
                edge = m_s.topo->edges.insert(record);
                const int primitive =
                    linePrimitive(e.polyline.data(), count, m_defaultLineMaterial, node, buffers);
                keys.polylines.push_back(primitive);
                m_s.topo->edgeNodes.addChild(edge, node);
                m_s.topo->edgePolylines.addChild(edge, primitive);
                m_s.topo->edgeMaterial.insert(edge, m_defaultLineMaterial, -1);
                m_s.topo->nodeEdges.addChild(node, edge);
                keys.edges.push_back(edge);
                if (e.id != -1)
                    m_edges.emplace(std::make_pair(part.getId(), e.id), edge);
            }
            m_s.topo->edgeFaces.addChild(edge, f);
            m_s.topo->faceEdges.addChild(f, edge);
        }
    // The part's line-strip shapes are its curves.
    for (const bvxjt::JtkShape* shape : lines) {
        const int material = lineMaterialOf(*shape);
        for (int set = 0; set < shape->numOfSets(); ++set) {
            Strip s;
            if (!readStrip(*shape, set, s))
                continue;
            const int primitive = linePrimitive(s.v, s.vc, material, node, buffers);
            keys.polylines.push_back(primitive);
            const int curve = m_s.topo->curves.insert(bvxsg::Curve());
            m_s.topo->nodeCurves.addChild(node, curve);
            m_s.topo->curveNode.insert(curve, node, -1);
            m_s.topo->curveMaterial.insert(curve, material, -1);
            m_s.topo->curvePolylines.addChild(curve, primitive);
            keys.curves.push_back(curve);
        }
    }
    return true;
}

void GeometryPopulator::groupRoute(const bvxjt::JtkPart& part, int node, VertexBufferSet& buffers, PartKeys& keys)
{
    if (part.numPolyLODs() < 1)
        return;
    for (int i = 0; i < part.numPolyShapes(0); ++i) {
        bvxjt::JtkShape* shape = part.getPolyShape(0, i);
        if (!shape || !readable(*shape))
            continue;
        if (shape->typeID() == bvxjt::JtkLINE_STRIP_SET) {
            polylines(*shape, node, buffers, keys);
            continue;
        }
        if (shape->typeID() != bvxjt::JtkTRI_STRIP_SET)
            continue;
        for (bvxjt::JtkTessGroup* group : bvxjt::JtkTessGroup::buildGroupList({shape})) {
            group->ref();
            face(*shape, group->getSets(), bvxsg::Face(), part.getId(), node, buffers, keys);
            group->unref();
        }
    }
}

int GeometryPopulator::populatePart(const bvxjt::JtkPart& part, int node, VertexBufferSet& buffers)
{
    if (!m_s.res || !m_s.topo || node < 0)
        return 0;
    const auto known = m_parts.find(&part);
    if (known != m_parts.end()) {
        const PartKeys& k = known->second;
        m_s.topo->nodeMeshes.addChild(node, k.meshes);
        m_s.topo->nodePolylines.addChild(node, k.polylines);
        m_s.topo->nodeFaces.addChild(node, k.faces);
        m_s.topo->nodeEdges.addChild(node, k.edges);
        m_s.topo->nodeVertices.addChild(node, k.fifth);
        m_s.topo->nodeCurves.addChild(node, k.curves);
        return 0;
    }
    PartKeys keys;
    if (m_model.major < 9) {
        lodRoute(part, node, buffers, keys);
    } else {
        // The format's own B-rep gives faces with identifiers and planes and their edges (the
        // association route); without it (an XT B-rep cannot be read here, a JT B-rep may not
        // decode or not match the tessellation) the strips are grouped into faces and the user
        // is told once what exact geometry was left out.
        std::string why;
        if (part.numBreps() > 0 && associationRoute(part, node, buffers, keys, why)) {
            m_parts.emplace(&part, std::move(keys));
            return 0;
        }
        if (part.brepSegmentType() == 17) {
            ++m_xtBrepParts;
        } else if (part.hasBrepSegment()) {
            if (m_jtBrepParts++ == 0)
                m_jtBrepWhy =
                    part.numBreps() > 0 ? why : "the JT B-rep could not be read: " + part.brepError();
        }
        groupRoute(part, node, buffers, keys);
    }
    m_parts.emplace(&part, std::move(keys));
    return 0;
}

} // namespace bvxjtread
