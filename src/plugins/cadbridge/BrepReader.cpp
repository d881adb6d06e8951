#include "BrepReader.h"

#include "Geometry.h"

#include "bvxcad/kit.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "math/PointUtils.h"
#include "math/TupleUtils.h"

namespace bvxcadbridge {

namespace {

typedef bvxmath::TupleUtils<float, 3> V3;

P3 scaled(const bvxcad::Vec3& v, double s)
{
    return P3(float(v[0] * s), float(v[1] * s), float(v[2] * s));
}

bvxmath::Tuple<double, 3> scaledExact(const bvxcad::Vec3& v, double s)
{
    return bvxmath::Tuple<double, 3>(v[0] * s, v[1] * s, v[2] * s);
}

} // namespace

BrepReader::BrepReader(std::shared_ptr<bvxsg::SCSceneTopo> topo, int firstFace, int firstEdge, double scale,
                       TopologyKeys& keys, bool recognise, bvxcad::Kit* kit, const bvxcad::ModelFile* model)
    : m_topo(std::move(topo)), m_face(firstFace), m_edge(firstEdge), m_scale(scale), m_keys(keys),
      m_recognise(recognise), m_kit(kit), m_model(model)
{
}

void BrepReader::read(const bvxcad::Brep& brep)
{
    if (brep.contextScale != 0.0 && brep.contextScale != 1.0)
        m_scale *= brep.contextScale;
    m_tolerance = brep.tolerance * 10.0;
    for (const bvxcad::Connex& connex : brep.connexes)
        for (const bvxcad::Shell& shell : connex.shells)
            for (const bvxcad::Face* face : shell.faces)
                if (face)
                    readFace(*face, m_face++);
    if (brep.hasBox) {
        const P3 a = scaled(brep.boxMin, m_scale), b = scaled(brep.boxMax, m_scale);
        includePoint(m_box, a);
        includePoint(m_box, b);
    }
}

void BrepReader::readFace(const bvxcad::Face& face, int key)
{
    bvxsg::SCSceneTopo& topo = *m_topo;
    m_keys.faces[&face] = key;
    const bool faceInside = key >= 0 && key < topo.faces.size();

    std::optional<bvxcad::PlaneData> plane;
    if (face.surface == bvxcad::Face::Plane)
        plane = face.plane;
    else if (face.surface == bvxcad::Face::FreeForm && m_recognise && m_kit && m_model)
        plane = m_kit->recognisePlane(*m_model, face, m_tolerance);
    if ((plane || face.props.known) && faceInside) {
        bvxsg::Face record = topo.faces.getValue(key);
        if (plane) {
            record.planar = true;
            record.origin = scaled(plane->point, m_scale);
            record.normal = scaled(plane->normal, 1.0);
        }
        if (face.props.known) {
            record.exact = true;
            record.area = face.props.area * m_scale * m_scale;
            record.centre = scaledExact(face.props.centre, m_scale);
            record.boxMin = scaledExact(face.props.boxMin, m_scale);
            record.boxMax = scaledExact(face.props.boxMax, m_scale);
        }
        topo.faces.setValue(key, record);
    }

    for (const bvxcad::Loop& loop : face.loops) {
        for (const bvxcad::CoEdge& co : loop.coedges) {
            if (!co.edge)
                continue;
            int edgeKey = -1;
            const auto known = m_keys.edges.find(co.edge);
            const bool fresh = known == m_keys.edges.end();
            if (fresh) {
                edgeKey = m_edge++;
                m_keys.edges.emplace(co.edge, edgeKey);
            } else {
                edgeKey = known->second;
            }
            const bool edgeInside = edgeKey >= 0 && edgeKey < topo.edges.size();
            if (edgeInside && faceInside) {
                topo.faceEdges.addChild(key, edgeKey);
                topo.edgeFaces.addChild(edgeKey, key);
            }
            if (!fresh || !edgeInside)
                continue;
            bvxcad::CurveData curve = co.edge->curve;
            if (curve.kind == bvxcad::CurveData::Other && m_kit && m_model)
                if (const std::optional<bvxcad::CurveData> found = m_kit->recogniseCurve(*m_model, co, m_tolerance))
                    curve = *found;
            bvxsg::Edge record = topo.edges.getValue(edgeKey);
            if (co.edge->length >= 0)
                record.length = co.edge->length * m_scale;
            if (curve.kind == bvxcad::CurveData::Line) {
                const P3 a = scaled(curve.a, m_scale), b = scaled(curve.b, m_scale);
                const P3 d = V3::subtract(b, a);
                record.kind = bvxsg::Edge::KIND_LINE;
                record.origin = a;
                record.extent = V3::magnitude(d);
                record.direction = unitVector(d);
            } else if (curve.kind == bvxcad::CurveData::Circle) {
                record.kind = bvxsg::Edge::KIND_CIRCLE;
                record.origin = scaled(curve.a, m_scale);
                record.direction =
                    unitVector(bvxmath::PointUtils::cross(unitVector(scaled(curve.x, 1.0)), unitVector(scaled(curve.y, 1.0))));
                record.extent = float(curve.radius * m_scale);
            }
            topo.edges.setValue(edgeKey, record);
        }
    }
}

} // namespace bvxcadbridge
