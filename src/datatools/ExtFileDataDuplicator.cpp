#include "datatools/ExtFileDataDuplicator.h"

#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "datatools/KeyLookup.h"
#include "platform/Limits.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace bvxsgutils {

namespace {

using keys::listOf;
using keys::valueOr;

// Appends the list of source to the list of copy (addChild copes with a row of its own table).
void appendList(bvxsg::Hierarchy& h, int source, int copy)
{
    if (keys::inside(h, source))
        h.addChild(copy, h.getValue(source));
}

} // namespace

ExtFileDataDuplicator::ExtFileDataDuplicator(std::shared_ptr<bvxsg::SCSceneTopo> topology,
                                             std::shared_ptr<bvxsg::SCExtFile> extFiles,
                                             std::shared_ptr<bvxsg::SCAttributes> attributes,
                                             std::shared_ptr<bvxsg::SCPmi> pmi)
    : m_topology(std::move(topology)), m_extFiles(std::move(extFiles)),
      m_attributes(std::move(attributes)), m_pmi(std::move(pmi))
{
}

ExtFileDataDuplicator::ExtFileDataDuplicator(const ExtFileDataDuplicator&) = default;
ExtFileDataDuplicator& ExtFileDataDuplicator::operator=(const ExtFileDataDuplicator&) = default;
ExtFileDataDuplicator::~ExtFileDataDuplicator() = default;

bool ExtFileDataDuplicator::execute(const int& key)
{
    m_message.clear();
    if (!m_topology || !m_extFiles)
        return false;
    const std::vector<int>& users = listOf(m_extFiles->fileNodes, key);
    if (users.empty())
        return false;
    const std::vector<int>& rootChildren = listOf(m_topology->nodeTree, users[0]);
    if (rootChildren.empty())
        return false;
    const int source = rootChildren[0];
    if (source < 0 || source >= m_topology->nodes.size())
        return false;
    std::vector<int> targets;
    for (std::size_t i = 1; i < users.size(); ++i)
        if (users[i] >= 0)
            targets.push_back(users[i]);
    if (targets.empty())
        return false;
    // Every further user receives as many nodes as one walk of the source makes: the count
    // stops as soon as the copies would not fit below the limit.
    const std::uint64_t limit = bvxsys::modelPartLimit();
    const std::uint64_t existing = static_cast<std::uint64_t>(m_topology->nodes.size());
    const std::uint64_t room = existing < limit ? limit - existing : 0;
    const std::uint64_t perUser = room / targets.size();
    std::uint64_t nodes = 0;
    walk(source, 0, [&nodes, perUser](int, int) { return ++nodes <= perUser ? 0 : -1; });
    if (nodes > perUser) {
        m_message = bvxsys::tooManyPartsMessage(limit);
        return false;
    }
    for (int target : targets)
        perform(source, target);
    return true;
}

void ExtFileDataDuplicator::perform(const int& source, const int& parent)
{
    bvxsg::SCSceneTopo& topo = *m_topology;
    walk(source, parent, [this, &topo](int node, int under) {
        const int copy = topo.nodes.insert(bvxsg::Node());
        topo.nodeTree.addChild(under, copy);
        performNode(node, copy);
        return copy;
    });
}

void ExtFileDataDuplicator::walk(int source, int parent, const std::function<int(int, int)>& visit) const
{
    // Only nodes that existed before the walk began are entered: a user node that lies inside
    // the source subtree (a file that refers to itself) would otherwise receive copies of its
    // own copies without end. A child already on the path from the source (a cycle in the
    // tree) is not entered again. The walk keeps its own stack, so deep trees cannot overflow
    // the thread's.
    const bvxsg::SCSceneTopo& topo = *m_topology;
    const int original = topo.nodes.size();
    struct Step
    {
        int source;
        int parent;
        std::size_t depth;
    };
    std::vector<Step> stack{{source, parent, 0}};
    std::vector<int> path;
    std::unordered_set<int> onPath;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        while (path.size() > step.depth) {
            onPath.erase(path.back());
            path.pop_back();
        }
        const int copy = visit(step.source, step.parent);
        if (copy < 0)
            return;
        path.push_back(step.source);
        onPath.insert(step.source);

        const std::vector<int>& children = listOf(topo.nodeTree, step.source);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it >= 0 && *it < original && !onPath.count(*it))
                stack.push_back({*it, copy, step.depth + 1});
        }
    }
}

void ExtFileDataDuplicator::performNode(const int& source, const int& copy)
{
    updateNode(source, copy);
    bvxsg::SCSceneTopo& topo = *m_topology;
    appendList(topo.nodeMeshes, source, copy);
    appendList(topo.nodePolylines, source, copy);
    appendList(topo.nodeFaces, source, copy);
    appendList(topo.nodeEdges, source, copy);
    appendList(topo.nodeVertices, source, copy);
    appendList(topo.nodeCurves, source, copy);
    performPMI(source, copy);
    if (m_attributes)
        appendList(m_attributes->owners, source, copy);
}

void ExtFileDataDuplicator::performPMI(const int& source, const int& copy)
{
    if (!m_pmi)
        return;
    const std::vector<int> pmis = listOf(m_pmi->nodePmis, source);
    if (pmis.empty())
        return;
    m_pmi->nodePmis.addChild(copy, pmis);
    for (int k : pmis) {
        if (k >= 0)
            m_pmi->pmiNode.insert(k, copy, 0);
    }
}

void ExtFileDataDuplicator::updateNode(const int& source, const int& copy)
{
    bvxsg::SCSceneTopo& topo = *m_topology;
    topo.nodes.setValue(copy, topo.nodes.getValue(source));
    const int box = valueOr(topo.nodeBox, source);
    const int transform = valueOr(topo.nodeTransform, source);
    const int material = valueOr(topo.nodeMaterial, source);
    topo.nodeBox.insert(copy, box, -1);
    topo.nodeTransform.insert(copy, transform, -1);
    topo.nodeMaterial.insert(copy, material, -1);
}

} // namespace bvxsgutils
