#pragma once
// Search over one node's attributes (names or values), instances of a node, and the current node.
#include "datatools/datatools_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxsg {
class SCAttributes;
class SCSceneRT;
class SCSceneTopo;
}

namespace bvxsgutils {

class DATATOOLS_API AttributeUtils
{
public:
    // Appends the positions (within the node's attribute list, not counting attributes whose
    // flag is 8) of the node's attributes whose name contains text, compared with A-Z folded to
    // a-z. The result is not cleared. Always 1.
    static int SearchOnPropNames(const std::shared_ptr<bvxsg::SCAttributes>& attributes,
                                 const int& node, const std::wstring& text,
                                 std::vector<long>& result);
    // The same over the attributes' text values.
    static int SearchOnPropValues(const std::shared_ptr<bvxsg::SCAttributes>& attributes,
                                  const int& node, const std::wstring& text,
                                  std::vector<long>& result);
    // Appends the keys of the nodes related to node: for an instance every node whose id or
    // prototype id is the instance's prototype id (the node itself included), otherwise the
    // instances of the node. 1 when a key was appended, else 0.
    static int findInstanceNodes(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, int node,
                                 std::vector<int>& result);
    // The first selected node; 0 when none is selected, -1 without a table.
    static int getCurrentNode(const std::shared_ptr<bvxsg::SCSceneRT>& runtime);

    AttributeUtils& operator=(const AttributeUtils&) { return *this; }
};

} // namespace bvxsgutils
