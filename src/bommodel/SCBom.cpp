/*
 * Holds the bill of materials as parallel lists, one name and one node list per entry, plus a
 * column leading from a node back to its entry, with -1 for none. Copying and clearing take no
 * lock of their own; snapshot and cleanup wrap them in one.
 */
#include "bommodel/SCBom.h"

#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"

namespace bvxsg {

const short SCBom::BOM = SID_BOM;

SCBom::SCBom(const std::shared_ptr<SCSceneTopo>& topology) : Schema(BOM)
{
    const int nodeCount = topology ? topology->nodes.size() : 0;
    nodeEntries.resizeToFitKey(nodeCount, -1);
}

SCBom::SCBom(const SCBom& other)
    : Schema(other), strategy(other.strategy), entryNames(other.entryNames),
      entryNodes(other.entryNodes), nodeEntries(other.nodeEntries),
      withAttributes(other.withAttributes), pdfOutput(other.pdfOutput)
{
}

// Fields are copied by hand here and in the copy constructor, so a new field has to be added to
// both.
SCBom& SCBom::operator=(const SCBom& other)
{
    if (this == &other)
        return *this;
    Schema::operator=(other);
    strategy = other.strategy;
    entryNames = other.entryNames;
    entryNodes = other.entryNodes;
    nodeEntries = other.nodeEntries;
    withAttributes = other.withAttributes;
    pdfOutput = other.pdfOutput;
    return *this;
}

SCBom::~SCBom() = default;

short SCBom::type() const
{
    return typeId();
}

void SCBom::cleanup()
{
    auto guard = lock();
    clearEntries();
}

void SCBom::clearEntries()
{
    entryNames.clear();
    entryNodes.clear();
    // Slots are reset, not removed, so the column keeps its size.
    for (int& slot : nodeEntries)
        slot = -1;
}

SCBom SCBom::snapshot() const
{
    auto guard = lock();
    // The copy is complete before guard is released.
    return SCBom(*this);
}

int SCBom::entryOf(int node) const
{
    if (node < 0 || node >= nodeEntries.size())
        return -1;
    return nodeEntries.getValue(node);
}

} // namespace bvxsg
