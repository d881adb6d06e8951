#include "JTDataPopulator.h"

#include "JTPMIReader.h"
#include "VertexBuffers.h"

#include "data/BBox.h"
#include "data/Materials.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Transform.h"
#include "data/Value.h"
#include "datatools/BBoxUtils.h"
#include "datatools/InfoUtils.h"
#include "datatools/MaterialUtils.h"
#include "datatools/QuantityText.h"
#include "jtkit/JtkHierarchy.h"
#include "math/MatrixUtils.h"
#include "platform/Limits.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <unordered_set>

namespace bvxjtread {

namespace {

// Assemblies nest deeper than this only in a broken or hostile file.
constexpr int kMaxDepth = 4096;
// Attributes per node on average that a model may reach.
constexpr std::uint64_t kAttributesPerPart = 16;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b, std::uint64_t cap)
{
    return a >= cap || b >= cap - a ? cap : a + b;
}

std::shared_ptr<wchar_t> copyText(const std::wstring& text)
{
    std::shared_ptr<wchar_t> copy(new wchar_t[text.size() + 1], std::default_delete<wchar_t[]>());
    std::wmemcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return n > 0 ? std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1))
                 : std::string();
}

} // namespace

JTDataPopulator::JTDataPopulator(int jtUnit, const JTLoadPass& pass, const JTModel& model, const JTSchemas& schemas,
                                 const bvxmath::Tuple<float, 16>& unitMatrix, int firstKey)
    : m_unitCode(jtUnit), m_pass(pass), m_model(model), m_s(schemas), m_unit(unitMatrix),
      m_nodeCounter(std::max(firstKey, 0)), m_geometry(model, unitMatrix, schemas)
{
    if (m_pass.structure && m_s.res) {
        bvxsg::PLMaterial line;
        bvxsgutils::MaterialUtils::setDefault(&line);
        if (m_s.res->polylineMaterials.empty())
            m_defaultLineMaterial = m_s.res->polylineMaterials.insert(line);
        else
            m_defaultLineMaterial = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, line);
    }
    m_geometry.setDefaultLineMaterial(m_defaultLineMaterial);
    if (m_pass.pmi)
        m_pmi = std::make_unique<JTPMIReader>(m_s, m_unit, m_idToKey);
}

JTDataPopulator::~JTDataPopulator() = default;

std::uint64_t JTDataPopulator::partLimit()
{
    return bvxsys::modelPartLimit();
}

JTDataPopulator::Expansion JTDataPopulator::expansion(const bvxjt::JtkHierarchy& entity, std::uint64_t cap, int depth)
{
    const auto known = m_expansions.find(&entity);
    if (known != m_expansions.end())
        return known->second;
    Expansion e;
    if (depth > kMaxDepth)
        return e;  // the walk stops there too
    switch (entity.typeID()) {
    case bvxjt::JtkINSTANCE:
        if (const bvxjt::JtkHierarchy* original = static_cast<const bvxjt::JtkInstance&>(entity).getOriginal())
            if (original->typeID() == bvxjt::JtkASSEMBLY || original->typeID() == bvxjt::JtkPART)
                e = expansion(*original, cap, depth + 1);
        break;
    case bvxjt::JtkASSEMBLY:
    case bvxjt::JtkPART:
        e.nodes = 1;
        e.attributes = static_cast<std::uint64_t>(std::max(entity.numProperties(), 0));
        // (Asking for the PMI reads it: only the pass that converts it counts it.)
        if (m_pass.pmi)
            e.pmi = static_cast<std::uint64_t>(std::max(entity.numAssociatedEntities(bvxjt::JtkPMI_ENTITY), 0) +
                                               std::max(entity.numPMIAttrAssociations(), 0));
        if (entity.typeID() == bvxjt::JtkASSEMBLY)
            for (int i = 0; i < entity.numChildren() && e.nodes < cap; ++i)
                if (const bvxjt::JtkHierarchy* child = entity.getChild(i)) {
                    const Expansion c = expansion(*child, cap, depth + 1);
                    e.nodes = saturatingAdd(e.nodes, c.nodes, cap);
                    e.attributes = saturatingAdd(e.attributes, c.attributes, m_attributeCap);
                    e.pmi = saturatingAdd(e.pmi, c.pmi, m_attributeCap);
                }
        break;
    default: break;
    }
    m_expansions.emplace(&entity, e);
    return e;
}

int JTDataPopulator::populate(const int& parentKey, bool externalFileFlag)
{
    if (!m_model.root || !m_s.topo || !m_s.res)
        return -1;
    if (parentKey < -1 || parentKey >= m_s.topo->nodes.size())
        return -1;
    if (!externalFileFlag && parentKey < 0)
        return -1;
    bvxjt::JtkHierarchy& root = *m_model.root;
    if (m_pass.structure || m_pass.pmi) {
        // Shared originals are walked once per path to them: count the nodes, attributes and
        // PMI first, so that a tree too large for memory is refused before anything is added.
        const std::uint64_t limit = partLimit();
        const std::uint64_t existing = static_cast<std::uint64_t>(m_s.topo->nodes.size());
        const std::uint64_t room = existing < limit ? limit - existing : 0;
        m_attributeCap = limit * kAttributesPerPart + 1;
        const Expansion e = expansion(root, m_pass.structure ? room + 1 : limit + 1, 0);
        m_expansions.clear();
        if (m_pass.structure && e.nodes > room) {
            m_message = bvxsys::tooManyPartsMessage(limit);
            return -1;
        }
        if (m_pass.structure && e.attributes > limit * kAttributesPerPart) {
            m_message = "The model has more than " + std::to_string(limit * kAttributesPerPart) + " attributes";
            return -1;
        }
        if (m_pass.pmi && e.pmi > limit) {
            m_message = "The model has more than " + std::to_string(limit) + " annotations";
            return -1;
        }
    }
    int result = 0;
    switch (root.typeID()) {
    case bvxjt::JtkASSEMBLY: result = visitAssembly(root, parentKey, externalFileFlag); break;
    case bvxjt::JtkINSTANCE: result = visitInstance(static_cast<bvxjt::JtkInstance&>(root), parentKey); break;
    default: result = visitPart(root, parentKey, externalFileFlag); break;
    }
    if (result == 0 && m_pass.structure)
        linkInstances();
    return result;
}

bvxsg::Transform JTDataPopulator::transformOf(const bvxjt::JtkTransform& kit) const
{
    // The kit's matrix as it is, its translation moved into metres; the rotation is not scaled.
    bvxsg::Transform transform;
    kit.getTElements(transform.matrix.data());
    const bvxmath::Tuple<float, 3> moved = bvxmath::MatrixUtils::transformPoint(
        m_unit, bvxmath::Tuple<float, 3>(transform.matrix[12], transform.matrix[13], transform.matrix[14]));
    transform.matrix[12] = moved[0];
    transform.matrix[13] = moved[1];
    transform.matrix[14] = moved[2];
    transform.isSet = true;
    return transform;
}

int JTDataPopulator::keyOfVisit(bvxjt::JtkHierarchy& entity, int parentKey, bool flag)
{
    if (!flag) {
        fillNode(entity, parentKey);
        return parentKey;
    }
    if (m_pass.structure)
        return createNode(entity, parentKey);
    return m_nodeCounter++;
}

int JTDataPopulator::createNode(bvxjt::JtkHierarchy& entity, int parentKey)
{
    const int key = m_s.topo->nodes.insert(bvxsg::Node());
    m_s.topo->nodeShown.insert(key, 1, 0);
    if (parentKey != -1) {
        m_s.topo->nodeTree.addChild(parentKey, key);
        m_s.topo->nodePeers.resizeToFitKey(key);
    }
    fillNode(entity, key);
    return key;
}

void JTDataPopulator::fillNode(bvxjt::JtkHierarchy& entity, int key)
{
    if (key < 0 || key >= m_s.topo->nodes.size())
        return;
    bvxsg::Node node = m_s.topo->nodes.getValue(key);
    node.id = entity.getId();
    node.setName(bvxsys::fromUtf8(entity.getName()).c_str());
    m_s.topo->nodes.setValue(key, node);

    bvxsg::BBox box;
    double lo[3], hi[3];
    if (entity.getBBox(lo, hi)) {
        box.min = bvxmath::MatrixUtils::transformPoint(
            m_unit, bvxmath::Tuple<float, 3>(static_cast<float>(lo[0]), static_cast<float>(lo[1]), static_cast<float>(lo[2])));
        box.max = bvxmath::MatrixUtils::transformPoint(
            m_unit, bvxmath::Tuple<float, 3>(static_cast<float>(hi[0]), static_cast<float>(hi[1]), static_cast<float>(hi[2])));
        box.valid = true;
        if (m_s.info) {
            bvxmath::Tuple<float, 3> centre;
            float radius = 0.0f;
            bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
            const float tolerance = bvxsgutils::InfoUtils::calculateTolerence(radius);
            if (tolerance < m_s.info->tolerance)
                m_s.info->tolerance = tolerance;
        }
    }
    m_s.topo->nodeBox.insert(key, m_s.res->boxes.insert(box), -1);

    bvxsg::Transform transform;
    if (const bvxjt::JtkTransform* t = entity.getTransform())
        transform = transformOf(*t);
    m_s.topo->nodeTransform.insert(key, m_s.res->transforms.insert(transform), -1);

    bvxsg::MMaterial material;
    if (const bvxjt::JtkMaterial* m = entity.getMaterial())
        material = meshMaterialOf(*m);
    else
        bvxsgutils::MaterialUtils::setDefault(&material);
    m_s.topo->nodeMaterial.insert(key, bvxsgutils::MaterialUtils::getMaterialId(m_s.res, material), -1);
}

void JTDataPopulator::noteKey(const bvxjt::JtkHierarchy& entity, int key, int parentKey)
{
    std::string file;
    entity.getJtFileName(file);
    m_idToKey.keyOf.emplace(std::make_pair(file, entity.getId()), key);
    m_idToKey.fileOf.emplace(key, file);
    const auto parent = m_idToKey.fileOf.find(parentKey);
    if (m_pass.structure && parent != m_idToKey.fileOf.end() && parent->second != file && !file.empty())
        m_s.topo->nodeFiles.emplace(key, bvxsys::fromUtf8(file));
}

int JTDataPopulator::visitChild(bvxjt::JtkHierarchy& child, int parentKey)
{
    switch (child.typeID()) {
    case bvxjt::JtkASSEMBLY: return visitAssembly(child, parentKey, true);
    case bvxjt::JtkINSTANCE: return visitInstance(static_cast<bvxjt::JtkInstance&>(child), parentKey);
    case bvxjt::JtkPART: return visitPart(child, parentKey, true);
    default: return 0;   // not part of the node tree
    }
}

int JTDataPopulator::visitAssembly(bvxjt::JtkHierarchy& entity, int parentKey, bool flag)
{
    if (++m_depth > kMaxDepth) {
        --m_depth;
        return -1;
    }
    const int key = keyOfVisit(entity, parentKey, flag);
    noteKey(entity, key, parentKey);
    if (m_sharedNodes[&entity].empty())
        m_sharedOrder.push_back(&entity);
    m_sharedNodes[&entity].push_back(key);
    int result = 0;
    for (int i = 0; i < entity.numChildren() && result >= 0; ++i)
        if (bvxjt::JtkHierarchy* child = entity.getChild(i))
            result = std::min(result, visitChild(*child, key));
    VertexBufferSet buffers(m_s.res);
    if (m_pass.pmi && m_pmi) {
        m_pmi->readPMI(entity, key, buffers);
        m_pmi->readAssociations(entity, key, m_geometry.faceMap(), m_geometry.edgeMap());
        readAttributes(entity, key);
    }
    buffers.writeOut();
    --m_depth;
    return result;
}

int JTDataPopulator::visitPart(bvxjt::JtkHierarchy& entity, int parentKey, bool flag)
{
    const int key = keyOfVisit(entity, parentKey, flag);
    noteKey(entity, key, parentKey);
    if (m_sharedNodes[&entity].empty())
        m_sharedOrder.push_back(&entity);
    m_sharedNodes[&entity].push_back(key);
    VertexBufferSet buffers(m_s.res);
    if (m_pass.geometry && entity.typeID() == bvxjt::JtkPART)
        m_geometry.populatePart(static_cast<const bvxjt::JtkPart&>(entity), key, buffers);
    if (m_pass.pmi && m_pmi) {
        m_pmi->readPMI(entity, key, buffers);
        m_pmi->readAssociations(entity, key, m_geometry.faceMap(), m_geometry.edgeMap());
        readAttributes(entity, key);
    }
    buffers.writeOut();
    return 0;
}

int JTDataPopulator::visitInstance(bvxjt::JtkInstance& entity, int parentKey)
{
    const int key = m_pass.structure ? m_s.topo->nodes.lastKey() + 1 : m_nodeCounter;
    bvxjt::JtkHierarchy* original = entity.getOriginal();
    int result = 0;
    bool visited = false;
    if (original && original->typeID() == bvxjt::JtkASSEMBLY) {
        result = visitAssembly(*original, parentKey, true);
        visited = true;
    } else if (original && original->typeID() == bvxjt::JtkPART) {
        result = visitPart(*original, parentKey, true);
        visited = true;
    }
    // An instance of nothing the tree shows makes no node of its own.
    if (!visited || key >= m_s.topo->nodes.size())
        return result;
    noteKey(entity, key, parentKey);
    if (m_sharedNodes[&entity].empty())
        m_sharedOrder.push_back(&entity);
    m_sharedNodes[&entity].push_back(key);
    if (!m_pass.structure)
        return result;
    bvxsg::Node node = m_s.topo->nodes.getValue(key);
    node.prototypeId = node.id;
    node.id = entity.getId();
    node.isInstance = true;
    // A placement's own name (the original's is the part's or the assembly's).
    if (!entity.getName().empty())
        node.setName(bvxsys::fromUtf8(entity.getName()).c_str());
    m_s.topo->nodes.setValue(key, node);
    if (const bvxjt::JtkTransform* t = entity.getTransform()) {
        const int transformKey = key < m_s.topo->nodeTransform.size() ? m_s.topo->nodeTransform.getValue(key) : -1;
        if (transformKey >= 0 && transformKey < m_s.res->transforms.size())
            m_s.res->transforms.setValue(transformKey, transformOf(*t));
    }
    if (const bvxjt::JtkMaterial* m = entity.getMaterial())
        m_s.topo->nodeMaterial.insert(key, bvxsgutils::MaterialUtils::getMaterialId(m_s.res, meshMaterialOf(*m)), -1);
    return result;
}

void JTDataPopulator::linkInstances()
{
    // The nodes of one shared original form one group (its size, not its square).
    for (const bvxjt::JtkHierarchy* entity : m_sharedOrder) {
        const std::vector<int>& keys = m_sharedNodes[entity];
        // An instance shown by several nodes (inside a shared assembly) shows them through its
        // original, whose group links them already.
        if (keys.size() < 2 || entity->typeID() == bvxjt::JtkINSTANCE)
            continue;
        m_s.topo->nodePeers.join(keys);
    }
}

void JTDataPopulator::readAttributes(bvxjt::JtkHierarchy& entity, int key)
{
    if (!m_s.attributes)
        return;
    std::vector<std::pair<std::wstring, std::wstring>> list;
    std::unordered_set<std::wstring> names;
    for (int i = 0; i < entity.numProperties(); ++i) {
        std::string name;
        bvxjt::JtkProperty* property = nullptr;
        if (!entity.getProperty(i, name, property) || !property || name.empty() || property->getFlag() != 0)
            continue;
        int type = -1;
        if (!property->getValueType(type))
            continue;
        std::string value;
        switch (type) {
        case bvxjt::JtkProperty::Text:
            if (!property->getString(value))
                continue;
            break;
        case bvxjt::JtkProperty::Integer: {
            int v = 0;
            if (property->getInt(v))
                value = format("%d", v);
            break;
        }
        case bvxjt::JtkProperty::Real: {
            double v = 0.0;
            // Kept with all the digits a small or large value needs (six decimals read
            // 2e-7 as zero).
            if (property->getReal(v))
                value = bvxsys::toUtf8(bvxsgutils::quantity::stored(v));
            break;
        }
        case bvxjt::JtkProperty::Date: {
            short d[6] = {-1, -1, -1, -1, -1, -1};
            if (property->getDate(d))
                value = format("%d-%d-%d  %d:%d:%d", d[1], d[2], d[0], d[3], d[4], d[5]);
            break;
        }
        default: continue;
        }
        if (value.empty())
            continue;
        std::wstring k = bvxsys::fromUtf8(name);
        if (!names.insert(k).second)
            continue;
        list.emplace_back(std::move(k), bvxsys::fromUtf8(value));
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [name, value] : list) {
        const int attribute =
            m_s.attributes->attributes.insert(std::make_shared<bvxsg::StringValue>(name.c_str(), copyText(value)));
        m_s.attributes->owners.addChild(key, attribute);
    }
}

} // namespace bvxjtread
