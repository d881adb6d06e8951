#pragma once
// Walks over trees of keys (the node tree of a document, PMI trees, any Hierarchy).
#include <memory>

#include "datatools/datatools_export.h"
#include "math/Tuple.h"

namespace bvxsg {
template <typename K, typename T> class Container;
class Hierarchy;
class Transform;
}

namespace bvxsgutils {

class Visitor;
class Traverser;

class DATATOOLS_API NodeUtils
{
public:
    // The walks below keep their own stack (any depth is fine) and skip, with a message on
    // stderr, a key that is already on the path from start (a tree with a cycle).

    // Visits the subtree of start in pre-order (pre of a key, its children, post of the key)
    // until the visitor asks to stop.
    static void visit(const bvxsg::Hierarchy& tree, const int& start,
                      std::shared_ptr<Visitor> visitor);

    // Traverses the whole subtree of start; parent is the world matrix of start's parent.
    static void traverse(const bvxsg::Hierarchy& tree,
                         const bvxsg::Container<int, bvxsg::Transform>& transforms,
                         const bvxsg::Container<int, int>& nodeTransform, const int& start,
                         const bvxmath::Tuple<float, 16>& parent,
                         std::shared_ptr<Traverser> traverser);

    // The transform of key when it has one (inside nodeTransform, not -1, isSet), else null.
    static const bvxmath::Tuple<float, 16>*
    transformOf(const bvxsg::Container<int, bvxsg::Transform>& transforms,
                const bvxsg::Container<int, int>& nodeTransform, int key);
};

} // namespace bvxsgutils
