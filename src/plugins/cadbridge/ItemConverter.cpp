// Representation items of a part definition to scene geometry: dispatch by kind, one node per
// solid body in multi-body mode, tessellations through the mesh builder, wires, point sets,
// the B-rep bodies' analytic faces and edges, and the recording of construction geometry.
#include "ModelConverter.h"
#include "platform/Growth.h"

#include "Geometry.h"
#include "MeshBuffers.h"
#include "MeshBuilder.h"

#include "data/IndexInfo.h"
#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/TopologyRecords.h"
#include "data/VertexInfo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/MaterialUtils.h"
#include "framework/IStatusManager.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/TupleEqualTo.h"
#include "math/TupleUtils.h"

#include <algorithm>
#include <cmath>

namespace bvxcadbridge {

namespace {

typedef bvxmath::TupleUtils<float, 3> V3;

bool cancelled(bvx::IStatusManager* status)
{
    return status && status->isCancelled();
}


} // namespace

void ModelConverter::convertPartItems(const bvxcad::PartDefinition& part, const bvxcad::Cascade& cascade, int node,
                                      PartGeometry& record, bool reuse, bvx::IStatusManager* status)
{
    BufferSet buffers;
    m_bodyIndex = 0;
    const int firstEdge = m_s.topo->edges.size();
    for (const bvxcad::RepItem* item : part.items) {
        if (cancelled(status))
            break;
        if (item)
            dispatch(*item, cascade, node, record, buffers, reuse, status);
    }
    buffers.flush(*m_s.res);
    if (!m_exactEdges && !reuse)
        classifyEdges(firstEdge);
}

void ModelConverter::dispatch(const bvxcad::RepItem& item, const bvxcad::Cascade& parent, int node,
                              PartGeometry& record, BufferSet& buffers, bool reuse, bvx::IStatusManager* status)
{
    const bvxcad::Cascade cascade = bvxcad::cascade(parent, item, &m_model->graphics);
    // Construction geometry is recorded even when hidden; it is drawn at the end.
    if (item.kind == bvxcad::ItemKind::Plane || item.kind == bvxcad::ItemKind::CoordinateSystem) {
        if (m_planesAndAxes)
            (item.kind == bvxcad::ItemKind::Plane ? m_deferredPlanes : m_deferredAxes).emplace_back(&item, node);
        return;
    }
    if (!cascade.shown && !m_importHidden)
        return;
    m_itemVisible = cascade.shown;
    switch (item.kind) {
    case bvxcad::ItemKind::Brep:
        convertBrep(node, item, cascade, record, buffers, reuse, status);
        break;
    case bvxcad::ItemKind::Curve:
    case bvxcad::ItemKind::PolyBrep:
    case bvxcad::ItemKind::PolyWire:
        convertItem(node, item, cascade, record, buffers, reuse, false, status);
        break;
    case bvxcad::ItemKind::PointSet:
        if (!reuse)
            convertPointSet(node, item, record, buffers);
        break;
    case bvxcad::ItemKind::Set:
        if (!reuse)
            for (const bvxcad::Attribute& a : item.attributes)
                m_attributes->addAttribute(a);
        for (const bvxcad::RepItem* child : item.children) {
            if (cancelled(status))
                break;
            if (child)
                dispatch(*child, cascade, node, record, buffers, reuse, status);
        }
        break;
    default:
        break;
    }
}

void ModelConverter::convertItem(int node, const bvxcad::RepItem& item, const bvxcad::Cascade& cascade,
                                 PartGeometry& record, BufferSet& buffers, bool reuse, bool bodyNode,
                                 bvx::IStatusManager* status)
{
    if (item.graphics.layer != bvxcad::kNone)
        m_currentLayer = item.graphics.layer;
    setCurrentMaterial(cascade);
    std::shared_ptr<const bvxcad::Tess3D> tess = item.tess;
    if (!tess && !item.wire && item.brep)
        tess = m_kit.tessellate(*m_model, item, m_quality);
    const Matrix transform = item.hasPlacement ? toMatrix(item.placement, m_scale)
                                               : bvxmath::MatrixUtils::createIdentity();
    if (tess)
        convertTess3D(node, *tess, record, buffers, reuse, status, transform);
    if (item.wire && !reuse)
        convertTess3DWire(node, *item.wire, record, buffers, transform);
    // The body node's geometry is already placed by the item's transform; only its box is kept.
    if (bodyNode)
        setNodeBox(node, record.box);
}

void ModelConverter::convertBrep(int node, const bvxcad::RepItem& item, const bvxcad::Cascade& cascade,
                                 PartGeometry& record, BufferSet& buffers, bool reuse, bvx::IStatusManager* status)
{
    // The body's own attributes join those of the node that receives the part's.
    if (!reuse)
        for (const bvxcad::Attribute& a : item.attributes)
            m_attributes->addAttribute(a);
    const bool bodyNode = item.solid && record.solidBodies;
    int target = node;
    PartGeometry* targetRecord = &record;
    if (bodyNode) {
        target = addNode(node, item, m_itemVisible);
        addBox(target);
        setNodeTransform(nullptr, target);
        m_s.topo->nodeMaterial.insert(target, m_currentMaterial, -1);
        if (reuse) {
            if (m_bodyIndex >= record.bodies.size())
                return;
            targetRecord = &record.bodies[m_bodyIndex];
            appendLists(target, *targetRecord);
            setNodeBox(target, targetRecord->box);
        } else {
            record.bodies.emplace_back();
            targetRecord = &record.bodies.back();
        }
        targetRecord->layer = record.layer;
        ++m_bodyIndex;
    }
    registerBody(target, &item);
    const int firstFace = m_s.topo->faces.size();
    const int firstEdge = m_s.topo->edges.size();
    convertItem(target, item, cascade, *targetRecord, buffers, reuse, bodyNode, status);
    if (reuse || !item.brep)
        return;
    BrepReader reader(m_s.topo, firstFace, firstEdge, m_scale, m_topoKeys, m_recognise, &m_kit, m_model.get());
    reader.read(*item.brep);
    m_exactEdges = true;
    // The exact faces bound the body; its mesh's points lie within them, short of curved faces'
    // extremes. (A placed item's faces are in its own coordinates: its mesh's box stays.)
    if (!item.hasPlacement && reader.box().valid) {
        includeBox(targetRecord->box, reader.box());
        if (bodyNode)
            setNodeBox(target, targetRecord->box);
    }
    if (bodyNode)
        includeBox(record.box, targetRecord->box.valid ? targetRecord->box : reader.box());
}

void ModelConverter::registerBody(int node, const bvxcad::RepItem* body)
{
    std::vector<PropertyBody>& bodies = m_nodeBodies[node];
    const PropertyBody entry{m_model.get(), body};
    if (std::find(bodies.begin(), bodies.end(), entry) == bodies.end())
        bodies.push_back(entry);
    // The units of the node's first body stay.
    if (m_nodeUnits.find(node) == m_nodeUnits.end())
        m_nodeUnits[node] = PropertyUnits{m_attributes->unitAbbreviation(), m_scale, m_attributes->unitName(),
                                          m_attributes->modellerName()};
}

void ModelConverter::convertTess3D(int node, const bvxcad::Tess3D& tess, PartGeometry& record, BufferSet& buffers,
                                   bool reuse, bvx::IStatusManager* status, const Matrix& transform)
{
    if (cancelled(status))
        return;
    if (tess.wireIndices.empty())
        m_exactEdges = true;
    MeshInputs in;
    in.res = m_s.res;
    in.topo = m_s.topo;
    in.info = m_s.info;
    in.loadMode = m_loadMode;
    in.infoTypeFlag = m_infoTypeFlag;
    in.currentMaterial = m_currentMaterial;
    in.lineMaterial = m_lineMaterial;
    in.tables = &m_tables;
    in.unitScale = m_scale;
    in.currentLayer = m_currentLayer;
    const KeyMode mode = MeshBuilder::modeFor(tess);
    MeshBuilder builder(tess, in, mode);
    if (reuse) {
        builder.reuseFaces(node, record);
        return;
    }
    MeshBuffer& buffer = buffers[static_cast<bvxsg::VertexInfo::CONTENTTYPE>(MeshBuilder::layoutOf(mode))];
    if (builder.build(node, record, buffer, status, transform) == BuildResult::BadData)
        m_badData = true;
}

void ModelConverter::convertTess3DWire(int node, const bvxcad::TessWire& wire, PartGeometry& record,
                                       BufferSet& buffers, const Matrix& transform)
{
    const std::size_t points = wire.coords.size() / 3;
    if (points == 0)
        return;
    MeshBuffer& buffer = buffers[bvxsg::VertexInfo::CONTENT_V];
    const int base = buffer.vertexCount();

    // Wires as (first index, count); a size word is followed by that many point numbers.
    std::vector<std::pair<int, int>> wires;
    const std::vector<std::uint32_t>& s = wire.sizesAndIndices;
    if (s.empty()) {
        wires.emplace_back(buffer.indexCount(), static_cast<int>(points));
        for (std::size_t i = 0; i < points; ++i)
            buffer.indices.push_back(base + static_cast<int>(i));
    } else {
        for (std::size_t pos = 0; pos < s.size();) {
            std::uint32_t size = s[pos++];
            if (size & 0x20000000u)
                size &= ~0x20000000u;
            else if (size & 0x10000000u)
                size &= ~0x10000000u;
            if (size > s.size() - pos) {
                m_badData = true;
                break;
            }
            const int first = buffer.indexCount();
            bool inRange = true;
            for (std::uint32_t k = 0; k < size; ++k)
                inRange = inRange && s[pos + k] < points;
            if (!inRange) {
                m_badData = true;
                buffer.indices.resize(std::size_t(first));
                break;
            }
            for (std::uint32_t k = 0; k < size; ++k)
                buffer.indices.push_back(base + static_cast<int>(s[pos + k]));
            wires.emplace_back(first, static_cast<int>(size));
            pos += size;
        }
    }

    const bool boxStarts = record.box.valid || node != m_s.info->rootNode;
    bvxsys::reserveMore(buffer.floats, points * 3);
    for (std::size_t i = 0; i < points; ++i) {
        const double* c = &wire.coords[i * 3];
        const P3 p = bvxmath::MatrixUtils::transformPoint(
            transform, P3(float(c[0] * m_scale), float(c[1] * m_scale), float(c[2] * m_scale)));
        buffer.floats.insert(buffer.floats.end(), {p[0], p[1], p[2]});
        if (boxStarts)
            includePoint(record.box, p);
    }

    bvxsg::PLMaterial line;
    bvxsgutils::MaterialUtils::setDefault(&line);
    if (m_currentMaterial >= 0 && m_currentMaterial < m_s.res->meshMaterials.size())
        line.color = m_s.res->meshMaterials.getValue(m_currentMaterial).diffuse;
    const int material = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, line);

    bvxsg::SCSceneTopo& topo = *m_s.topo;
    for (const auto& w : wires) {
        const int key = addPrimitive(*m_s.res, buffer, PrimitiveKind::Polyline, bvxsg::PrimitiveInfo::MODE_LINE_STRIP,
                                     w.first, w.second, material);
        const int curve = topo.curves.insert(bvxsg::Curve());
        topo.nodeCurves.addChild(node, curve);
        topo.curveNode.insert(curve, node, -1);
        topo.curvePolylines.addChild(curve, key);
        record.curves.push_back(curve);
        record.polylines.push_back(key);
    }
}

void ModelConverter::convertPointSet(int node, const bvxcad::RepItem& item, PartGeometry& record, BufferSet& buffers)
{
    if (item.points.empty())
        return;
    MeshBuffer& buffer = buffers[bvxsg::VertexInfo::CONTENT_V];
    bvxsg::PLMaterial white;
    bvxsgutils::MaterialUtils::setDefault(&white);
    white.color = bvxmath::Tuple<float, 4>(1, 1, 1, 1);
    const int material = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, white);
    bvxsg::SCSceneTopo& topo = *m_s.topo;
    // One point primitive per vertex record: the point rows of a node are keyed by its vertices.
    for (const bvxcad::Vec3& p : item.points) {
        const P3 position(float(p[0] * m_scale), float(p[1] * m_scale), float(p[2] * m_scale));
        const int first = buffer.indexCount();
        buffer.indices.push_back(buffer.vertexCount());
        buffer.floats.insert(buffer.floats.end(), {position[0], position[1], position[2]});
        bvxsg::Vertex v;
        v.position = position;
        const int vertex = topo.vertices.insert(v);
        const int primitive = addPrimitive(*m_s.res, buffer, PrimitiveKind::Point, bvxsg::PrimitiveInfo::MODE_POINTS,
                                           first, 1, material);
        (void)primitive;
        topo.nodeVertices.addChild(node, vertex);
        topo.vertexNode.insert(vertex, node, -1);
        record.vertices.push_back(vertex);
        includePoint(record.box, position);
    }
}

void ModelConverter::classifyEdges(int firstEdge)
{
    bvxsg::SCSceneTopo& topo = *m_s.topo;
    const bvxsg::SCSceneRes& res = *m_s.res;
    for (int e = std::max(firstEdge, 0); e < topo.edges.size() && e < topo.edgePolylines.size(); ++e) {
        bvxsg::Edge edge = topo.edges.getValue(e);
        for (int line : topo.edgePolylines.getValue(e)) {
            if (line < 0 || line >= res.polylinePrimitives.size() || line >= res.polylineIndexBuffer.size())
                continue;
            const bvxsg::PrimitiveInfo& p = res.polylinePrimitives.getValue(line);
            const int indexKey = res.polylineIndexBuffer.getValue(line);
            if (indexKey < 0 || indexKey >= res.indexBuffers.size() || indexKey >= res.indexBufferVertices.size())
                continue;
            const bvxsg::IndexInfo& indices = *res.indexBuffers.getValue(indexKey);
            const int vertexKey = res.indexBufferVertices.getValue(indexKey);
            if (vertexKey < 0 || p.count < 2 || p.first < 0 || p.first + p.count > indices.count)
                continue;
            const bvxsg::VertexInfo& vertices = *res.vertexBuffers.getValue(vertexKey);
            const int stride = bvxsg::VertexInfo::floatsPerVertex(vertices.type);
            const auto point = [&](int position) {
                const int v = indices.data[std::size_t(p.first + position)];
                const float* f = vertices.data.get() + std::size_t(v) * std::size_t(stride) + std::size_t(stride - 3);
                return P3(f[0], f[1], f[2]);
            };
            const int n = p.count;
            const P3 first = point(0), last = point(n - 1);
            if (n == 2) {
                edge.kind = bvxsg::Edge::KIND_LINE;
                edge.origin = first;
                edge.extent = V3::distance(first, last);
                edge.direction = unitVector(V3::subtract(last, first));
                continue;
            }
            const P3 mid = point(n - n / 2), late = point(std::min(n - n / 4, n - 1));
            P3 centre, normal;
            float radius = 0;
            if (bvxmath::TupleEqualTo<float, 3>(0.001f)(first, last)) {
                if (bvxmath::PlaneUtils::circle(first, late, mid, 0.001f, centre, radius, normal)) {
                    edge.kind = bvxsg::Edge::KIND_CIRCLE;
                    edge.origin = centre;
                    edge.direction = normal;
                    edge.extent = radius;
                }
            } else if (n - 1 > 5 && bvxmath::PlaneUtils::circle(first, mid, last, 0.001f, centre, radius, normal) &&
                       std::fabs(radius - V3::distance(centre, late)) < 0.0001f) {
                edge.kind = bvxsg::Edge::KIND_CIRCLE;
                edge.origin = centre;
                edge.direction = normal;
                edge.extent = radius;
            }
        }
        topo.edges.setValue(e, edge);
    }
}

} // namespace bvxcadbridge
