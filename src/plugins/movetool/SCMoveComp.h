// The move tool's table in the document (type id 17676): the move mode, the component carrying
// the triad, the components the next motion moves and those moved so far, the transforms as
// the model was displayed, the runtime rows of each node, and the triad handles as first made.
// Also the triad's render validator and whether the open model may be moved at all.
#pragma once

#include "MoveCommon.h"

#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/Schema.h"
#include "data/Transform.h"
#include "rendermodel/Functors.h"

#include <set>
#include <vector>

namespace bvxmc {

class SCMoveComp : public bvxsg::Schema
{
public:
    static constexpr short TYPE = 17676;

    SCMoveComp();
    ~SCMoveComp() override;
    short type() const override { return TYPE; }
    // Empties every table and flag but the colour.
    void cleanup() override;

    bool active = false;
    bvxsg::Container<int, bvxsg::Transform> homeTransforms;
    bvxsg::Hierarchy meshRows;
    bvxsg::Hierarchy polylineRows;
    bvxsg::Hierarchy textRows;
    std::set<int> movingNodes;   // selected components without a selected ancestor
    std::set<int> movedNodes;    // every component a motion has moved
    Colour colour;
    bool externalParts = false;  // external component files were added to the model
    int current = -1;            // the component carrying the triad
    std::vector<std::vector<Matrix>> savedHandles;  // three arrow, three ring placements a triad
};

// Fills the document's move table from its scene: the transform copy and the node -> row maps.
void recordHomeState(const DocumentPtr& document);
// Moves are allowed in an assembly, or in a model to which external components were added.
bool isMoveAllowed(const DocumentPtr& document);

// Draw the triad only while the move mode is on, a visible component other than the root is
// selected and the triad is placed.
class MoveTriadValidator : public bvxgl::ITriadRenderValidator
{
public:
    explicit MoveTriadValidator(DocumentPtr document) : m_document(std::move(document)) {}
    bool isValid() const override;

private:
    DocumentPtr m_document;
};

} // namespace bvxmc
