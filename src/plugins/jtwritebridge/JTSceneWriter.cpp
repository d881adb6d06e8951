/*
 * Turns the document's node tree into a tree of JT kit nodes and has the JT library write that
 * tree to a file. run loads the shared schemas, settles the length unit, builds the tree, links
 * PMI to faces and then exports, and that order matters because each stage reads members the
 * earlier one filled. walk descends the topology, using m_nodeMap to find the kit node to attach
 * to and m_prototypes to reuse parts shown several times. Nodes get transform, material, shapes,
 * PMI and attributes as they are made. Triangle geometry is only named at that point: a loader
 * held by each shape produces the strips on request, while line strips are built at once.
 */
#include "JTSceneWriter.h"

#include "data/Materials.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/Transform.h"
#include "data/Value.h"
#include "datatools/InfoUtils.h"
#include "framework/FilePath.h"
#include "framework/IStatusManager.h"
#include "framework/SchemaOf.h"
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "jtkit/writer/JtWriter.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"
#include "plugins/meshformats/MeshSource.h"
#include "plugins/meshformats/TriangleStripifier.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace bvxjtwrite {

using namespace bvxjt;

JtUnit jtUnitOf(int unit)
{
    using U = bvxsg::SCInfo::UNITS;
    // Code and factor have to agree, since the code is stamped on the nodes and the factor
    // multiplies the positions. A position of 0.025 with a factor of 1000 is written as 25. The
    // group from kilometre to mil passes the document's own unit number through as the JT code, so
    // those enum values must stay equal to the JT codes.
    switch (unit) {
    case U::UNIT_MICROMETER: return {1, bvxsgutils::InfoUtils::getMeterToUnitFactor(U::UNIT_MICROMETER)};
    case U::UNIT_MILLIMETER: return {2, bvxsgutils::InfoUtils::getMeterToUnitFactor(U::UNIT_MILLIMETER)};
    case U::UNIT_CENTIMETER: return {3, bvxsgutils::InfoUtils::getMeterToUnitFactor(U::UNIT_CENTIMETER)};
    case U::UNIT_DECIMETER: return {4, bvxsgutils::InfoUtils::getMeterToUnitFactor(U::UNIT_DECIMETER)};
    case U::UNIT_KILOMETER: case U::UNIT_INCH: case U::UNIT_FOOT: case U::UNIT_YARD: case U::UNIT_MILE:
    case U::UNIT_MIL:
        return {unit, bvxsgutils::InfoUtils::getMeterToUnitFactor(static_cast<U>(unit))};
    case U::UNIT_NANOMETER: return {5, 1.0f};
    default: return {5, 1.0f};
    }
}

bool hasExternalFiles(const std::shared_ptr<bvx::IDocument>& document)
{
    // A document without the schema counts as having no external files. run uses the answer to
    // rule out its early exit for an unchanged source.
    const auto ext = bvx::schema<bvxsg::SCExtFile>(document);
    return ext && !ext->files.empty();
}

namespace {

// A new kit object is held (one count) while it is filled; handOver drops that count without
// deleting, for the parent or caller that takes it next.
template <class T>
T* held(T* object)
{
    object->ref();
    return object;
}

template <class T>
T* handOver(T* object)
{
    // A plain unref here could delete an object that no parent has taken yet, such as a part made
    // with a null parent and returned to placeInstance.
    object->unrefNoDelete();
    return object;
}

bool hasJtExtension(const wchar_t* file)
{
    return file && bvxsys::equalNoCase(bvx::FilePath(file).getExt(), L".jt");
}

} // namespace

JTSceneWriter::JTSceneWriter(std::shared_ptr<bvx::IDocument> document, const JTExportOptions& options)
    : m_document(std::move(document)), m_options(options)
{
}

bool JTSceneWriter::visible(int node) const
{
    // Without runtime data nothing is known to be hidden, so everything is written. The same holds
    // for a node beyond the visibility column: with 10 entries, node 12 counts as visible.
    if (m_options.exportHidden || !m_runtime)
        return true;
    const auto& bits = m_runtime->visibility.nodeVisible;
    return node < 0 || static_cast<std::size_t>(node) >= bits.size() || bits[static_cast<std::size_t>(node)];
}

std::string JTSceneWriter::nameOf(int key) const
{
    // An out-of-range key gives an empty name rather than an error; run replaces an empty root
    // name with the target file's name.
    if (key < 0 || key >= m_topo->nodes.size())
        return {};
    return bvxsys::toUtf8(m_topo->nodes.getValue(key).name());
}

JTSceneWriter::Result JTSceneWriter::run(const std::wstring& path, bvx::IStatusManager* status)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    m_attributes = bvx::schema<bvxsg::SCAttributes>(m_document);
    m_res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    m_scene = bvx::schema<bvxsg::SCScene>(m_document);
    m_topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    m_runtime = bvx::schema<bvxsg::SCSceneRT>(m_document);
    // The attributes table's value marks edited attributes; PMI and views added are edits too.
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    // Either kind of edit must block the early exit below, or a changed JT document would be
    // reported as having nothing to write.
    const bool edited = (m_attributes && m_attributes->attributeValue != 0) ||
        (pmi && (!pmi->addedPmis.empty() || !pmi->addedViews.empty()));
    if (info && hasJtExtension(info->file()) && !hasExternalFiles(m_document) && !edited)
        return Result::NothingToWrite;  // an unchanged JT source
    // These three schemas are required. The attributes, scene and runtime schemas may be null and
    // are tested where they are used.
    if (!info || !m_res || !m_topo || m_topo->nodes.empty()) {
        m_error = "the document holds no model";
        return Result::Failed;
    }
    const JtUnit unit = jtUnitOf(info->units);
    m_jtUnit = unit.code;
    m_unitFactor = unit.factor;
    // Must exist before the first node is made: pmiOf writes through it and shapes reports each
    // written face to it. It gets the same factor as the geometry so that both are in one unit.
    m_pmiWriter = std::make_unique<JTPmiWriter>(m_document, m_options, m_unitFactor);
    const bvx::FilePath target(path.c_str());
    const std::string base = bvxsys::toUtf8(target.getFName());

    bool cancelled = false;
    JtkHierarchy* root = nullptr;
    // A root key outside the node column falls back to node 0, which exists because an empty
    // column was refused above.
    const int rootKey = info->rootNode >= 0 && info->rootNode < m_topo->nodes.size() ? info->rootNode : 0;
    // A document of one node becomes a bare part with no assembly around it.
    if (m_topo->nodes.size() == 1)
        root = makePart(rootKey, nullptr);
    else
        root = makeTree(rootKey, status, cancelled);
    // The makers return the root with their own count already dropped, so this handle keeps it
    // alive through the export and releases it on each return below, including a partly built tree
    // after a cancel.
    JtkHandle<JtkHierarchy> held(root);
    if (cancelled || (status && status->isCancelled()))
        return Result::Cancelled;
    // PMI may refer to a face of a part that is built later in the walk, so the links wait until
    // the whole tree stands.
    m_pmiWriter->associateFaces();
    if (!root) {
        m_error = "no node to write";
        return Result::Failed;
    }
    root->setUnits(m_jtUnit);
    JtkHandle<JtkCADExporter> exporter(JtkEntityFactory::createCADExporter());
    if (!exporter) {
        m_error = "the JT library made no exporter";
        return Result::Failed;
    }
    exporter->setExportOption(0x70000080);
    exporter->setExportOption(m_options.exportBrep ? 0x60 : 0x20);
    exporter->setExportOption(0x10000);
    // One level of detail matches shapes, which adds every shape to level 0.
    exporter->setNumLOD(1);
    exporter->setExportOption(m_options.combineFiles ? 16 : 12);
    // The root keeps the document's name; only a nameless root takes the file's.
    if (root->getName().empty())
        root->setName(base);
    root->setJtFileName(base);
    exporter->setExportPath(bvxsys::toUtf8(path));
    // Any result other than 1 is a failure. The message and error number are copied out while the
    // exporter still exists.
    if (exporter->exportJt(root) != 1) {
        m_error = exporter->lastError();
        m_writeError = exporter->lastWriteError();
        return Result::Failed;
    }
    // Left set on failure, so that a retry with an edited JT source does not end in
    // NothingToWrite.
    if (m_attributes)
        m_attributes->attributeValue = 0;
    return Result::Written;
}

JtkHierarchy* JTSceneWriter::makeTree(int root, bvx::IStatusManager* status, bool& cancelled)
{
    // At least 1, because walk divides by it for the progress: child 30 of 120 shows 25 percent.
    m_treeSize = std::max(1, m_topo->nodeTree.size());
    JtkHierarchy* assembly = makeAssembly(root, true);
    // makeAssembly does not register a root, so it is entered here; walk looks up its parent's kit
    // node in this map before anything else.
    m_nodeMap[root] = assembly;
    // The assembly is returned even after a cancel, so that the caller can release what was built.
    cancelled = !walk(root, status);
    return assembly;
}

// False when the user cancelled.
bool JTSceneWriter::walk(int parent, bvx::IStatusManager* status)
{
    if (parent < 0 || parent >= m_topo->nodeTree.size())
        return true;
    // The parent's own kit node must already be in the map, which is why each makeAssembly call
    // comes before the walk of the same key.
    JtkHierarchy* parentNode = m_nodeMap[parent];
    for (int child : m_topo->nodeTree.getValue(parent)) {
        if (child < 0 || child >= m_topo->nodes.size() || m_nodeMap.count(child))
            continue;  // outside the node column, or reached again (a cycle)
        // Skipping a hidden node leaves out its whole subtree, as the walk does not go down into
        // it. The root itself is not tested.
        if (!visible(child))
            continue;
        if (status) {
            if (child != 0)
                status->setProgress(static_cast<int>(static_cast<double>(child) / m_treeSize * 100.0), true);
            if (status->isCancelled())
                return false;
        }
        // The entry has two meanings in turn. Here it holds the kit node to attach the child to,
        // and it also marks the child as reached; makeAssembly then replaces it with the child's
        // own kit node, so that grandchildren attach there. A leaf part keeps the parent's entry.
        m_nodeMap[child] = parentNode;
        // A node without a row in the tree column is a leaf just like one with an empty row.
        const bool leaf = child >= m_topo->nodeTree.size() || m_topo->nodeTree.getValue(child).empty();
        if (hasPeers(child)) {
            if (!placeInstance(child, leaf, status))
                return false;
        } else if (leaf) {
            makePart(child, parentNode);
        } else {
            makeAssembly(child, false);
            if (!walk(child, status))
                return false;
        }
    }
    if (status)
        status->setProgress(100, true);
    return true;
}

bool JTSceneWriter::hasPeers(int key) const
{
    return key >= 0 && key < m_topo->nodePeers.size() && !m_topo->nodePeers.getValue(key).empty();
}

// A node shown with others (the same part or assembly placed several times) is an instance of
// one kit node made for them all: its geometry, PMI and attributes are written once, and each
// placement is an instance node with its own transform and colour.
bool JTSceneWriter::placeInstance(int key, bool leaf, bvx::IStatusManager* status)
{
    // Read before the prototype is built, since makeAssembly overwrites this entry with the
    // prototype.
    JtkHierarchy* parentNode = m_nodeMap[key];
    JtkHierarchy* prototype = nullptr;
    auto known = m_prototypes.find(key);
    // The peers are searched too, so a prototype registered under any one of them is found even if
    // this key was not entered with it.
    if (known == m_prototypes.end())
        for (int peer : m_topo->nodePeers.getValue(key))
            if ((known = m_prototypes.find(peer)) != m_prototypes.end())
                break;
    if (known != m_prototypes.end()) {
        prototype = known->second;
    } else {
        if (leaf) {
            // Made unplaced: the transform belongs to each instance, and a prototype that carried
            // one as well would be moved twice.
            prototype = makePart(key, nullptr, false);
        } else {
            prototype = makeAssembly(key, false, false);
            // Children find the prototype through m_nodeMap, so they are built once, under it.
            // Later placements do not walk their own subtrees.
            if (!walk(key, status))
                return false;
        }
        m_prototypes[key] = prototype;
        // If nodes 4, 9 and 15 are peers and 4 comes first, 9 and 15 are entered here and become
        // instances of the kit node made for 4. emplace leaves an existing entry as it is.
        for (int peer : m_topo->nodePeers.getValue(key))
            m_prototypes.emplace(peer, prototype);
    }
    JtkInstance* instance = held(JtkEntityFactory::createInstance(prototype, nameOf(key)));
    // Uses the default placed value, so this placement's own transform and material go on the
    // instance.
    nodeProperties(key, *instance);
    if (parentNode)
        parentNode->addChild(instance);
    handOver(instance);
    return true;
}

JtkHierarchy* JTSceneWriter::makeAssembly(int key, bool isRoot, bool placed)
{
    // For a placed assembly the map still holds the parent at this point; the entry is replaced
    // near the end of this method. A root or a prototype has no parent to join.
    JtkHierarchy* parent = isRoot || !placed ? nullptr : m_nodeMap[key];
    JtkAssembly* assembly = held(JtkEntityFactory::createAssembly(nameOf(key), 0, -1));
    nodeProperties(key, *assembly, placed);
    if (key < m_topo->nodeFaces.size() && !m_topo->nodeFaces.getValue(key).empty()) {
        // The assembly's own geometry: its PMI stays with the assembly.
        m_ownGeometry = true;
        makePart(key, isRoot || !placed ? assembly : parent);
        // Must be reset before any other part is made, because makePart leaves out the PMI while
        // the flag is set.
        m_ownGeometry = false;
    }
    pmiOf(key, *assembly);
    if (m_options.exportAttributes)
        attributes(key, *assembly);
    if (!isRoot) {
        if (parent)
            parent->addChild(assembly);
        // From here on the key leads to the assembly itself, also for a prototype without a
        // parent, so the walk that follows attaches children to it.
        m_nodeMap[key] = assembly;
    }
    return handOver(assembly);
}

JtkPart* JTSceneWriter::makePart(int key, JtkHierarchy* parent, bool placed)
{
    JtkPart* part = held(JtkEntityFactory::createPart(nameOf(key), 0, -1));
    nodeProperties(key, *part, placed);
    shapes(key, *part);
    // When the part carries an assembly's own geometry, makeAssembly writes the PMI of the same
    // key, and writing it here too would double it.
    if (!m_ownGeometry)
        pmiOf(key, *part);
    if (m_options.exportAttributes)
        attributes(key, *part);
    // Null for a one-node document and for a prototype; the caller then takes the part from the
    // return value.
    if (parent)
        parent->addChild(part);
    return handOver(part);
}

// The node's model views before its PMI, which they list.
void JTSceneWriter::pmiOf(int key, JtkHierarchy& node)
{
    if (!m_pmiWriter)
        return;
    if (m_options.exportModelViews)
        m_pmiWriter->writeModelViews(key, node);
    if (m_options.exportPmi)
        m_pmiWriter->writePmi(key, node);
}

void JTSceneWriter::nodeProperties(int key, JtkHierarchy& node, bool placed)
{
    // -1 stands for no transform: the node is an unplaced prototype or has no row in the column.
    const int t = placed && key < m_topo->nodeTransform.size() ? m_topo->nodeTransform.getValue(key) : -1;
    // The index refers to one table only: the scene's if it has entries, otherwise the resource
    // table. The two are not mixed per node.
    const bvxsg::Container<int, bvxsg::Transform>* transforms =
        m_scene && !m_scene->transforms.empty() ? &m_scene->transforms : &m_res->transforms;
    if (t >= 0 && t < transforms->size() && transforms->getValue(t).isSet) {
        float m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = transforms->getValue(t).matrix[static_cast<unsigned char>(i)];
        // Elements 12 to 14 are the translation and take the unit factor, as the positions do: 0.5
        // with a factor of 1000 becomes 500. The other elements carry rotation and scale, which do
        // not depend on the unit.
        m[12] *= m_unitFactor;
        m[13] *= m_unitFactor;
        m[14] *= m_unitFactor;
        node.setTransform(JtkEntityFactory::createTransform(m));
    }
    const int material = key < m_topo->nodeMaterial.size() ? m_topo->nodeMaterial.getValue(key) : -1;
    // Only -1 means that the node has no material; other negative values go on to meshMaterial,
    // which reads them as entry 0.
    if (material != -1)
        node.setMaterial(meshMaterial(material));
    node.setUnits(m_jtUnit);
}

JtkMaterial* JTSceneWriter::meshMaterial(int key) const
{
    if (key < 0)
        key = 0;
    // Also the way out for an empty table, where even key 0 is past the end.
    if (key >= m_res->meshMaterials.size())
        return nullptr;
    const bvxsg::MMaterial& source = m_res->meshMaterials.getValue(key);
    // Each call makes a new material, so nodes and shapes with the same key do not share one
    // object.
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    m->setAmbientColor(source.ambient.data());
    m->setDiffuseColor(source.diffuse.data());
    m->setSpecularColor(source.specular.data());
    m->setEmissionColor(source.emission.data());
    m->setShininess(source.shininess);
    return m;
}

void JTSceneWriter::attributes(int key, JtkHierarchy& node)
{
    if (!m_attributes || key < 0 || key >= m_attributes->owners.size())
        return;
    // The row lists positions in the attribute column, which are checked one by one so that a bad
    // entry costs only itself.
    for (int a : m_attributes->owners.getValue(key)) {
        if (a < 0 || a >= m_attributes->attributes.size())
            continue;
        // The flags column may be shorter than the attribute column; an attribute without a flag
        // is written.
        if (a < m_attributes->flags.size() && m_attributes->flags.getValue(a) == bvxsg::SCAttributes::FLAG_SKIPPED)
            continue;
        const auto& value = m_attributes->attributes.getValue(a);
        if (!value || value->type() != bvxsg::IValue::VT_STRING)
            continue;
        // A null text is written as an empty value, so the key is still present in the file.
        const wchar_t* text = value->get().get();
        JtkProperty* p = JtkEntityFactory::createProperty(bvxsys::toUtf8(value->key()),
                                                          bvxsys::toUtf8(text ? text : L""), 1, 1);
        p->setFlag(0);
        node.addProperty(p);
    }
}

void JTSceneWriter::shapes(int key, JtkPart& part)
{
    // Null for a key outside the table, which lets the callers below treat a missing row and a bad
    // key alike.
    auto list = [&](const bvxsg::Hierarchy& h, int k) -> const std::vector<int>* {
        return k >= 0 && k < h.size() ? &h.getValue(k) : nullptr;
    };
    // lineStrips returns null when it found nothing to draw, and such a shape takes up no position
    // in the part.
    auto add = [&](JtkShape* shape) {
        if (shape)
            part.addPolyShape(shape, 0);
    };
    const auto* faces = list(m_topo->nodeFaces, key);
    const auto* surfaces = list(m_topo->nodeSurfaces, key);
    // Faces and surfaces come first; the node's plain mesh list is used only when it has neither.
    // Curves are added in both cases.
    if ((faces && !faces->empty()) || (surfaces && !surfaces->empty())) {
        if (faces)
            for (int f : *faces)
                if (const auto* meshes = list(m_topo->faceMeshes, f)) {
                    // The count before adding is the position the new shape will take: with 3
                    // shapes present it becomes shape 3 and the count rises to 4, which confirms
                    // that it was added. All meshes of a face go into one shape, so one position
                    // names the whole face.
                    const int shape = part.numPolyShapes(0);
                    add(triStrips(*meshes, f < m_topo->faceMaterial.size() ? m_topo->faceMaterial.getValue(f) : -1));
                    if (m_pmiWriter && part.numPolyShapes(0) > shape)
                        m_pmiWriter->faceWritten(f, part, shape);
                }
        if (surfaces)
            for (int s : *surfaces)
                if (const auto* meshes = list(m_topo->surfaceMeshes, s))
                    add(triStrips(*meshes,
                                  s < m_topo->surfaceMaterial.size() ? m_topo->surfaceMaterial.getValue(s) : -1));
    } else if (const auto* meshes = list(m_topo->nodeMeshes, key)) {
        for (int m : *meshes) {
            // Materials are stored per mesh here, so each mesh becomes a shape of its own.
            const int material = m >= 0 && m < m_res->meshMaterial.size() ? m_res->meshMaterial.getValue(m) : -1;
            add(triStrips({m}, material));
        }
    }
    if (const auto* curves = list(m_topo->nodeCurves, key))
        for (int c : *curves)
            if (const auto* polylines = list(m_topo->curvePolylines, c))
                add(lineStrips(*polylines, c < m_topo->curveMaterial.size() ? m_topo->curveMaterial.getValue(c) : -1));
}

namespace {

// A corner's position, normal and texture coordinate, compared bit for bit.
struct CornerKey {
    // Slots 0 to 2 hold the position, 3 to 5 the normal, 6 and 7 the texture coordinate.
    float values[8];
    // Compared as bits, 0.0 and -0.0 count as different. The hash reads the same bits, so equal
    // keys have equal hashes.
    bool operator==(const CornerKey& o) const { return std::memcmp(values, o.values, sizeof values) == 0; }
    struct Hash {
        std::size_t operator()(const CornerKey& k) const
        {
            std::uint64_t h = 1469598103934665603ull;
            for (float f : k.values) {
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                h = (h ^ bits) * 1099511628211ull;
            }
            return static_cast<std::size_t>(h);
        }
    };
};

} // namespace

namespace {

// The strips of a shape made from the document's meshes when the writer asks for them, so
// that the export holds one shape's strips at a time rather than a copy of the whole model.
class MeshStripLoader : public bvxjt::detail::ShapeLoader {
public:
    // Holds shared pointers and its own copy of the mesh keys, so loading does not depend on the
    // scene writer or the caller's list.
    MeshStripLoader(std::shared_ptr<bvxsg::SCScene> s, std::shared_ptr<bvxsg::SCSceneRes> r, float factor,
                    std::vector<int> keys)
        : scene(std::move(s)), res(std::move(r)), unitFactor(factor), meshes(std::move(keys))
    {
    }
    // load reads the document's meshes without changing them, so the strips can be dropped and
    // made again.
    bool reloadable() const override { return true; }
    bool load(JtkShape& shape, std::string& error) override;

private:
    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCSceneRes> res;
    float unitFactor;
    std::vector<int> meshes;
};

bool MeshStripLoader::load(JtkShape& shape, std::string& /*error*/)
{
    std::vector<float> v, n, t;
    // Emits the collected vertices as one primitive. Normals and texture coordinates go along only
    // if there is one for every vertex: 4 vertices need 12 floats in v, 12 in n and 8 in t. The
    // buffers end empty, so nothing leaks into the next strip.
    auto flush = [&] {
        if (v.empty())
            return;
        const int count = static_cast<int>(v.size() / 3);
        const bool withNormals = n.size() == v.size();
        const bool withTextures = t.size() / 2 == v.size() / 3 && !t.empty();
        shape.addPrimitive(v.data(), count, withNormals ? n.data() : nullptr, withNormals ? count : 0, nullptr, 0,
                           withTextures ? t.data() : nullptr, withTextures ? count : 0);
        v.clear(), n.clear(), t.clear();
    };
    for (int key : meshes) {
        bvxmesh::MeshVertices mesh;
        // If the scene has any mesh records they are the only source, and a key without a record
        // is skipped rather than looked up among the primitives.
        if (scene && !scene->meshes.empty()) {
            if (key < 0 || key >= scene->meshes.size() || !scene->meshes.getValue(key))
                continue;
            mesh = bvxmesh::MeshVertices::ofRecord(*scene->meshes.getValue(key));
        } else if (!res->meshPrimitives.empty()) {
            mesh = bvxmesh::MeshVertices::ofPrimitive(*res, key);
        }
        if (!mesh.valid())
            continue;
        // Positions take the unit factor; normals are directions and stay unit length.
        auto put = [&](int vertex) {
            const auto p = mesh.position(vertex);
            for (unsigned char k = 0; k < 3; ++k)
                v.push_back(p[k] * unitFactor);
            if (mesh.hasNormals()) {
                const auto q = mesh.normal(vertex);
                n.insert(n.end(), q.data(), q.data() + 3);
            }
            if (mesh.hasTexCoords()) {
                const auto q = mesh.texCoord(vertex);
                t.insert(t.end(), q.data(), q.data() + 2);
            }
        };
        if (mesh.mode() == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP) {
            // Each strip primitive stays a strip of its own.
            bool broken = false;
            // The whole strip is checked first. Leaving out a single bad vertex would join the
            // wrong neighbours and turn the winding of the triangles after it, so a strip with one
            // is dropped entirely.
            for (int i = 0; i < mesh.size() && !broken; ++i)
                broken = mesh.vertexOf(i) < 0;
            if (!broken) {
                for (int i = 0; i < mesh.size(); ++i)
                    put(mesh.vertexOf(i));
                // Fewer than 3 vertices make no triangle; the clear below discards them.
                if (mesh.size() >= 3)
                    flush();
                v.clear(), n.clear(), t.clear();
            }
            continue;
        }
        // A triangle list (as STEP and IGES tessellations come) is covered with strips across
        // the triangles' shared corners; what no strip takes is a strip of one triangle.
        // Corners are joined where position, normal and texture coordinate are the same, also
        // when the list gives each triangle vertices of its own.
        std::vector<int> corners;
        std::unordered_map<CornerKey, int, CornerKey::Hash> same;
        const auto canonical = [&](int vertex) {
            // Zeroed so that slots for a missing normal or texture coordinate compare equal.
            CornerKey k{};
            const auto p = mesh.position(vertex);
            std::copy(p.data(), p.data() + 3, k.values);
            if (mesh.hasNormals()) {
                const auto q = mesh.normal(vertex);
                std::copy(q.data(), q.data() + 3, k.values + 3);
            }
            if (mesh.hasTexCoords()) {
                const auto q = mesh.texCoord(vertex);
                std::copy(q.data(), q.data() + 2, k.values + 6);
            }
            // The first vertex seen with these values stands for all later ones. If triangles 0 1
            // 2 and 3 4 5 have 3 equal to 2 and 4 equal to 1, the corners become 0 1 2 2 1 5, and
            // the shared edge can be found.
            return same.emplace(k, vertex).first->second;
        };
        for (const bvxmesh::Tri& tri : mesh.triangles()) {
            const int a = mesh.vertexOf(tri.a), b = mesh.vertexOf(tri.b), c = mesh.vertexOf(tri.c);
            // In a list the triangles are independent, so only the bad one is left out.
            if (a < 0 || b < 0 || c < 0)
                continue;
            corners.insert(corners.end(), {canonical(a), canonical(b), canonical(c)});
        }
        std::vector<bvxmesh::PrimitiveGroup> groups;
        bvxmesh::TriangleStripifier(std::move(corners)).strip(groups);
        // The group indices are still vertex numbers of this mesh, so put can read them directly.
        for (const bvxmesh::PrimitiveGroup& g : groups) {
            if (g.type == bvxmesh::PrimitiveGroup::STRIP) {
                for (int vertex : g.indices)
                    put(vertex);
                flush();
                continue;
            }
            // The bound ignores an incomplete tail: 7 indices give the triangles at 0 and 3.
            for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
                put(g.indices[i]), put(g.indices[i + 1]), put(g.indices[i + 2]);
                flush();
            }
        }
    }
    return true;
}

} // namespace

JtkShape* JTSceneWriter::triStrips(const std::vector<int>& meshes, int material)
{
    JtkTriStripSet* set = held(JtkEntityFactory::createTriStripSet(1, 0, 0));
    // No vertex is read here, so a set whose meshes turn out to be unusable is still returned and
    // still takes a position in the part.
    set->setLoader(std::make_unique<MeshStripLoader>(m_scene, m_res, m_unitFactor, meshes));
    if (material != -1)
        set->setMaterial(meshMaterial(material));
    return handOver(set);
}

JtkShape* JTSceneWriter::lineStrips(const std::vector<int>& polylines, int lineMaterial)
{
    JtkLineStripSet* set = held(JtkEntityFactory::createLineStripSet());
    for (int key : polylines) {
        std::vector<std::vector<float>> strips;
        if (m_scene && !m_scene->polylines.empty()) {
            if (key < 0 || key >= m_scene->polylines.size() || !m_scene->polylines.getValue(key))
                continue;
            const bvxsg::Polyline& pl = *m_scene->polylines.getValue(key);
            const int total = static_cast<int>(pl.points.size());
            // Each pair of neighbouring starts bounds one line: starts 0, 4, 9 give points 0 to 3
            // and 4 to 8. The last entry is only an end, and the inner loop clamps both bounds to
            // the points present.
            for (std::size_t s = 0; s + 1 < pl.starts.size(); ++s) {
                std::vector<float> pts;
                for (int w = std::max(0, pl.starts[s]); w < std::min(total, pl.starts[s + 1]); ++w)
                    for (unsigned char k = 0; k < 3; ++k)
                        pts.push_back(pl.points[static_cast<std::size_t>(w)][k] * m_unitFactor);
                strips.push_back(std::move(pts));
            }
        } else if (!m_res->polylinePrimitives.empty()) {
            const bvxmesh::MeshVertices prim = bvxmesh::MeshVertices::ofPolyline(*m_res, key);
            if (!prim.valid())
                continue;
            std::vector<float> pts;
            for (int i = 0; i < prim.size(); ++i) {
                const int vtx = prim.vertexOf(i);
                if (vtx < 0)
                    continue;
                const auto p = prim.position(vtx);
                for (unsigned char k = 0; k < 3; ++k)
                    pts.push_back(p[k] * m_unitFactor);
                // Six floats are two points, one separate segment. The clear after the move makes
                // the vector empty again for the next pair; a single point left at the end is
                // dropped.
                if (prim.mode() == bvxsg::PrimitiveInfo::MODE_LINES && pts.size() == 6) {
                    strips.push_back(std::move(pts));
                    pts.clear();
                }
            }
            if (prim.mode() == bvxsg::PrimitiveInfo::MODE_LINE_STRIP)
                strips.push_back(std::move(pts));
        }
        for (const auto& pts : strips)
            if (pts.size() >= 6)
                set->addPrimitive(pts.data(), static_cast<int>(pts.size() / 3), nullptr, 0, nullptr, 0, nullptr, 0);
    }
    // Nothing else holds the empty set yet, so unref lets it go here, and the null tells shapes to
    // add nothing.
    if (set->numOfSets() == 0) {
        set->unref();
        return nullptr;
    }
    if (lineMaterial >= 0 && lineMaterial < m_res->polylineMaterials.size()) {
        // A curve's material is a line material: its colour becomes the shape's colour.
        JtkMaterial* m = JtkEntityFactory::createMaterial();
        const float* c = m_res->polylineMaterials.getValue(lineMaterial).color.data();
        m->setDiffuseColor(c);
        m->setEmissionColor(c);
        set->setMaterial(m);
    }
    return handOver(set);
}

} // namespace bvxjtwrite
