// Small assembly trees for the bill-of-materials tests, written as tables of the topology.
#pragma once

#include "bommodel/SCBom.h"
#include "data/SCSceneTopo.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bomtest {

struct TreeSpec
{
    std::vector<std::wstring> names;                        // node key -> name
    std::vector<std::pair<int, std::vector<int>>> children; // parent -> children, stored order
    std::vector<std::vector<int>> groups;                   // instance groups (all to all)
    std::vector<std::pair<int, std::wstring>> parts{};      // node -> name of the part it places
};

inline std::shared_ptr<bvxsg::SCSceneTopo> makeTopology(const TreeSpec& spec)
{
    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    for (const std::wstring& name : spec.names) {
        bvxsg::Node node;
        node.setName(name.c_str());
        topo->nodes.insert(node);
    }
    for (const auto& row : spec.children)
        topo->nodeTree.addChild(row.first, row.second);
    for (const auto& group : spec.groups)
        for (int a : group)
            for (int b : group)
                if (a != b)
                    topo->nodePeers.addChild(a, b);
    for (const auto& part : spec.parts)
        topo->nodeParts[part.first] = part.second;
    return topo;
}

// Shared parts of several bodies, as the import gives them: a part node holds its body
// nodes, and each body joins the group of the same body in the other placements.
//   0 Assembly
//   +- 1 Bolt 1      places "Bolt M8", group {1, 4}
//   |  +- 2 Bolt M8  body, group {2, 5}
//   |  +- 3 Bolt M8  body, group {3, 6}
//   +- 4 Bolt 2      places "Bolt M8"
//   |  +- 5 Bolt M8
//   |  +- 6 Bolt M8
//   +- 7 Drive gear  places "Gear z24", group {7, 9}
//   +- 8 Frame
//   |  +- 9 Idler gear  places "Gear z24"
//   +- 10 Axis       a leaf that places no part
inline TreeSpec multiBodyParts()
{
    return TreeSpec{{L"Assembly", L"Bolt 1", L"Bolt M8", L"Bolt M8", L"Bolt 2", L"Bolt M8", L"Bolt M8",
                     L"Drive gear", L"Frame", L"Idler gear", L"Axis"},
                    {{0, {1, 4, 7, 8, 10}}, {1, {2, 3}}, {4, {5, 6}}, {8, {9}}},
                    {{1, 4}, {2, 5}, {3, 6}, {7, 9}},
                    {{1, L"Bolt M8"}, {4, L"Bolt M8"}, {7, L"Gear z24"}, {9, L"Gear z24"}}};
}

//   0 Root
//   +- 1 SubA        group {1, 4}
//   |  +- 2 Bolt     group {2, 6}
//   |  +- 3 Plate
//   +- 4 SubA
//   |  +- 5 Frame
//   |     +- 6 Bolt
//   +- 7 Bolt        another part of the same name
inline TreeSpec assembly()
{
    return TreeSpec{{L"Root", L"SubA", L"Bolt", L"Plate", L"SubA", L"Frame", L"Bolt", L"Bolt"},
                    {{0, {1, 4, 7}}, {1, {2, 3}}, {4, {5}}, {5, {6}}},
                    {{1, 4}, {2, 6}}};
}

// Checks the table's invariants: equal list lengths, no empty node list, every listed node's
// slot names its entry. Returns an empty text when they hold.
inline std::string brokenInvariant(const bvxsg::SCBom& bom)
{
    if (bom.entryNames.size() != bom.entryNodes.size())
        return "names and node lists differ in length";
    for (size_t e = 0; e < bom.entryNodes.size(); ++e) {
        if (bom.entryNodes[e].empty())
            return "entry " + std::to_string(e) + " has no node";
        for (int n : bom.entryNodes[e])
            if (bom.entryOf(n) != static_cast<int>(e))
                return "node " + std::to_string(n) + " does not point at entry " + std::to_string(e);
    }
    return {};
}

// "Name{n,n}" per entry, joined by spaces: one readable text to compare a whole table.
inline std::wstring describe(const bvxsg::SCBom& bom)
{
    std::wstring out;
    for (size_t e = 0; e < bom.entryNames.size(); ++e) {
        if (!out.empty())
            out += L' ';
        out += bom.entryNames[e] + L'{';
        for (size_t i = 0; i < bom.entryNodes[e].size(); ++i)
            out += (i ? L"," : L"") + std::to_wstring(bom.entryNodes[e][i]);
        out += L'}';
    }
    return out;
}

} // namespace bomtest
