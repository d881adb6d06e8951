// Product occurrences to scene nodes: one node per converted occurrence, each part definition
// converted once and shared by its later instances.
#include "ModelConverter.h"

#include "MeshBuffers.h"
#include "Strings.h"

#include "data/Materials.h"
#include "data/Node.h"
#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Transform.h"
#include "datatools/BBoxUtils.h"
#include "datatools/MaterialUtils.h"
#include "framework/IStatusManager.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

namespace bvxcadbridge {

namespace {

// The part definition of an occurrence: its own, else along its prototypes, else along its
// external data. The walk is bounded, so a damaged model cannot loop.
const bvxcad::PartDefinition* findPart(const bvxcad::Occurrence& occurrence)
{
    constexpr int kMaxDepth = 256;
    for (const bvxcad::Occurrence* start : {&occurrence, occurrence.external}) {
        int depth = 0;
        for (const bvxcad::Occurrence* o = start; o && depth < kMaxDepth; o = o->prototype, ++depth)
            if (o->part)
                return o->part;
    }
    return nullptr;
}

} // namespace

bool isSldprtFile(const std::filesystem::path& path)
{
    static const std::string ext = ".sldprt";
    const std::string& name = path.native();
    if (name.size() < ext.size())
        return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i])
            return false;
    return true;
}

std::size_t ModelConverter::childCount(int node) const
{
    const bvxsg::SCSceneTopo& topo = *m_s.topo;
    return node >= 0 && node < topo.nodeTree.size() ? topo.nodeTree.getValue(node).size() : 0;
}

std::vector<int> ModelConverter::childrenFrom(int node, std::size_t from) const
{
    const bvxsg::SCSceneTopo& topo = *m_s.topo;
    if (node < 0 || node >= topo.nodeTree.size())
        return {};
    const std::vector<int>& children = topo.nodeTree.getValue(node);
    return from < children.size() ? std::vector<int>(children.begin() + static_cast<std::ptrdiff_t>(from), children.end())
                                  : std::vector<int>();
}

int ModelConverter::convertOccurrence(const bvxcad::Cascade& parentCascade, const bvxcad::Occurrence& occurrence,
                                      int parent, PartGeometry& record, bool newNode, bvx::IStatusManager* status,
                                      int& visited, int total)
{
    ++visited;
    if (status && total > 0) {
        if (m_loading)
            *m_loading = false;
        status->setProgress(static_cast<int>(static_cast<float>(visited) * (25.0f / static_cast<float>(total))) + 65,
                            true);
    }
    if (status && status->isCancelled())
        return -1;

    const bvxcad::Cascade cascade = bvxcad::cascade(parentCascade, occurrence, &m_model->graphics);
    if (!cascade.shown && !m_importHidden)
        return -1;
    if ((occurrence.productFlags & 0x8) && occurrence.sons.empty() && !occurrence.part && !occurrence.prototype &&
        !occurrence.external)
        return -1;

    const bvxcad::Graphics& g = occurrence.graphics;
    m_inheritLayer = g.layer != bvxcad::kNone && (g.behaviour & (0x8 | 0x10));
    if (m_inheritLayer)
        m_currentLayer = g.layer;
    if (!occurrence.sons.empty() && !isSldprtFile(m_path))
        m_s.info->infoValue2 = 1;   // an assembly

    int node = parent;
    if (newNode)
        node = addNode(parent, occurrence, cascade.shown);
    else
        reuseNode(parent, occurrence, cascade.shown);
    addBox(node);
    setNodeTransform(occurrence.hasLocation ? &occurrence.location : nullptr, node);
    setCurrentMaterial(cascade);
    m_s.topo->nodeMaterial.insert(node, m_currentMaterial, -1);

    bool reused = false;
    int firstInstance = -1;
    const bvxcad::PartDefinition* part = findPart(occurrence);
    if (part) {
        // The part's own name, kept apart from the placement's: a list of parts names its
        // rows after the part, whichever placement it meets first.
        m_s.topo->nodeParts[node] = bvxsys::fromUtf8(part->name);
        const bvxcad::Cascade partCascade = bvxcad::cascade(cascade, *part, &m_model->graphics);
        const auto cached = m_partCache.find(part);
        if (cached == m_partCache.end()) {
            if (m_multibody)
                record.solidBodies = countSolidBodies(*part, partCascade);
            const std::size_t before = childCount(node);
            convertPartItems(*part, partCascade, node, record, false, status);
            m_partCache.emplace(part, record);
            m_firstInstance.emplace(part, node);
            m_firstBodies.emplace(part, childrenFrom(node, before));
            registerPartBodies(node, childrenFrom(node, before));
            setNodeBox(node, record.box);
        } else {
            reused = true;
            appendLists(node, cached->second);
            setNodeBox(node, cached->second.box);
            const auto first = m_firstInstance.find(part);
            if (first != m_firstInstance.end()) {
                firstInstance = first->second;
                m_attributes->copyAttributes(firstInstance, node);
                m_s.topo->nodePeers.join(first->second, node);
            }
            PartGeometry again = cached->second;
            again.faceCursor = 0;
            for (PartGeometry& body : again.bodies)
                body.faceCursor = 0;
            const std::size_t before = childCount(node);
            convertPartItems(*part, partCascade, node, again, true, status);
            // Each body node joins the instance group of the first instance's body node in
            // its place: a part of several solids is one part however often it is placed.
            const std::vector<int> bodies = childrenFrom(node, before);
            registerPartBodies(node, bodies);
            const auto firstBodies = m_firstBodies.find(part);
            if (firstBodies != m_firstBodies.end())
                for (std::size_t i = 0; i < bodies.size() && i < firstBodies->second.size(); ++i)
                    m_s.topo->nodePeers.join(firstBodies->second[i], bodies[i]);
        }
    }

    for (const bvxcad::Occurrence* son : occurrence.sons) {
        if (!son)
            continue;
        PartGeometry sonRecord;
        const int sonNode = convertOccurrence(cascade, *son, node, sonRecord, true, status, visited, total);
        if (sonNode < 0 || reused)
            continue;
        bvxsg::SCSceneRes& res = *m_s.res;
        const bvxsg::SCSceneTopo& topo = *m_s.topo;
        const int sonBox = topo.nodeBox.getValue(sonNode);
        if (sonBox < 0 || !res.boxes.getValue(sonBox).valid)
            continue;
        // The son's box in this node's coordinates.
        const int transform = topo.nodeTransform.getValue(sonNode);
        const bvxsg::BBox placed = transform >= 0 ? bvxsgutils::BBoxUtils::transform(res.transforms.getValue(transform).matrix,
                                                                                   res.boxes.getValue(sonBox))
                                                  : res.boxes.getValue(sonBox);
        const int own = topo.nodeBox.getValue(node);
        const bvxsg::BBox& current = res.boxes.getValue(own);
        res.boxes.setValue(own, current.valid ? bvxsgutils::BBoxUtils::expand(current, placed) : placed);
    }
    convertAnnotationsAndViews(occurrence, part, node, reused ? firstInstance : -1);
    return node;
}

// The part as a whole gets the properties of all its body nodes' solids: a bill of materials
// or an analysis of the part reads them on the part's own node.
void ModelConverter::registerPartBodies(int node, const std::vector<int>& bodyNodes)
{
    for (const int bodyNode : bodyNodes) {
        const auto found = m_nodeBodies.find(bodyNode);
        if (found == m_nodeBodies.end())
            continue;
        const std::vector<PropertyBody> bodies = found->second;
        for (const PropertyBody& body : bodies)
            registerBody(node, body.body);
    }
}

void ModelConverter::convertAnnotationsAndViews(const bvxcad::Occurrence& occurrence, const bvxcad::PartDefinition* part,
                                                int node, int firstInstance)
{
    // The occurrence, its prototypes and its external data, bounded against damaged models.
    std::vector<const bvxcad::Occurrence*> chain;
    constexpr std::size_t kMaxChain = 256;
    for (const bvxcad::Occurrence* start : {&occurrence, occurrence.external})
        for (const bvxcad::Occurrence* o = start; o && chain.size() < kMaxChain; o = o->prototype)
            if (std::find(chain.begin(), chain.end(), o) == chain.end())
                chain.push_back(o);

    MeshBuffer markups(bvxsg::VertexInfo::CONTENT_V);
    MarkupPopulatorData populator(markupInputs(), markups, m_markups);
    if (part) {
        linkAnnotations(node, part->annotations, populator);
        for (const bvxcad::ModelView* view : part->views)
            if (view)
                convertView(node, *view);
        // A later instance has the first one's attributes already (those include the part's).
        if (firstInstance < 0)
            m_attributes->addEntityAttributes(*part, node);
    }
    for (const bvxcad::Occurrence* o : chain)
        linkAnnotations(node, o->annotations, populator);
    markups.flush(*m_s.res);
    for (const bvxcad::Occurrence* o : chain)
        for (const bvxcad::ModelView* view : o->views)
            if (view)
                convertView(node, *view);
    m_attributes->addEntityAttributes(occurrence, node);
}

int ModelConverter::addNode(int parent, const bvxcad::Entity& entity, bool visible)
{
    bvxsg::SCSceneTopo& topo = *m_s.topo;
    bvxsg::Node n;
    n.id = static_cast<int>(entity.id);
    const std::wstring name = entity.name.empty() ? text(S_NODE) : bvxsys::fromUtf8(entity.name);
    n.setName(name.c_str());
    const int key = topo.nodes.insert(n);
    topo.nodeShown.insert(key, visible ? 1 : 0, 1);
    if (parent >= 0)
        topo.nodeTree.addChild(parent, key);
    topo.nodePeers.resizeToFitKey(key);
    return key;
}

void ModelConverter::reuseNode(int node, const bvxcad::Entity& entity, bool visible)
{
    bvxsg::SCSceneTopo& topo = *m_s.topo;
    if (node < 0 || node >= topo.nodes.size())
        return;
    bvxsg::Node n = topo.nodes.getValue(node);
    const std::wstring name = entity.name.empty() ? text(S_NODE) : bvxsys::fromUtf8(entity.name);
    n.setName(name.c_str());
    topo.nodes.setValue(node, n);
    topo.nodeShown.insert(node, visible ? 1 : 0, 1);
}

int ModelConverter::addBox(int node)
{
    const int key = m_s.res->boxes.insert(bvxsg::BBox());
    m_s.topo->nodeBox.insert(node, key, -1);
    return key;
}

void ModelConverter::setNodeBox(int node, const bvxsg::BBox& box)
{
    if (!box.valid)
        return;
    const int key = node >= 0 && node < m_s.topo->nodeBox.size() ? m_s.topo->nodeBox.getValue(node) : -1;
    if (key >= 0)
        m_s.res->boxes.setValue(key, box);
}

void ModelConverter::setNodeTransform(const bvxcad::Transform* location, int node)
{
    bvxsg::Transform t;
    if (location)
        t.matrix = toMatrix(*location, m_scale, &t.isSet);
    const int key = m_s.res->transforms.insert(t);
    m_s.topo->nodeTransform.insert(node, key, -1);
}

void ModelConverter::setCurrentMaterial(const bvxcad::Cascade& cascade)
{
    bvxsg::MMaterial m;
    bvxsgutils::MaterialUtils::setDefault(&m);
    const bvxcad::Style& style = cascade.style;
    const float alpha = style.hasOpacity ? style.opacity / 255.0f : 1.0f;
    if (style.isMaterial && m_tables.kitMaterial(style.material) >= 0) {
        const int key = m_tables.kitMaterial(style.material);
        m_currentMaterial = key;
        if (style.hasOpacity) {
            m = m_s.res->meshMaterials.getValue(key);
            m.diffuse[3] = alpha;
            m_currentMaterial = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, m);
        }
        return;
    }
    if (!style.isMaterial && style.colour != -1) {
        m.diffuse = m_tables.colour(style.colour);
        m.diffuse[3] = alpha;
    }
    m_currentMaterial = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, m);
}

bool ModelConverter::countSolidBodies(const bvxcad::PartDefinition& part, const bvxcad::Cascade& cascade) const
{
    int count = 0;
    std::vector<std::pair<const bvxcad::RepItem*, bvxcad::Cascade>> stack;
    for (const bvxcad::RepItem* item : part.items)
        if (item)
            stack.emplace_back(item, cascade);
    while (!stack.empty() && count <= 1) {
        const auto [item, parent] = stack.back();
        stack.pop_back();
        const bvxcad::Cascade c = bvxcad::cascade(parent, *item, &m_model->graphics);
        if (item->kind == bvxcad::ItemKind::Set) {
            for (const bvxcad::RepItem* child : item->children)
                if (child)
                    stack.emplace_back(child, c);
        } else if (item->kind == bvxcad::ItemKind::Brep && item->solid && (c.shown || m_importHidden)) {
            ++count;
        }
    }
    return count > 1;
}

void ModelConverter::appendLists(int node, const PartGeometry& record)
{
    bvxsg::SCSceneTopo& topo = *m_s.topo;
    // Faces are made anew per instance (they carry the instance's materials); the other
    // lists are shared with the first instance.
    topo.nodeMeshes.addChild(node, record.meshes);
    topo.nodePolylines.addChild(node, record.polylines);
    topo.nodePoints.addChild(node, record.points);
    topo.nodeEdges.addChild(node, record.edges);
    topo.nodeCurves.addChild(node, record.curves);
    topo.nodeVertices.addChild(node, record.vertices);
}

} // namespace bvxcadbridge
