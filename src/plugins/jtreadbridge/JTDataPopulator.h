// The node tree of one JT model in the scene tables: one node per assembly, part and instance,
// with its name, box, transform and material, links between the nodes that show the same JT
// entity, the part geometry (through the geometry populator) and, in the PMI pass, the nodes'
// attributes and PMI.
#pragma once

#include "GeometryPopulator.h"
#include "JTModel.h"
#include "JTNodeIds.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace bvxjt {
class JtkHierarchy;
class JtkInstance;
class JtkTransform;
}
namespace bvxsg {
class Transform;
}

namespace bvxjtread {

class JTPMIReader;

class JTDataPopulator {
public:
    // firstKey: the key the model's first new node gets in the structure pass; the other
    // passes number the nodes they meet from it, in the same order.
    JTDataPopulator(int jtUnit, const JTLoadPass& pass, const JTModel& model, const JTSchemas& schemas,
                    const bvxmath::Tuple<float, 16>& unitMatrix, int firstKey);
    ~JTDataPopulator();

    // 0 on success; negative when the tree cannot be placed (a parent key that names no node)
    // or, with message() saying so, when it would make more nodes or PMI than the part limit
    // (or more attributes than a multiple of it).
    int populate(const int& parentKey, bool externalFileFlag);
    const std::string& message() const { return m_message; }
    // After a load that succeeded: what of the model was left out and why (empty: nothing).
    std::string leftOut() const { return m_geometry.leftOut(); }

    // The most nodes a model may have: setting "ModelMaxParts" below the limits key.
    static std::uint64_t partLimit();
    // The links that linking the nodes of shared originals pair by pair may make in all; a
    // group past that is linked through its first node (each of its nodes then lists only
    // that one, and that one all the others).
    static constexpr std::uint64_t kMaxPairLinks = std::uint64_t(16) << 20;

    // Keys made for each JT entity, by file and JT id.
    const JTNodeIds& idToKey() const { return m_idToKey; }

private:
    int keyOfVisit(bvxjt::JtkHierarchy& entity, int parentKey, bool flag);
    int createNode(bvxjt::JtkHierarchy& entity, int parentKey);
    void fillNode(bvxjt::JtkHierarchy& entity, int key);
    bvxsg::Transform transformOf(const bvxjt::JtkTransform& kit) const;
    int visitAssembly(bvxjt::JtkHierarchy& entity, int parentKey, bool flag);
    int visitPart(bvxjt::JtkHierarchy& entity, int parentKey, bool flag);
    int visitInstance(bvxjt::JtkInstance& entity, int parentKey);
    int visitChild(bvxjt::JtkHierarchy& child, int parentKey);
    void readAttributes(bvxjt::JtkHierarchy& entity, int key);
    void linkInstances();
    // Nodes, attributes and PMI entities and links (in the PMI pass) the walk makes below an
    // entity, each path through a shared original counted (at most cap nodes, so that the
    // count itself stays quick).
    struct Expansion {
        std::uint64_t nodes = 0;
        std::uint64_t attributes = 0;
        std::uint64_t pmi = 0;
    };
    Expansion expansion(const bvxjt::JtkHierarchy& entity, std::uint64_t cap, int depth);

    int m_unitCode;
    JTLoadPass m_pass;
    JTModel m_model;
    JTSchemas m_s;
    bvxmath::Tuple<float, 16> m_unit;
    int m_nodeCounter;
    // Notes the key of entity's node; a node whose file is not its parent's starts that file's
    // model (the topology's node files).
    void noteKey(const bvxjt::JtkHierarchy& entity, int key, int parentKey);

    JTNodeIds m_idToKey;
    std::map<const bvxjt::JtkHierarchy*, std::vector<int>> m_sharedNodes;
    std::vector<const bvxjt::JtkHierarchy*> m_sharedOrder;
    GeometryPopulator m_geometry;
    std::unique_ptr<JTPMIReader> m_pmi;
    int m_defaultLineMaterial = 0;
    int m_depth = 0;
    std::map<const bvxjt::JtkHierarchy*, Expansion> m_expansions;
    std::uint64_t m_attributeCap = 0;
    std::string m_message;
};

} // namespace bvxjtread
