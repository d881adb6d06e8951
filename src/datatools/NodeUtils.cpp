#include "datatools/NodeUtils.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "data/Hierarchy.h"
#include "data/StepWatch.h"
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

// The keys on the path from the start of a walk to the key being walked. Only keys inside the
// tree can have children, so only they are kept.
class CurrentPath
{
public:
    bool contains(int key) const
    {
        return key >= 0 && static_cast<std::size_t>(key) < m_on.size() && m_on[key];
    }
    void set(int key, bool on)
    {
        if (key < 0)
            return;
        if (static_cast<std::size_t>(key) >= m_on.size())
            m_on.resize(static_cast<std::size_t>(key) + 1, 0);
        m_on[key] = on ? 1 : 0;
    }

private:
    std::vector<char> m_on;
};

// Depth-first walk of the subtree of start with a stack on the heap, so that a deep tree cannot
// exhaust the thread's stack. enter(key, parentState, ownState) runs before the children of key
// and leave(key, ownState) after them, in the order of a recursive walk; a true answer from
// either ends the walk. A key that is already on the current path (the tree has a cycle) is
// skipped with a message instead of being walked again and again.
template <class State, class Enter, class Leave>
void walkTree(const bvxsg::Hierarchy& tree, int start, const State& initial, Enter enter,
              Leave leave)
{
    struct Frame
    {
        int key;
        std::vector<int> children;
        std::size_t next;
        State state;
    };
    std::vector<Frame> stack;
    CurrentPath path;
    // Enters key below a parent of that state; true when the walk ends.
    const auto push = [&](int key, const State& parent) {
        if (path.contains(key)) {
            std::fprintf(stderr,
                         "brimvex: node %d lies on its own path in the node tree (a cycle); the "
                         "walk skips it there\n",
                         key);
            return false;
        }
        Frame frame{key, {}, 0, parent};
        if (enter(key, parent, frame.state))
            return true;
        frame.children = childrenOf(tree, key);
        path.set(key, true);
        stack.push_back(std::move(frame));
        return false;
    };
    if (push(start, initial))
        return;
    while (!stack.empty()) {
        // A walk over a model of many parts is a long step of its own.
        bvxsg::checkStep();
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            const int child = top.children[top.next++];
            const State parent = top.state; // push may move the frames
            if (push(child, parent))
                return;
            continue;
        }
        const bool stop = leave(top.key, top.state);
        path.set(top.key, false);
        stack.pop_back();
        if (stop)
            return;
    }
}

struct NoState
{
};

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
    if (!visitor)
        return;
    Visitor& v = *visitor;
    walkTree(
        tree, start, NoState{}, [&](int key, const NoState&, NoState&) { return v.pre(key); },
        [&](int key, const NoState&) { return v.post(key); });
}

void NodeUtils::traverse(const bvxsg::Hierarchy& tree,
                         const bvxsg::Container<int, bvxsg::Transform>& transforms,
                         const bvxsg::Container<int, int>& nodeTransform, const int& start,
                         const bvxmath::Tuple<float, 16>& parent,
                         std::shared_ptr<Traverser> traverser)
{
    if (!traverser)
        return;
    Traverser& t = *traverser;
    const bool world = t.useWorldTransf();
    const bvxmath::Tuple<float, 16> identity = bvxmath::MatrixUtils::createIdentity();
    using Matrix = bvxmath::Tuple<float, 16>;
    walkTree(
        tree, start, parent,
        [&](int key, const Matrix& above, Matrix& own) {
            own = world ? above : identity;
            if (const Matrix* m = transformOf(transforms, nodeTransform, key))
                own = world ? bvxmath::MatrixUtils::multiply(above, *m) : *m;
            t.pre(key, own);
            return false;
        },
        [&](int key, const Matrix& own) {
            t.post(key, own);
            return false;
        });
}

} // namespace bvxsgutils
