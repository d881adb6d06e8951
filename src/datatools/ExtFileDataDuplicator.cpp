#include "datatools/ExtFileDataDuplicator.h"

#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "datatools/KeyLookup.h"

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
    bool copied = false;
    for (std::size_t i = 1; i < users.size(); ++i) {
        if (users[i] < 0)
            continue;
        perform(source, users[i]);
        copied = true;
    }
    return copied;
}

void ExtFileDataDuplicator::perform(const int& source, const int& parent)
{
    // Only nodes that existed before this copy began are copied: a user node that lies inside the
    // source subtree (a file that refers to itself) would otherwise receive copies of its own
    // copies without end. A child already on the path from the source (a cycle in the tree) is
    // not entered again. The walk keeps its own stack, so deep trees cannot overflow the
    // thread's.
    bvxsg::SCSceneTopo& topo = *m_topology;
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
        const int copy = topo.nodes.insert(bvxsg::Node());
        topo.nodeTree.addChild(step.parent, copy);
        performNode(step.source, copy);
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
