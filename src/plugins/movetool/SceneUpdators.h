// Applying a motion to the components the next motion moves: the motion acts about the triad
// position, the components' stored transforms are rewritten, the runtime rows of the moved
// subtrees get their new world matrices, the boxes of their ancestors are recomputed and the
// camera's scene sphere is widened when the model has grown.
#pragma once

#include "MoveCommon.h"

#include "data/BBox.h"
#include "data/Container.h"
#include "data/Hierarchy.h"
#include "datatools/Traverser.h"
#include "rendermodel/Functors.h"

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace bvxsg {
class SCSceneRT;
class SCSceneTopo;
}

namespace bvxmc {

class SCMoveComp;

class ISceneUpdator : public bvxgl::IUpdateFunctor
{
public:
    explicit ISceneUpdator(DocumentPtr document);
    ~ISceneUpdator() override;

    // Moves the components of the move table's moving set by M about the triad position.
    void applyMove(const Matrix& M);

protected:
    DocumentPtr m_document;
    // A triad drag keeps what does not change while it runs (the moving components' parent
    // matrices and ancestors); a typed move takes them afresh.
    bool m_keepPlacement = false;

private:
    // What the boxes above the moving nodes are made of during one drag: the contributions of
    // the children that do not change while it runs. Taken after its first step, whose box
    // update runs over the whole tree.
    struct BoxPlan
    {
        bool ready = false;
        bool usable = false;                     // every node met has a box slot and one parent
        std::vector<int> ancestors;              // deepest first
        std::map<int, bvxsg::BBox> fixed;        // other child of an ancestor -> its contribution
        std::map<int, bvxsg::BBox> movingInner;  // moving node -> its boxes in its own coordinates
    };
    struct Placement
    {
        std::set<int> moving;              // the set the placement was taken for
        std::map<int, Matrix> parentWorld;  // moving node -> its parent's world matrix
        std::set<int> ancestors;           // the nodes above the moving ones
        std::map<int, int> depth;          // ancestor -> its depth below the root
        BoxPlan boxes;
    };
    void takePlacement(const DocumentPtr& document, const SCMoveComp& move, int root);
    void planBoxes(const DocumentPtr& document);
    // The boxes above the moving nodes from the plan: the same boxes as the update over the
    // whole tree gives, along the ancestor paths only.
    void refreshAncestorBoxes(const DocumentPtr& document);

    Placement m_placement;
    bool m_placed = false;
};

// The update functor of a triad drag: made at each drag start.
class SceneGAUpdator : public ISceneUpdator
{
public:
    explicit SceneGAUpdator(DocumentPtr document);
    // Applies M; the triad follows when the drag step said so. Always true.
    bool update(const Matrix& M) override;
};

// The updater of the pane's dialogs.
class SceneUIUpdator : public ISceneUpdator
{
public:
    SceneUIUpdator(DocumentPtr document, bool moveTriad);
    // Applies M while a placed triad is on a component in move mode; the triad follows when
    // moveTriad. Always true.
    bool update(const Matrix& M) override;

private:
    bool m_moveTriad;
};

// Writes the world matrix of every node inside a moving subtree into its runtime rows and, when
// the walk leaves its start, empties the stored boxes of the nodes above the moving ones, so
// that the box update that follows recomputes them.
class RuntimeTransformBBoxUpdater : public bvxsgutils::Traverser
{
public:
    RuntimeTransformBBoxUpdater(const std::set<int>* moving, std::shared_ptr<bvxsg::SCSceneRT> runtime,
                                std::shared_ptr<SCMoveComp> moveComp, std::shared_ptr<bvxsg::SCSceneTopo> topology,
                                bvxsg::Container<int, bvxsg::BBox>* boxes);
    void pre(const int& key, const Matrix& matrix) override;
    void post(const int& key, const Matrix& matrix) override;
    bool useWorldTransf() override { return true; }

private:
    const std::set<int>* m_moving;
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    std::shared_ptr<SCMoveComp> m_moveComp;
    std::shared_ptr<bvxsg::SCSceneTopo> m_topology;
    bvxsg::Container<int, bvxsg::BBox>* m_boxes;
    bool m_inside = false;
    std::deque<std::pair<int, bool>> m_stack;
    std::set<int> m_ancestors;
};

// Puts the transforms recorded when the model was displayed back, with the rows of every moved
// subtree and the boxes above them; nothing when no component was moved.
void restoreHomeTransforms(const DocumentPtr& document);

} // namespace bvxmc
