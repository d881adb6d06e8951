/*
 * Turns the PMI entities attached to a JT node into records of the PMI tables, with line and
 * triangle geometry appended to shared vertex buffers. readPMI picks a handler by entity type, and
 * each record made is noted under a triple of node key, association type and entity id. View
 * members and associations are resolved through those triples, so a record has to exist before
 * anything that refers to it is read: readAssociations finds nothing for a node until readPMI has
 * run for it. Points pass through the unit matrix, while directions are used as they come.
 */
#include "JTPMIReader.h"

#include "VertexBuffers.h"

#include "data/BBox.h"
#include "data/Materials.h"
#include "data/PMIRecords.h"
#include "data/PrimitiveInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "datatools/BBoxUtils.h"
#include "datatools/MaterialUtils.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "math/ColorUtils.h"
#include "math/MatrixUtils.h"
#include "math/TupleUtils.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace bvxjtread {

namespace {

using Point = bvxmath::Tuple<float, 3>;

// One row ties an entity's type code to the association code used in lookup keys and to the type
// stored in the PMI record. An association of -1 means the entity is keyed without one.
struct TypeRow {
    int kit, association, pmi;
};
constexpr TypeRow kTypes[] = {
    {103, 20, 3},  {105, 41, 10}, {106, 36, 8},  {107, 34, 4},  {108, 35, 5},  {109, 42, 7},  {110, 38, 6},
    {115, 40, 0},  {116, -1, 2},  {117, 39, 9},  {118, 37, 11}, {119, 99, 0},  {127, 98, 12}, {131, 98, -1},
    {133, 29, 14}, {134, 26, 13}, {135, 28, 15}, {136, 19, 16}, {138, 99, -1},
};

// Accepts exactly the association codes of kTypes other than -1, 98 and 99, so a new row there
// with another code needs a matching change here before its associations can be linked.
bool isPmiEnd(int type)
{
    return type == 19 || type == 20 || type == 26 || type == 28 || type == 29 || (type >= 34 && type <= 42);
}

// A zero vector comes back unchanged instead of being divided by its length, so degenerate input
// gives a zero direction rather than NaN.
Point normalised(const Point& v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return l > 0.0f ? Point(v[0] / l, v[1] / l, v[2] / l) : v;
}

Point cross(const Point& a, const Point& b)
{
    return Point(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

Point minus(const Point& a, const Point& b)
{
    return Point(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// An empty list gives a default-constructed box; the callers here pass at least one point.
bvxsg::BBox boxOf(const std::vector<Point>& points)
{
    bvxsg::BBox box;
    for (const Point& p : points)
        bvxsgutils::BBoxUtils::updateWithPoint(box, p);
    return box;
}

// The array deleter is required because the pointer type is shared_ptr<wchar_t>, whose default
// would be a plain delete. The extra element copied is the terminating zero.
std::shared_ptr<wchar_t> copyText(const std::wstring& text)
{
    std::shared_ptr<wchar_t> copy(new wchar_t[text.size() + 1], std::default_delete<wchar_t[]>());
    std::wmemcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Gives null when the entity's class is not T, whatever its type code says; the handlers then
// return without making a record.
template <class T>
const T* as(const bvxjt::JtkPMIEntity& entity)
{
    return dynamic_cast<const T*>(&entity);
}

} // namespace

// Returns false for a type without a row and leaves both outputs untouched, so they may be used
// only after a true result.
bool JTPMIReader::typeInfo(int kitType, int& associationType, int& pmiType)
{
    for (const TypeRow& row : kTypes)
        if (row.kit == kitType) {
            associationType = row.association;
            pmiType = row.pmi;
            return true;
        }
    return false;
}

// Enters the materials shared by later PMI in the resource table. Without that table nothing is
// set up, which readPMI matches by returning early on the same condition.
JTPMIReader::JTPMIReader(const JTSchemas& schemas, const bvxmath::Tuple<float, 16>& unitMatrix,
                         const JTNodeIds& idToKey)
    : m_s(schemas), m_unit(unitMatrix), m_idToKey(idToKey)
{
    if (!m_s.res)
        return;
    bvxsg::PLMaterial line;
    bvxsgutils::MaterialUtils::setDefault(&line);
    bvxsgutils::MaterialUtils::getMaterialId(m_s.res, line);
    // Red, green and blue for the x, y and z axes; readFrame picks them by the same index.
    const float colours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        bvxsg::PLMaterial axis;
        axis.color = bvxmath::Tuple<float, 4>(colours[i]);
        axis.size = 2.5f;
        axis.polygonOffset = true;
        m_axisMaterials[i] = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, axis);
    }
}

JTPMIReader::~JTPMIReader() = default;

// For positions only: the unit matrix is applied to the point after narrowing to float. Directions
// must not go through here, as they would take on the unit scale.
Point JTPMIReader::toModel(const double* p) const
{
    return bvxmath::MatrixUtils::transformPoint(m_unit, Point(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])));
}

// Makes the record and registers it in one go: the key for later lookups, the node link in both
// directions and the box. It uses m_s.pmi unchecked, relying on the test in readPMI. The returned
// key is what geometry, attributes and links are attached to.
int JTPMIReader::addTessPMI(const bvxjt::JtkPMIEntity& entity, int pmiType, int nodeKey, const KeyTriple& key,
                            const bvxsg::BBox& box)
{
    auto pmi = std::make_shared<bvxsg::TessPMI>(static_cast<bvxsg::PMI::PMIType>(pmiType));
    pmi->setName(bvxsys::fromUtf8(entity.getName()).c_str());
    pmi->pmiValue = entity.getId();
    const int k = m_s.pmi->pmis.insert(pmi);
    m_pmiKeys.emplace(key, k);
    m_s.pmi->nodePmis.addChild(nodeKey, k);
    m_s.pmi->pmiNode.insert(k, nodeKey, -1);
    m_s.pmi->pmiBox.insert(k, m_s.pmi->boxes.insert(box), -1);
    return k;
}

// Appends the points as one line strip with fresh vertices, sharing none with earlier strips.
// Index start and vertex start are read separately before anything is added: with 4 vertices and 4
// indices present, two points give first 4, count 2 and indices 4 and 5.
int JTPMIReader::linePrimitive(int pmi, const std::vector<Point>& points, int material, VertexBufferSet& buffers)
{
    VertexBufferSet::Block& b = buffers.block(0);
    bvxsg::PrimitiveInfo info;
    info.mode = bvxsg::PrimitiveInfo::MODE_LINE_STRIP;
    info.first = static_cast<int>(b.indices.size());
    info.count = static_cast<int>(points.size());
    int j = b.vertexCount();
    for (const Point& p : points) {
        b.floats.insert(b.floats.end(), {p[0], p[1], p[2]});
        b.indices.push_back(j++);
    }
    const int primitive = m_s.res->polylinePrimitives.insert(info);
    m_s.pmi->pmiPolylines.addChild(pmi, primitive);
    m_s.res->polylineMaterial.insert(primitive, material, -1);
    m_s.res->indexBufferPolylines.addChild(b.indexKey, primitive);
    m_s.res->polylineIndexBuffer.insert(primitive, b.indexKey, -1);
    return primitive;
}

// Does nothing unless the PMI, resource and topology tables are all present; the handlers
// dereference them without further checks. Entities are taken in the order the node lists them,
// and that order matters to readView.
void JTPMIReader::readPMI(bvxjt::JtkHierarchy& node, int nodeKey, VertexBufferSet& buffers)
{
    if (!m_s.pmi || !m_s.res || !m_s.topo)
        return;
    for (int i = 0; i < node.numAssociatedEntities(bvxjt::JtkPMI_ENTITY); ++i) {
        const auto* entity = dynamic_cast<const bvxjt::JtkPMIEntity*>(node.getAssociatedEntity(bvxjt::JtkPMI_ENTITY, i));
        if (!entity)
            continue;
        int association = 0, pmiType = 0;
        if (!typeInfo(entity->typeID(), association, pmiType))
            continue;
        // The entity id alone is not enough to find a record again, so the node and the
        // association type are part of the key. View members and association ends rebuild the same
        // triple.
        const KeyTriple key(nodeKey, association, entity->getId());
        switch (entity->typeID()) {
        case bvxjt::JtkPMI_MODEL_VIEW: readView(*entity, nodeKey); break;
        case bvxjt::JtkPMI_VIEW_SET: readViewSet(*entity, nodeKey); break;
        case bvxjt::JtkPMI_REFERENCE_AXIS: readAxis(*entity, nodeKey, key, buffers); break;
        case bvxjt::JtkPMI_REFERENCE_PLANE: readPlane(*entity, nodeKey, key, buffers); break;
        case bvxjt::JtkPMI_COORDINATE_SYSTEM: readFrame(*entity, nodeKey, key, buffers); break;
        case bvxjt::JtkPMI_SECTION: readSection(*entity, nodeKey, key); break;
        // A known type for which no record is made, so views and associations that name it find no
        // PMI.
        case bvxjt::JtkPMI_REFERENCE_POINT: break;
        default: readVisual(*entity, pmiType, nodeKey, key, buffers); break;
        }
    }
}

// Builds the camera from eye, target and roll angle, then attaches the view to its node, its view
// set and the members already known. A member whose record is made later is not picked up, as
// nothing revisits the view.
void JTPMIReader::readView(const bvxjt::JtkPMIEntity& entity, int nodeKey)
{
    const auto* view = as<bvxjt::JtkPMIModelView>(entity);
    if (!view)
        return;
    auto record = std::make_shared<bvxsg::View>();
    record->setName(bvxsys::fromUtf8(entity.getName()).c_str());
    record->pmiValue = entity.getId();
    record->id = view->getViewId();
    double eye[3], target[3], dir[3], angle = 0.0;
    view->getEyePosition(eye);
    view->getTargetPoint(target);
    view->getEyeDirection(dir, angle);
    record->cameraPoint1 = toModel(eye);
    record->cameraPoint2 = toModel(target);
    const Point d(static_cast<float>(dir[0]), static_cast<float>(dir[1]), static_cast<float>(dir[2]));
    Point up;
    // When the view runs along the y axis, the cross product with y is close to zero and gives no
    // usable up vector, so a fixed z direction is taken. Otherwise up is the part of y
    // perpendicular to the view: for d = (0, 0, -1) the inner product is (1, 0, 0) and up becomes
    // (0, 1, 0).
    if (std::fabs(d[0]) <= 0.001f && std::fabs(d[2]) <= 0.001f)
        up = d[1] > 0.0f ? Point(0, 0, -1) : Point(0, 0, 1);
    else
        up = cross(cross(d, Point(0, 1, 0)), d);
    // The angle is in degrees and is turned into radians with its sign reversed: 90 becomes about
    // -1.571. The rotation is about the view direction, so it rolls the up vector without moving
    // the camera.
    const bvxmath::Tuple<float, 16> roll =
        bvxmath::MatrixUtils::createRotation(static_cast<float>(angle * 3.1415927 / -180.0), d);
    record->up = bvxmath::MatrixUtils::transformVector(roll, up);
    auto nearZero = [](const double* p) {
        return std::fabs(p[0]) <= 0.001 && std::fabs(p[1]) <= 0.001 && std::fabs(p[2]) <= 0.001;
    };
    // Tested on the values as read, before unit conversion, so the 0.001 tolerance is in the
    // file's own units.
    if (nearZero(eye) && nearZero(target))
        record->viewFlag = 0;
    const int v = m_s.pmi->views.insert(record);
    m_s.pmi->viewNode.insert(v, nodeKey, -1);
    m_s.pmi->nodeViews.addChild(nodeKey, v);
    // The set is found only if readViewSet has already run for it; otherwise the view stays
    // without a set.
    const auto set = m_viewSetOfView.find(view->getViewId());
    if (set != m_viewSetOfView.end()) {
        m_s.pmi->viewSetViews.addChild(set->second, v);
        m_s.pmi->viewSetKey.insert(v, set->second, -1);
    }
    for (int i = 0; i < view->numMembers(); ++i) {
        bvxjt::JtkPMIMember member;
        if (!view->getMember(i, member))
            continue;
        int memberNode = nodeKey;
        // A path ";...;<JT id>:" names the member's node by the JT id the writer gave it.
        const std::size_t semi = member.path.rfind(';');
        const std::size_t colon = member.path.rfind(':');
        // For the path ";1;7:" the last semicolon is at 2 and the last colon at 4, which leaves
        // "7" as the JT id. Without both marks in this order the member is looked up on the view's
        // own node. An id that matches no visited node of the same file drops the member.
        if (semi != std::string::npos && colon != std::string::npos && colon > semi) {
            const int jtId = std::atoi(member.path.substr(semi + 1, colon - semi - 1).c_str());
            memberNode = m_idToKey.find(nodeKey, jtId);
            if (memberNode < 0)
                continue;
        }
        // A balloon is keyed without an association type; model-view members name it by its cad
        // type, 2: without this a balloon read back belongs to no view.
        const KeyTriple key(memberNode, member.type == 2 ? -1 : member.type, member.id);
        const auto pmi = m_pmiKeys.find(key);
        const auto section = m_sectionKeys.find(key);
        // A PMI match comes first, and only a member without one is tried as a node id. A section
        // is registered under the same triple in both maps, so it enters the view as a PMI and
        // also through its section record.
        if (pmi != m_pmiKeys.end()) {
            m_s.pmi->viewPmis.addChild(v, pmi->second);
            if (section != m_sectionKeys.end())
                m_s.pmi->viewLists2.addChild(v, section->second);
        } else if (m_idToKey.find(nodeKey, member.id) >= 0) {
            // Here the member's id is itself the JT id of a node in the view's file, so the node
            // is listed and not a PMI.
            m_s.pmi->viewNodes.addChild(v, m_idToKey.find(nodeKey, member.id));
        } else if (section != m_sectionKeys.end()) {
            m_s.pmi->viewLists2.addChild(v, section->second);
        }
    }
}

// Records the set and notes which view ids belong to it. The views themselves are linked later by
// readView, which looks up this note by view id.
void JTPMIReader::readViewSet(const bvxjt::JtkPMIEntity& entity, int nodeKey)
{
    const auto* set = as<bvxjt::JtkPMIViewSet>(entity);
    if (!set)
        return;
    auto record = std::make_shared<bvxsg::ViewSet>();
    record->setName(bvxsys::fromUtf8(entity.getName()).c_str());
    record->pmiValue = entity.getId();
    record->viewSetValue = entity.getId();
    const int k = m_s.pmi->viewSets.insert(record);
    m_s.pmi->ints1.insert(k, nodeKey, -1);
    m_s.pmi->nodePmiLists.addChild(nodeKey, k);
    for (int i = 0; i < set->numModelViews(); ++i)
        m_viewSetOfView.emplace(set->getModelView(i), k);
}

// One record goes into two tables under two separate keys: the section key serves the views'
// section lists, the PMI key the node and association links. No box or geometry is made for it.
void JTPMIReader::readSection(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key)
{
    const auto* section = as<bvxjt::JtkPMISection>(entity);
    if (!section)
        return;
    auto record = std::make_shared<bvxsg::Section>();
    record->setName(bvxsys::fromUtf8(entity.getName()).c_str());
    record->pmiValue = entity.getId();
    double position[3], normal[3];
    section->getPosition(position);
    section->getNormal(normal);
    record->planePoint = toModel(position);
    // The normal is stored reversed and without unit conversion, unlike the plane point.
    record->planeNormal = Point(static_cast<float>(-normal[0]), static_cast<float>(-normal[1]), static_cast<float>(-normal[2]));
    record->sectionFlag1 = section->getCapDisplay() > 0;
    record->sectionFlag2 = section->getCurveDisplay() > 0;
    m_sectionKeys.emplace(key, m_s.pmi->sections.insert(record));
    const int k = m_s.pmi->pmis.insert(record);
    m_pmiKeys.emplace(key, k);
    m_s.pmi->nodePmis.addChild(nodeKey, k);
    m_s.pmi->pmiNode.insert(k, nodeKey, -1);
}

// The six values are the two end points of the axis. If they cannot be read, no record is made at
// all.
void JTPMIReader::readAxis(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key,
                           VertexBufferSet& buffers)
{
    const auto* axis = as<bvxjt::JtkPMIReferenceAxis>(entity);
    double xyz[6];
    if (!axis || !axis->getAxis(xyz))
        return;
    const std::vector<Point> points = {toModel(xyz), toModel(xyz + 3)};
    const int pmi = addTessPMI(entity, 13, nodeKey, key, boxOf(points));
    bvxsg::PLMaterial line;
    float colour[4] = {1, 1, 1, 1};
    axis->getMaterialDiffuseColour(colour);
    line.color = bvxmath::Tuple<float, 4>(colour);
    // Maps the width code to a line size; a code other than 0, 1 or 2 keeps the material's default
    // size.
    switch (axis->getDrawStyleWidth()) {
    case 0: line.size = 1.2f; break;
    case 1: line.size = 5.0f; break;
    case 2: line.size = 1.0f; break;
    default: break;
    }
    line.polygonOffset = true;
    linePrimitive(pmi, points, bvxsgutils::MaterialUtils::getMaterialId(m_s.res, line), buffers);
}

// Draws the plane as a quad from four corners of three values each. Vertices go to block 1, where
// each takes six floats, normal first and position second, unlike the bare positions of block 0.
void JTPMIReader::readPlane(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key,
                            VertexBufferSet& buffers)
{
    const auto* plane = as<bvxjt::JtkPMIReferencePlane>(entity);
    double xyz[12];
    if (!plane || !plane->getPlane(xyz))
        return;
    const std::vector<Point> p = {toModel(xyz), toModel(xyz + 3), toModel(xyz + 6), toModel(xyz + 9)};
    const int pmi = addTessPMI(entity, 15, nodeKey, key, boxOf(p));
    // Taken from the two edges that meet at the first corner, so all four vertices share one
    // normal. If those edges are parallel or of zero length, the normal is zero.
    const Point n = normalised(cross(minus(p[3], p[0]), minus(p[1], p[0])));
    VertexBufferSet::Block& b = buffers.block(1);
    const int v = b.vertexCount();
    for (const Point& q : p)
        b.floats.insert(b.floats.end(), {n[0], n[1], n[2], q[0], q[1], q[2]});
    bvxsg::PrimitiveInfo info;
    info.mode = bvxsg::PrimitiveInfo::MODE_TRIANGLES;
    info.first = static_cast<int>(b.indices.size());
    info.count = 6;
    // Two triangles, 0-1-2 and 0-2-3, relative to the first new vertex. They cover the quad only
    // when the corners come in order around its outline.
    b.indices.insert(b.indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    const int primitive = m_s.res->meshPrimitives.insert(info);
    m_s.pmi->pmiMeshes.addChild(pmi, primitive);
    bvxsg::MMaterial m;
    // Starting values for the getters below: a colour that a getter leaves alone keeps what is set
    // here, so the plane is then white and partly transparent.
    float diffuse[4] = {1, 1, 1, 0.7f}, specular[4] = {1, 1, 1, 1}, ambient[4] = {1, 1, 1, 1},
          emission[4] = {0, 0, 0, 1};
    float shininess = 30.0f;
    plane->getMaterialDiffuseColour(diffuse);
    plane->getMaterialSpecularColour(specular);
    plane->getMaterialAmbientColour(ambient);
    plane->getMaterialEmissionColour(emission);
    plane->getMaterialShininess(shininess);
    m.diffuse = bvxmath::Tuple<float, 4>(diffuse);
    m.specular = bvxmath::Tuple<float, 4>(specular);
    m.ambient = bvxmath::Tuple<float, 4>(ambient);
    m.emission = bvxmath::Tuple<float, 4>(emission);
    m.shininess = shininess;
    m.frontOffset = true;
    m_s.res->meshMaterial.insert(primitive, bvxsgutils::MaterialUtils::getMaterialId(m_s.res, m), -1);
    m_s.res->indexBufferMeshes.addChild(b.indexKey, primitive);
    m_s.res->meshIndexBuffer.insert(primitive, b.indexKey, -1);
}

// Draws a coordinate system as three lines from its origin. Their length depends on the node's
// box, so that box has to be in the tables before this runs.
void JTPMIReader::readFrame(const bvxjt::JtkPMIEntity& entity, int nodeKey, const KeyTriple& key,
                            VertexBufferSet& buffers)
{
    const auto* frame = as<bvxjt::JtkPMICoordinateSystem>(entity);
    double origin[3], xDir[3], yDir[3];
    if (!frame || !frame->getCoordinateFrame(origin, xDir, yDir))
        return;
    // Stays 0 when the node has no valid box entry, and the three axes then have no length. With a
    // bounding sphere of radius 50 each axis is 5 long.
    float radius = 0.0f;
    const auto& nodeBox = m_s.topo->nodeBox;
    if (nodeKey < nodeBox.size()) {
        const int b = nodeBox.getValue(nodeKey);
        if (b >= 0 && b < m_s.res->boxes.size()) {
            Point centre;
            bvxsgutils::BBoxUtils::getSphere(m_s.res->boxes.getValue(b), centre, radius);
        }
    }
    const Point o = toModel(origin);
    const float scale = radius * 0.1f;
    const Point x = normalised(Point(static_cast<float>(xDir[0]), static_cast<float>(xDir[1]), static_cast<float>(xDir[2])));
    const Point y = normalised(Point(static_cast<float>(yDir[0]), static_cast<float>(yDir[1]), static_cast<float>(yDir[2])));
    // Not normalised again: it has unit length only when x and y are perpendicular.
    const Point z = cross(x, y);
    const Point axes[3] = {x, y, z};
    std::vector<Point> ends;
    for (const Point& a : axes)
        ends.emplace_back(o[0] + a[0] * scale, o[1] + a[1] * scale, o[2] + a[2] * scale);
    std::vector<Point> all = ends;
    all.push_back(o);
    const int pmi = addTessPMI(entity, 16, nodeKey, key, boxOf(all));
    for (int i = 0; i < 3; ++i)
        linePrimitive(pmi, {o, ends[static_cast<std::size_t>(i)]}, m_axisMaterials[i], buffers);
}

// Collects the strokes of all texts and polylines as one point list, with lines holding the
// boundaries between strips, and then emits a strip per pair of neighbouring boundaries. The
// record is made only once there is something to draw.
void JTPMIReader::readVisual(const bvxjt::JtkPMIEntity& entity, int pmiType, int nodeKey, const KeyTriple& key,
                             VertexBufferSet& buffers)
{
    const auto* visual = as<bvxjt::JtkPMIVisualEntity>(entity);
    if (!visual)
        return;
    std::vector<Point> points;
    std::vector<int> lines;
    double o[3] = {0, 0, 0}, xp[3] = {1, 0, 0}, yp[3] = {0, 1, 0};
    visual->getVisualFrame(o, xp, yp);
    const Point origin(static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2]));
    // The frame's second and third values are points on its axes, not directions, so the origin is
    // subtracted first. The defaults above describe the identity frame and hold if the call leaves
    // them alone.
    const Point fx = normalised(minus(Point(static_cast<float>(xp[0]), static_cast<float>(xp[1]), static_cast<float>(xp[2])), origin));
    const Point fy = normalised(minus(Point(static_cast<float>(yp[0]), static_cast<float>(yp[1]), static_cast<float>(yp[2])), origin));
    const Point fz = normalised(cross(fx, fy));
    bvxmath::Tuple<float, 16> frame = bvxmath::MatrixUtils::createRotation(fx, fy, fz);
    frame[12] = origin[0];
    frame[13] = origin[1];
    frame[14] = origin[2];
    for (int t = 0; t < visual->numVisualTextData(); ++t) {
        bvxjt::JtkPMITextData text;
        if (!visual->getVisualTextData(t, text))
            continue;
        const double* q = text.points;
        // The text size is the distance between two of the text's points and becomes a uniform
        // scale. With q[0], q[1] = 2, 3 and q[4], q[5] = 2, 8 the scale is 5, and the symbol point
        // (1, 0) lands at (7, 3).
        const float s = static_cast<float>(std::hypot(q[4] - q[0], q[5] - q[1]));
        bvxmath::Tuple<float, 16> textMatrix =
            bvxmath::MatrixUtils::createScaling(Point(s, s, s));
        textMatrix[12] = static_cast<float>(q[0]);
        textMatrix[13] = static_cast<float>(q[1]);
        const std::wstring characters = bvxsys::fromUtf8(text.text);
        double advance = 0.0;
        for (const wchar_t c : characters) {
            double step = 0.0;
            std::vector<int> bounds;
            std::vector<double> xy;
            // A character without a symbol is skipped and adds no advance, so the next one takes
            // its place.
            if (!bvxjt::PMICreatePolylineForSymbol(static_cast<unsigned int>(c), text.fontCode, step, bounds, xy))
                continue;
            const int before = static_cast<int>(points.size());
            for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
                // The advance is in unscaled symbol units, so it has to be added before the text
                // matrix. The order after that is text plane, PMI frame and last the unit matrix.
                Point p(static_cast<float>(xy[i] + advance), static_cast<float>(xy[i + 1]), 0.0f);
                p = bvxmath::MatrixUtils::transformPoint(textMatrix, p);
                p = bvxmath::MatrixUtils::transformPoint(frame, p);
                points.push_back(bvxmath::MatrixUtils::transformPoint(m_unit, p));
            }
            // Symbol boundaries count from the symbol's own first point and are shifted to the
            // common list. Two symbols with bounds 0, 3 and 0, 4 give 0, 3, 3, 7; the empty pair
            // 3, 3 is passed over when the strips are emitted.
            for (const int b : bounds)
                lines.push_back(b + before);
            advance += step;
        }
    }
    // The polylines below add only their end, so the first one needs a start. Without text that
    // start is 0.
    if (lines.empty())
        lines.push_back(0);
    std::vector<int> bounds;
    std::vector<double> coords;
    if (visual->getVisualPolylineData(bounds, coords)) {
        const int pointCount = static_cast<int>(coords.size() / 3);
        for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
            // Out-of-range or empty stretches are left out before their coordinates are touched.
            const int from = bounds[b], to = bounds[b + 1];
            if (from < 0 || to > pointCount || from >= to)
                continue;
            for (int i = from; i < to; ++i)
                points.push_back(toModel(&coords[static_cast<std::size_t>(3 * i)]));
            // The boundary is the current point count and not the file's own value, since text
            // points may come first and stretches may have been skipped.
            lines.push_back(static_cast<int>(points.size()));
        }
    }
    // Leaving before the record is made keeps an entity with nothing to draw out of the tables;
    // views and associations then find no key for it.
    if (points.empty() || lines.size() < 2)
        return;
    const int pmi = addTessPMI(entity, pmiType, nodeKey, key, boxOf(points));
    const int material = readAttributes(*visual, pmi);
    for (std::size_t l = 0; l + 1 < lines.size(); ++l) {
        const int from = lines[l], to = lines[l + 1];
        if (from < 0 || to > static_cast<int>(points.size()) || to - from < 1)
            continue;
        linePrimitive(pmi, std::vector<Point>(points.begin() + from, points.begin() + to), material, buffers);
    }
}

// Stores the properties as string attributes of the PMI and returns the line material for its
// strips: 0 when no colour is given, the last one when there are several. A property with a
// non-zero flag, an empty key or an empty value is skipped.
int JTPMIReader::readAttributes(const bvxjt::JtkPMIGenericEntity& entity, int pmi)
{
    int material = 0;
    for (int i = 0; i < entity.numProperties(); ++i) {
        std::string key, value;
        int flag = -1;
        if (!entity.getAttrProperty(i, key, value, flag) || flag != 0 || key.empty() || value.empty())
            continue;
        const std::wstring k = bvxsys::fromUtf8(key), v = bvxsys::fromUtf8(value);
        const int a = m_s.pmi->attributes.insert(std::make_shared<bvxsg::StringValue>(k.c_str(), copyText(v)));
        m_s.pmi->attributeLists.addChild(pmi, a);
        m_s.pmi->ints2.insert(a, pmi, -1);
        if (bvxsys::equalNoCase(k, L"PMIGeometryColor")) {
            // The text is read as hexadecimal with the lowest byte passed first: "FF8000" gives 0,
            // 128, 255.
            const unsigned long rgb = std::wcstoul(v.c_str(), nullptr, 16);
            bvxsg::PLMaterial line;
            line.color = bvxmath::ColorUtils::create(static_cast<unsigned char>(rgb & 0xFF),
                                                     static_cast<unsigned char>((rgb >> 8) & 0xFF),
                                                     static_cast<unsigned char>((rgb >> 16) & 0xFF), 255);
            material = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, line);
        }
    }
    return material;
}

// Fallback for a face end missing from the geometry's map: the identifier is taken as an index
// into the node's mesh list, and a face standing for that whole mesh is made on first use. Gives
// -1 when the node, the mesh or the tables are missing.
int JTPMIReader::faceOfEnd(int nodeKey, int partId, int identifier)
{
    const int node = m_idToKey.find(nodeKey, partId);
    if (!m_s.topo || !m_s.res || node < 0 || identifier < 0)
        return -1;
    auto& topo = *m_s.topo;
    const auto listOf = [](const bvxsg::Hierarchy& h, int key) -> const std::vector<int>* {
        return key >= 0 && key < h.size() ? &h.getValue(key) : nullptr;
    };
    // A node whose faces the file gave names them in the geometry's map only.
    if (const auto* faces = listOf(topo.nodeFaces, node);
        faces && !faces->empty() && !m_facedNodes.count(node))
        return -1;
    const auto* meshes = listOf(topo.nodeMeshes, node);
    if (!meshes || identifier >= static_cast<int>(meshes->size()))
        return -1;
    const int mesh = (*meshes)[static_cast<std::size_t>(identifier)];
    // Several PMI on one mesh share the face made for the first of them.
    const auto made = m_meshFaces.find(mesh);
    if (made != m_meshFaces.end())
        return made->second;
    const int face = topo.faces.insert(bvxsg::Face());
    topo.nodeFaces.addChild(node, face);
    topo.faceNodes.addChild(face, node);
    if (mesh >= 0 && mesh < m_s.res->meshMaterial.size())
        topo.faceMaterial.insert(face, m_s.res->meshMaterial.getValue(mesh), -1);
    topo.faceMeshes.addChild(face, mesh);
    m_meshFaces.emplace(mesh, face);
    // Marks the node's faces as made here. Without the mark, the first face would make the node
    // look as if the file had given its faces, and an end on its second mesh would be refused.
    m_facedNodes.insert(node);
    return face;
}

// Links PMI of this node to other PMI, faces and edges. The first end must be a PMI already
// registered under this node; a pair with an unresolved end is passed over without notice.
void JTPMIReader::readAssociations(bvxjt::JtkHierarchy& node, int nodeKey, const GeometryPopulator::FaceMap& faces,
                                   const GeometryPopulator::FaceMap& edges)
{
    if (!m_s.pmi)
        return;
    for (int i = 0; i < node.numPMIAttrAssociations(); ++i) {
        bvxjt::JtkPMIAttrAssociation record;
        // A record is released with the matching fini call only if init returned 1. Anything added
        // to the loop below this point must still reach that call.
        if (node.init_PMIAttrAssociation(i, record) != 1) {
            continue;
        }
        const auto& a = record.first;
        const auto& b = record.second;
        // A face or edge end names no entity: its part id and identifier name it. A balloon
        // is keyed without an association type (its cad type is 2).
        const bool pmiEnd = isPmiEnd(b.type) && b.entity;
        const bool geometryEnd = b.type == bvxjt::JtkPMI_FACE_END || b.type == bvxjt::JtkPMI_EDGE_END;
        if (a.entity && (pmiEnd || geometryEnd) && (isPmiEnd(a.type) || a.type == 2)) {
            const auto first = m_pmiKeys.find(KeyTriple(nodeKey, a.type == 2 ? -1 : a.type, a.id));
            if (first != m_pmiKeys.end()) {
                if (pmiEnd) {
                    const auto second = m_pmiKeys.find(KeyTriple(nodeKey, b.type, b.id));
                    if (second != m_pmiKeys.end())
                        m_s.pmi->pmiLinks.addChild(first->second, second->second);
                } else if (b.type == bvxjt::JtkPMI_FACE_END) {
                    // The faces read with the geometry take precedence, keyed by part id and
                    // identifier; only an end they do not hold falls back to a face made per mesh.
                    const auto known = faces.find({b.partId, b.identifier});
                    const int face =
                        known != faces.end() ? known->second : faceOfEnd(nodeKey, b.partId, b.identifier);
                    if (face >= 0)
                        m_s.pmi->pmiFaces.addChild(first->second, face);
                } else if (b.type == bvxjt::JtkPMI_EDGE_END) {
                    // Edges have no such fallback: one missing from the map stays unlinked.
                    const auto edge = edges.find({b.partId, b.identifier});
                    if (edge != edges.end())
                        m_s.pmi->pmiEdges.addChild(first->second, edge->second);
                }
            }
        }
        node.fini_PMIAttrAssociation(record);
    }
}

} // namespace bvxjtread
