/*
 * Writes a scene's views and annotations as JT entities on hierarchy nodes and ties them to the
 * faces they refer to. For a node, writeModelViews has to come before writePmi, because
 * memberships finds a view only through m_viewMap. writePmi turns records into entities and notes
 * them in m_written, while faceWritten gathers which part and shape a face went to. associateFaces
 * joins these two collections at the end, once the faces are known. Positions are multiplied by
 * m_unitFactor, directions are not.
 */
#include "JTPmiWriter.h"

#include "data/Materials.h"
#include "data/PMIRecords.h"
#include "data/PrimitiveInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "datatools/MaterialUtils.h"
#include "framework/SchemaOf.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"
#include "plugins/meshformats/MeshSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace bvxjtwrite {

using namespace bvxjt;

namespace {

using V3 = std::array<double, 3>;

V3 v3(const bvxmath::Tuple<float, 3>& t) { return {t[0], t[1], t[2]}; }
V3 operator-(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 operator+(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 operator*(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const V3& a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back unchanged instead of being divided by zero; a text of zero width then
// simply gets offsets of 0 along that axis.
V3 unit(const V3& a)
{
    const double l = length(a);
    return l > 0 ? a * (1.0 / l) : a;
}

// Packed colour R + 256 G + 65536 B of a colour's first three components.
int packed(const bvxmath::Tuple<float, 4>& c)
{
    // Truncates, so 0.5 gives 127. The clamp keeps a component above 1 or below 0 from spilling
    // into the neighbouring colour's byte.
    auto byte = [](float v) { return std::clamp(static_cast<int>(v * 255.0f), 0, 255); };
    return byte(c[0]) + 256 * byte(c[1]) + 65536 * byte(c[2]);
}

// "00", then blue, green and red as two lower-case hex digits each.
std::string colourText(int c)
{
    char text[12];
    // Pure red, packed as 255, becomes 000000ff; pure blue, packed as 16711680, becomes 00ff0000.
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", 0, (c >> 16) & 255, (c >> 8) & 255, c & 255);
    return text;
}

// Tests a key before getValue is called on a column. Negative keys, which would otherwise index
// before the start, count as absent.
template <class C>
bool has(const C& column, int key)
{
    return key >= 0 && key < column.size();
}

// A text's frame: axes x and y of its placement, their unit normal, its translation.
struct TextFrame {
    V3 x, y, z, t;
    V3 at(double u, double v) const { return t + x * u + y * v; }
};

TextFrame frameOf(const bvxsg::Text& text)
{
    const auto& m = text.placement;
    TextFrame f;
    // The axes keep their length, so at() carries any scale of the placement into the point; only
    // the normal is built from unit vectors.
    f.x = {m[0], m[1], m[2]};
    f.y = {m[4], m[5], m[6]};
    f.z = cross(unit(f.x), unit(f.y));
    f.t = {m[12], m[13], m[14]};
    return f;
}

} // namespace

JTPmiWriter::JTPmiWriter(const std::shared_ptr<bvx::IDocument>& document, const JTExportOptions& options,
                         float unitFactor)
    : m_pmi(bvx::schema<bvxsg::SCPmi>(document)),
      m_res(bvx::schema<bvxsg::SCSceneRes>(document)),
      m_options(options),
      m_unitFactor(unitFactor)
{
}

void JTPmiWriter::writeModelViews(int key, JtkHierarchy& node)
{
    if (!m_pmi || !has(m_pmi->nodeViews, key))
        return;
    // A view key met again on a later node replaces the earlier entity in the map, so memberships
    // written after that go to the newer one.
    for (int v : m_pmi->nodeViews.getValue(key))
        if (JtkPMIModelView* view = modelView(v, node))
            m_viewMap[v] = view;
}

// Converts a camera given by eye, target and up vector into a direction plus a roll angle. The
// roll is measured from a reference up vector r, which is derived from the direction alone.
JtkPMIModelView* JTPmiWriter::modelView(int viewKey, JtkHierarchy& node)
{
    if (!m_pmi || !has(m_pmi->views, viewKey) || !m_pmi->views.getValue(viewKey))
        return nullptr;
    const bvxsg::View& record = *m_pmi->views.getValue(viewKey);
    auto* view = static_cast<JtkPMIModelView*>(JtkEntityFactory::createPMI(JtkPMI_MODEL_VIEW, &node));
    const V3 eye = v3(record.cameraPoint1) * m_unitFactor;
    const V3 target = v3(record.cameraPoint2) * m_unitFactor;
    const V3 up = unit(v3(record.up));
    V3 d = target - eye;
    // When eye and target coincide there is no direction to normalise, so the view looks along -z.
    d = length(d) > 0 ? unit(d) : V3{0, 0, -1};
    V3 r;
    // Normally r is the y axis with its part along d removed. Looking almost straight along y
    // leaves next to nothing of it, so the z axis, with a sign that depends on the direction,
    // takes its place.
    if (std::fabs(d[0]) <= 0.001 && std::fabs(d[2]) <= 0.001)
        r = d[1] > 0 ? V3{0, 0, -1} : V3{0, 0, 1};
    else
        r = cross(cross(d, V3{0, 1, 0}), d);
    const V3 ru = cross(r, up);
    // atan2 needs no unit vectors here, since both arguments grow with the length of r. It yields
    // 0 to pi, and the side comes from whether r x up points along d. For d = (0, 0, -1), r is (0,
    // 1, 0); an up of (1, 0, 0) gives r x up = (0, 0, -1), which points along d, so the roll is
    // -90 degrees. A zero up vector gives 0.
    double a = std::atan2(length(ru), dot(r, up));
    if (dot(d, ru) > 0)
        a = -a;
    view->setEyeDirection(d[0], d[1], d[2], a * 180.0 / 3.1415927);
    view->setEyePosition(eye[0], eye[1], eye[2]);
    view->setTargetPoint(target[0], target[1], target[2]);
    view->setName(bvxsys::toUtf8(record.name()));
    return view;
}

void JTPmiWriter::writePmi(int key, JtkHierarchy& node)
{
    if (!m_pmi || !has(m_pmi->nodePmis, key))
        return;
    for (int k : m_pmi->nodePmis.getValue(key))
        if (JtkPMIEntity* e = pmiEntity(k, node)) {
            // The entity is also remembered with its node, as raw pointers, so both have to stay
            // alive until associateFaces has run.
            memberships(key, k, *e);
            m_written.push_back({k, &node, e});
        }
}

void JTPmiWriter::faceWritten(int face, JtkHierarchy& part, int shape)
{
    // emplace leaves an existing entry alone, so a face reported twice keeps its first part and
    // shape.
    m_faceShapes.emplace(face, FaceShape{&part, shape});
}

// Call this once, after the last writePmi and faceWritten: faces reported later are missed, and
// since m_written is not cleared, a second call would hand over the same links again.
void JTPmiWriter::associateFaces()
{
    if (!m_pmi)
        return;
    for (const Written& w : m_written) {
        if (!has(m_pmi->pmiFaces, w.pmiKey))
            continue;
        for (int face : m_pmi->pmiFaces.getValue(w.pmiKey)) {
            const auto found = m_faceShapes.find(face);
            // A face that was not reported as written has no shape to point at, so its link is
            // left out while the entity's other links are still made.
            if (found == m_faceShapes.end())
                continue;
            // The part's id in the file is given when the file is written.
            JtkPMIAttrAssociation link;
            link.first = {w.entity, w.entity->getCadType(), w.entity->getId(), -1, -1};
            JtkHierarchy* part = found->second.part;
            // A face in the annotation's own node is marked JtkPMI_OWN_PART without a pointer. For
            // a face elsewhere the part's pointer is passed and its id stays -1. In both cases the
            // link is stored on the annotation's node, not on the face's part.
            link.second = part == w.node
                ? JtkPMIAssociationEnd{nullptr, JtkPMI_FACE_END, -1, JtkPMI_OWN_PART, found->second.shape}
                : JtkPMIAssociationEnd{part, JtkPMI_FACE_END, -1, -1, found->second.shape};
            w.node->addPMIAttrAssociation(link);
        }
    }
}

// Builds the JT entity for one record, or returns null when the record is absent, its type is not
// handled or its geometry is insufficient. Types found in kAnnotations share one path for lines
// and texts; axis, plane, coordinate system and section are built in the switch. There the
// geometry is checked before createPMI, so that a rejected record does not leave a half-filled
// entity on the node.
JtkPMIEntity* JTPmiWriter::pmiEntity(int k, JtkHierarchy& node)
{
    if (!m_pmi || !has(m_pmi->pmis, k) || !m_pmi->pmis.getValue(k))
        return nullptr;
    const bvxsg::PMI& record = *m_pmi->pmis.getValue(k);
    const int type = record.type();
    struct Row {
        int viewerType, jtType;
        bool named;
        char colour;  // 'A' or 'B'
    };
    static const Row kAnnotations[] = {
        // Notes keep the name the user gave them, so the reopened file lists them by it.
        {0, JtkPMI_NOTE, true, 'A'}, {1, JtkPMI_NOTE, true, 'A'},
        {2, JtkPMI_BALLOON, true, 'A'}, {3, JtkPMI_DIMENSION, true, 'A'},
        {4, JtkPMI_DATUM_FEATURE_SYMBOL, true, 'A'}, {5, JtkPMI_DATUM_TARGET, true, 'B'},
        {6, JtkPMI_LINE_WELD, false, 'A'}, {7, JtkPMI_SPOT_WELD, false, 'A'},
        {8, JtkPMI_FEATURE_CONTROL_FRAME, true, 'B'}, {10, JtkPMI_SURFACE_FINISH, true, 'A'},
    };
    const std::string name = bvxsys::toUtf8(record.name());
    const std::vector<int> none;
    const std::vector<int>& polylines = has(m_pmi->pmiPolylines, k) ? m_pmi->pmiPolylines.getValue(k) : none;
    const float f = m_unitFactor;

    // Points of a polyline primitive: its strips (a line list gives one per pair), scaled.
    auto strips = [&](int primitive) {
        std::vector<std::vector<V3>> out;
        if (!m_res || !has(m_res->polylinePrimitives, primitive))
            return out;
        const bvxmesh::MeshVertices prim = bvxmesh::MeshVertices::ofPolyline(*m_res, primitive);
        if (!prim.valid())
            return out;
        // Five points in line-list mode give two strips of two, and the fifth is dropped; in
        // another mode the same five form a single strip.
        const bool pairs = prim.mode() == bvxsg::PrimitiveInfo::MODE_LINES;
        std::vector<V3> strip;
        for (int i = 0; i < prim.size(); ++i) {
            const int vtx = prim.vertexOf(i);
            if (vtx < 0)
                continue;
            strip.push_back(v3(prim.position(vtx)) * f);
            // A moved-from vector has an unspecified content, so clear() is needed before the next
            // pair is collected.
            if (pairs && strip.size() == 2)
                out.push_back(std::move(strip)), strip.clear();
        }
        if (!pairs && !strip.empty())
            out.push_back(std::move(strip));
        return out;
    };
    auto lineColour = [&](int primitive, bvxmath::Tuple<float, 4>& out) {
        if (!m_res || !has(m_res->polylineMaterial, primitive))
            return false;
        const int m = m_res->polylineMaterial.getValue(primitive);
        if (!has(m_res->polylineMaterials, m))
            return false;
        out = m_res->polylineMaterials.getValue(m).color;
        return true;
    };

    for (const Row& row : kAnnotations) {
        if (row.viewerType != type)
            continue;
        auto* a = static_cast<JtkPMIAnnotation*>(JtkEntityFactory::createPMI(row.jtType, &node));
        if (row.named)
            a->setName(name);
        auto setColour = [&](int c, char kind) {
            const std::string text = colourText(c);
            // Kind 'B' sets only the geometry colour property; kind 'A' colours text and symbol as
            // well.
            if (kind == 'A') {
                a->setTextColour(text);
                a->setSymbolColour(text);
            }
            a->addAttrProperty("PMIGeometryColor", text, 0);
        };
        if (!polylines.empty()) {
            std::vector<double> coords;
            // Holds the index of the first point of each strip, plus the total as the last entry.
            // Strips of 2 and 3 points give 0, 2, 5 with 15 coordinates.
            std::vector<int> bounds{0};
            // A packed colour is 0 or more, so -1 can stand for none found. The last polyline with
            // a material decides the colour of the whole annotation.
            int colour = -1;
            for (int p : polylines) {
                for (const auto& strip : strips(p)) {
                    for (const V3& q : strip)
                        coords.insert(coords.end(), q.begin(), q.end());
                    bounds.push_back(static_cast<int>(coords.size() / 3));
                }
                bvxmath::Tuple<float, 4> c;
                if (lineColour(p, c))
                    colour = packed(c);
            }
            if (colour >= 0)
                setColour(colour, row.colour);
            const int counts[2] = {static_cast<int>(bounds.size()), 0};
            a->setVisualPolylineData(3, static_cast<int>(bounds.size()), 2, bounds.data(), counts, coords.data(), 0,
                                     nullptr);
        }
        const std::vector<int>& texts = has(m_pmi->pmiTexts, k) ? m_pmi->pmiTexts.getValue(k) : none;
        std::vector<int> keys;
        for (int t : texts)
            if (m_res && has(m_res->texts, t))
                keys.push_back(t);
        if (!keys.empty()) {
            // The first usable text defines the frame in which the others are placed, so the order
            // of the keys matters. The frame's extent is the largest width and the largest height,
            // which may come from different texts.
            const TextFrame frame = frameOf(m_res->texts.getValue(keys.front()));
            double maxX = 0, maxY = 0;
            int colour = -1;
            for (int t : keys) {
                const bvxsg::Text& text = m_res->texts.getValue(t);
                maxX = std::max(maxX, static_cast<double>(text.width));
                maxY = std::max(maxY, static_cast<double>(text.height));
                if (has(m_res->textMaterial, t)) {
                    const int m = m_res->textMaterial.getValue(t);
                    // Texts take their colour from the polyline material table, through an index
                    // of their own in textMaterial.
                    if (has(m_res->polylineMaterials, m))
                        colour = packed(m_res->polylineMaterials.getValue(m).color);
                }
            }
            const V3 o = frame.at(0, 0) * f, xp = frame.at(maxX, 0) * f, yp = frame.at(0, maxY) * f;
            a->setVisualFrame(o.data(), xp.data(), yp.data());
            const V3 ux = unit(xp - o), uy = unit(yp - o);
            for (int t : keys) {
                const bvxsg::Text& text = m_res->texts.getValue(t);
                const TextFrame m = frameOf(text);
                const V3 q = m.at(0, 0) * f;
                const double lx = length(m.at(text.width, 0) * f - q), ly = length(m.at(0, text.height) * f - q);
                // s and u are the offsets of the text's origin along the frame's axes, after
                // scaling.
                const double s = dot(q - o, ux), u = dot(q - o, uy);
                // Three corners as pairs: origin, end of the width, end of the height. A text 20
                // wide and 4 high, offset by 10 and 5, gives 10, 5, 30, 5, 10, 9.
                const double box[6] = {s, u, s + lx, u, s, u + ly};
                int font = 1;
                if (has(m_res->textFont, t)) {
                    const int fk = m_res->textFont.getValue(t);
                    if (has(m_res->fonts, fk) && bvxsys::equalNoCase(m_res->fonts.getValue(fk).name(), L"Myriad CAD"))
                        font = 6;
                }
                a->addVisualTextData(bvxsys::toUtf8(text.get()), box, font, 0.0, 0);
            }
            // Runs after the polylines' colour was set, so for notes and dimensions the text's
            // colour is the one set last.
            if ((type == 0 || type == 1 || type == 3) && colour >= 0)
                setColour(colour, 'A');
        }
        return a;
    }

    switch (type) {
    case 13: {  // reference axis: the first polyline's first two points
        if (polylines.empty())
            return nullptr;
        const auto s = strips(polylines.front());
        // Strips are joined because a line list yields several short ones; the axis needs two
        // points in total.
        std::vector<V3> points;
        for (const auto& strip : s)
            points.insert(points.end(), strip.begin(), strip.end());
        if (points.size() < 2)
            return nullptr;
        auto* axis = static_cast<JtkPMIReferenceAxis*>(JtkEntityFactory::createPMI(JtkPMI_REFERENCE_AXIS, &node));
        axis->setName(name);
        const double xyz[6] = {points[0][0], points[0][1], points[0][2], points[1][0], points[1][1], points[1][2]};
        axis->setAxis(xyz);
        const float white[4] = {1, 1, 1, 1};
        axis->setMaterialDiffuseColour(white);
        bvxmath::Tuple<float, 4> c;
        if (lineColour(polylines.front(), c)) {
            const float e[4] = {c[0], c[1], c[2], c[3]};
            axis->setMaterialEmissionColour(e);
        }
        return axis;
    }
    case 15: {  // reference plane: corners 2, 3, 5, 4 of its first mesh
        const std::vector<int>& meshes = has(m_pmi->pmiMeshes, k) ? m_pmi->pmiMeshes.getValue(k) : none;
        if (meshes.empty() || !m_res)
            return nullptr;
        const bvxmesh::MeshVertices mesh = bvxmesh::MeshVertices::ofPrimitive(*m_res, meshes.front());
        // The highest corner index used below is 5, hence at least six entries.
        if (!mesh.valid() || mesh.size() < 6)
            return nullptr;  // too few vertices for the corners
        double corners[12];
        const int order[4] = {2, 3, 5, 4};
        for (int i = 0; i < 4; ++i) {
            const int vtx = mesh.vertexOf(order[i]);
            if (vtx < 0)
                return nullptr;
            const V3 p = v3(mesh.position(vtx)) * f;
            std::copy(p.begin(), p.end(), corners + 3 * i);
        }
        bvxsg::MMaterial material;
        // Defaults are filled in first, so a mesh without a usable material still passes defined
        // colours and shininess.
        bvxsgutils::MaterialUtils::setDefault(&material);
        if (has(m_res->meshMaterial, meshes.front())) {
            const int m = m_res->meshMaterial.getValue(meshes.front());
            if (has(m_res->meshMaterials, m))
                material = m_res->meshMaterials.getValue(m);
        }
        auto* plane = static_cast<JtkPMIReferencePlane*>(JtkEntityFactory::createPMI(JtkPMI_REFERENCE_PLANE, &node));
        plane->setName(name);
        plane->setPlane(corners);
        auto put = [](const bvxmath::Tuple<float, 4>& c, float* out) {
            for (unsigned char i = 0; i < 4; ++i)
                out[i] = c[i];
        };
        float c[4];
        put(material.diffuse, c), plane->setMaterialDiffuseColour(c);
        put(material.specular, c), plane->setMaterialSpecularColour(c);
        put(material.ambient, c), plane->setMaterialAmbientColour(c);
        put(material.emission, c), plane->setMaterialEmissionColour(c);
        plane->setMaterialShininess(material.shininess);
        return plane;
    }
    case 16: {  // coordinate system: the origin from the last polyline
        if (polylines.empty())
            return nullptr;
        const auto s = strips(polylines.back());
        // The origin is the first point of the first strip, so one point is enough. The axes
        // passed below are fixed to x and z and do not depend on the polyline.
        if (s.empty() || s.front().empty())
            return nullptr;
        auto* frame =
            static_cast<JtkPMICoordinateSystem*>(JtkEntityFactory::createPMI(JtkPMI_COORDINATE_SYSTEM, &node));
        frame->setName(name);
        const double x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
        frame->setCoordinateFrame(s.front().front().data(), x, z);
        return frame;
    }
    case 17: {
        // The column hands out the base type, so the type number alone does not prove that the
        // plane's data is there; the cast does.
        const auto* section = dynamic_cast<const bvxsg::Section*>(&record);
        if (!section)
            return nullptr;
        auto* s = static_cast<JtkPMISection*>(JtkEntityFactory::createPMI(JtkPMI_SECTION, &node));
        s->setName(name);
        const V3 p = v3(section->planePoint) * f;
        s->setPosition(p[0], p[1], p[2]);
        // The normal is passed with its sign reversed and, being a direction, without the unit
        // factor.
        s->setNormal(-section->planeNormal[0], -section->planeNormal[1], -section->planeNormal[2]);
        s->setCapDisplay(section->sectionFlag1);
        s->setCurveDisplay(section->sectionFlag2);
        return s;
    }
    default:
        return nullptr;
    }
}

// Adds the entity to those of the node's views that list the annotation and already have a JT
// view. m_pmi is used unchecked, which relies on writePmi having tested it. Both export options
// must be on.
void JTPmiWriter::memberships(int nodeKey, int pmiKey, const JtkPMIEntity& entity)
{
    if (!m_options.exportPmi || !m_options.exportModelViews || !has(m_pmi->nodeViews, nodeKey))
        return;
    for (int v : m_pmi->nodeViews.getValue(nodeKey)) {
        const auto view = m_viewMap.find(v);
        if (view == m_viewMap.end() || !has(m_pmi->viewPmis, v))
            continue;
        const auto& shown = m_pmi->viewPmis.getValue(v);
        if (std::find(shown.begin(), shown.end(), pmiKey) != shown.end())
            view->second->addMember(entity.getId(), entity.getCadType(), "", -1);
    }
}

} // namespace bvxjtwrite
