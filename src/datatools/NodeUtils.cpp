#include "datatools/NodeUtils.h"

#include <vector>

#include "data/Hierarchy.h"
#include "data/Transform.h"
#include "datatools/Traverser.h"
#include "datatools/Visitor.h"
#include "math/MatrixUtils.h"

namespace bvxsgutils {

Visitor::~Visitor() = default;
bool Visitor::pre(const int&) { return false; }
bool Visitor::post(const int&) { return false; }

Traverser::~Traverser() = default;
void Traverser::pre(const int&, const bvxmath::Tuple<float, 16>&) {}
void Traverser::post(const int&, const bvxmath::Tuple<float, 16>&) {}

namespace {

// The child list of key, copied, so that a walker may change the tree while the walk runs.
std::vector<int> childrenOf(const bvxsg::Hierarchy& tree, int key)
{
    if (key < 0 || key >= tree.size())
        return {};
    return tree.getValue(key);
}

} // namespace

const bvxmath::Tuple<float, 16>*
NodeUtils::transformOf(const bvxsg::Container<int, bvxsg::Transform>& transforms,
                       const bvxsg::Container<int, int>& nodeTransform, int key)
{
    if (key < 0 || key >= nodeTransform.size())
        return nullptr;
    const int t = nodeTransform.getValue(key);
    if (t < 0 || t >= transforms.size())
        return nullptr;
    const bvxsg::Transform& tr = transforms.getValue(t);
    return tr.isSet ? &tr.matrix : nullptr;
}

void NodeUtils::visit(const bvxsg::Hierarchy& tree, const int& start,
                      std::shared_ptr<Visitor> visitor)
{
    if (visitor)
        visitRecursively(tree, start, *visitor);
}

bool NodeUtils::visitRecursively(const bvxsg::Hierarchy& tree, int key, Visitor& visitor)
{
    if (visitor.pre(key))
        return true;
    const std::vector<int> children = childrenOf(tree, key);
    for (int child : children)
        if (visitRecursively(tree, child, visitor))
            return true;
    return visitor.post(key);
}

void NodeUtils::traverse(const bvxsg::Hierarchy& tree,
                         const bvxsg::Container<int, bvxsg::Transform>& transforms,
                         const bvxsg::Container<int, int>& nodeTransform, const int& start,
                         const bvxmath::Tuple<float, 16>& parent,
                         std::shared_ptr<Traverser> traverser)
{
    if (traverser)
        traverseRecursively(tree, transforms, nodeTransform, start, parent, *traverser);
}

void NodeUtils::traverseRecursively(const bvxsg::Hierarchy& tree,
                                    const bvxsg::Container<int, bvxsg::Transform>& transforms,
                                    const bvxsg::Container<int, int>& nodeTransform, int key,
                                    const bvxmath::Tuple<float, 16>& parent,
                                    Traverser& traverser)
{
    const bool world = traverser.useWorldTransf();
    bvxmath::Tuple<float, 16> m = world ? parent : bvxmath::MatrixUtils::createIdentity();
    if (const bvxmath::Tuple<float, 16>* t = transformOf(transforms, nodeTransform, key))
        m = world ? bvxmath::MatrixUtils::multiply(parent, *t) : *t;
    traverser.pre(key, m);
    const std::vector<int> children = childrenOf(tree, key);
    for (int child : children)
        traverseRecursively(tree, transforms, nodeTransform, child, m, traverser);
    traverser.post(key, m);
}

} // namespace bvxsgutils
