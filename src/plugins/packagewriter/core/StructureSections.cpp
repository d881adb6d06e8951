/*
 * Writes the sections that describe nodes and how they relate to meshes, polylines, materials and
 * attributes. Each section has a Records function that puts the fields on a stream, and a wrapper
 * that names the file and runs that function through writeSection. Where data is kept by source
 * node, the Records function either writes it directly, when PackageNodes says that the numberings
 * coincide, or goes through the node map. The result of a wrapper is the Section that finish()
 * returns.
 */
#include "plugins/packagewriter/core/StructureSections.h"

#include "data/Node.h"
#include "data/RuntimeRecords.h"
#include "data/SCAttributes.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "plugins/packagewriter/core/ColumnAccess.h"
#include "plugins/packagewriter/core/GeometrySections.h"

#include <algorithm>
#include <cwchar>

namespace bvxpkg {

namespace {

// Sorting comes first because std::unique removes only neighbouring repeats: 7, 3, 7 becomes 3, 7,
// 7 and then 3, 7.
void sortUnique(std::vector<int>& keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// Appends without looking for repeats; the caller runs sortUnique once after the last list.
void appendList(std::vector<int>& out, const bvxsg::Hierarchy& h, int key)
{
    const std::vector<int>& l = listOf(h, key);
    out.insert(out.end(), l.begin(), l.end());
}

void appendList(std::vector<int>& out, const bvxsg::FlatHierarchy& h, int key)
{
    const bvxsg::ChildList l = bvxsg::listOf(h, key);
    out.insert(out.end(), l.begin(), l.end());
}

} // namespace

void writeNodeNameRecords(RecordStream& out, const bvxsg::Container<int, bvxsg::Node>& nodes)
{
    out.i32(nodes.size());
    // wcslen needs a terminated, non-null name. The count stored in front of the text is in UTF-8
    // bytes, so it can exceed the number of characters.
    for (const bvxsg::Node& n : nodes)
        out.text(n.name(), std::wcslen(n.name()));
}

void writeNodeVisibilityRecords(RecordStream& out, const std::vector<bool>& sourceVisible,
                                const PackageNodes& nodes)
{
    // With equal numberings the bits go out in their own order, and the count is the length of
    // sourceVisible.
    if (nodes.coincide) {
        out.i32(static_cast<std::int32_t>(sourceVisible.size()));
        for (bool b : sourceVisible)
            out.boolean(b);
        return;
    }
    // One flag per export node, its source node's bit (a node beyond the bits counts as shown).
    out.i32(static_cast<std::int32_t>(nodes.map.exportToSource.size()));
    // A negative source key counts as shown too. It is tested first, so the cast to size_t never
    // turns a negative key into a huge index.
    for (int s : nodes.map.exportToSource)
        out.boolean(s < 0 || static_cast<std::size_t>(s) >= sourceVisible.size() ||
                    sourceVisible[static_cast<std::size_t>(s)]);
}

void writeNodeMapRecords(RecordStream& out, const bvxsg::Hierarchy& nodeTree)
{
    writeListOfLists(out, nodeTree);
}

// Groups the rows by rowKeys5 in two passes over them. With 3 groups and the row keys 1, 0, 1,
// start becomes 0, 1, 3, 3 and order becomes 1, 0, 2: group 0 holds row 1, group 1 holds rows 0
// and 2, and group 2 is empty but still writes its count 0. Rows whose key lies outside the groups
// are dropped without a log line.
void writePairMapRecords(RecordStream& out, const bvxsg::PrimitiveRowsRT& rows, int groups)
{
    const int n = rows.rows.size();
    // Rows by group in ascending row order (a counting sort), instead of one pass per group.
    std::vector<int> start(static_cast<std::size_t>(groups > 0 ? groups : 0) + 1, 0);
    for (int r = 0; r < n; ++r) {
        const int a = entryOr(rows.rowKeys5, r, -1);
        // Counts one slot further on, so that the running sum below leaves in start[a] the number
        // of rows in the groups before a.
        if (a >= 0 && a < groups)
            ++start[static_cast<std::size_t>(a) + 1];
    }
    for (std::size_t a = 1; a < start.size(); ++a)
        start[a] += start[a - 1];
    std::vector<int> order(static_cast<std::size_t>(start.back()));
    // A separate cursor per group: start must stay unchanged, as it gives the bounds of each group
    // when writing.
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int r = 0; r < n; ++r) {
        // This test must match the one in the counting pass; a row accepted only here would have
        // no room in order.
        const int a = entryOr(rows.rowKeys5, r, -1);
        if (a >= 0 && a < groups)
            order[static_cast<std::size_t>(fill[static_cast<std::size_t>(a)]++)] = r;
    }
    out.i32(groups > 0 ? groups : 0);
    std::vector<int> pairs;
    for (int a = 0; a < groups; ++a) {
        const int from = start[static_cast<std::size_t>(a)], to = start[static_cast<std::size_t>(a) + 1];
        // The count is in rows, not ints: a group of 2 rows writes 2 and then 4 ints.
        out.i32(to - from);
        pairs.clear();
        for (int i = from; i < to; ++i) {
            const int r = order[static_cast<std::size_t>(i)];
            pairs.push_back(rows.rows.getValue(r).second);
            // A row without a node keeps its pair, with -1 as the node, so the count above stays
            // true.
            pairs.push_back(entryOr(rows.rowKeys1, r, -1));
        }
        out.bytes(pairs.data(), pairs.size() * sizeof(int));
    }
}

// Collects for each export node the polylines of its PMI, edges and curves. The topology is read
// by the export key i itself; only the PMI lookup needs the source key. A null pmi just leaves
// that part out.
void writeNodePolylineMapRecords(RecordStream& out, const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi* pmi,
                                 const PackageNodes& nodes)
{
    const int n = topo.nodes.size();
    out.i32(n);
    std::vector<int> keys;
    for (int i = 0; i < n; ++i) {
        keys.clear();
        if (pmi) {
            // The PMI lists are kept by source node key.
            for (int p : listOf(pmi->nodePmis, nodes.map.sourceKey(i)))
                appendList(keys, pmi->pmiPolylines, p);
        }
        for (int e : listOf(topo.nodeEdges, i))
            appendList(keys, topo.edgePolylines, e);
        for (int c : listOf(topo.nodeCurves, i))
            appendList(keys, topo.curvePolylines, c);
        // The node's own polylines are a fallback, used only when PMI, edges and curves gave none.
        if (keys.empty())
            appendList(keys, topo.nodePolylines, i);
        // The same polyline can be reached by several ways, for example through two edges, but is
        // listed once, in ascending key order.
        sortUnique(keys);
        out.ints(keys);
    }
}

void writeGeomPartMapRecords(RecordStream& out, const bvxsg::SCSceneRT& runtime)
{
    // The runtime lists the nodes of model meshes; the nodes that place PMI meshes are taken
    // from the PMI rows, in row order.
    bvxsg::Hierarchy placed = runtime.meshRows;
    const bvxsg::MeshRT& rows = runtime.mesh;
    for (int r = 0; r < rows.rows.size(); ++r) {
        const int node = entryOr(rows.rowKeys1, r, -1);
        // A row with -1 in rowKeys2 is passed over, because meshRows already lists the nodes of
        // model meshes; a row without a node has nothing to add.
        if (entryOr(rows.rowKeys2, r, -1) != -1 && node != -1)
            placed.addChild(rows.rows.getValue(r).second, node);
    }
    writeListOfLists(out, placed);
}

// A source node exported twice has its attribute list written twice: exportToSource 0, 2, 2 gives
// three lists, those of nodes 0, 2 and 2.
void writeNodeAttributeRecords(RecordStream& out, const bvxsg::SCAttributes& attributes,
                               const PackageNodes& nodes)
{
    if (nodes.coincide) {
        writeListOfLists(out, attributes.owners);
        return;
    }
    out.i32(static_cast<std::int32_t>(nodes.map.exportToSource.size()));
    for (int s : nodes.map.exportToSource)
        out.ints(listOf(attributes.owners, s));
}

Section writeNodeNames(const std::wstring& folder, const bvxsg::Container<int, bvxsg::Node>& nodes)
{
    return writeSection(folder, L"nodenames", [&](RecordStream& out) { writeNodeNameRecords(out, nodes); });
}

Section writeNodeVisibility(const std::wstring& folder, const std::vector<bool>& sourceVisible,
                            const PackageNodes& nodes)
{
    return writeSection(folder, L"nodevisibility",
                        [&](RecordStream& out) { writeNodeVisibilityRecords(out, sourceVisible, nodes); });
}

Section writeNodeMap(const std::wstring& folder, const bvxsg::Hierarchy& nodeTree)
{
    return writeSection(folder, L"nodemap", [&](RecordStream& out) { writeNodeMapRecords(out, nodeTree); });
}

// The number of groups is the size of the runtime's material column, so a material that no row
// uses still gets an entry, with count 0.
Section writeMatPartGeomPairMap(const std::wstring& folder, const bvxsg::SCSceneRT& runtime)
{
    return writeSection(folder, L"matpartgeompairmap", [&](RecordStream& out) {
        writePairMapRecords(out, runtime.mesh, runtime.appearance.materials.size());
    });
}

// The caller supplies the number of groups here. Rows with a material key at or above
// plMaterialCount are left out, so it must cover every polyline material in use.
Section writeMatPartPlPairMap(const std::wstring& folder, const bvxsg::SCSceneRT& runtime,
                              int plMaterialCount)
{
    return writeSection(folder, L"matpartplpairmap", [&](RecordStream& out) {
        writePairMapRecords(out, runtime.polyline, plMaterialCount);
    });
}

Section writeNodePolylineMap(const std::wstring& folder, const bvxsg::SCSceneTopo& topo,
                             const bvxsg::SCPmi* pmi, const PackageNodes& nodes)
{
    return writeSection(folder, L"nodepolylinemap",
                        [&](RecordStream& out) { writeNodePolylineMapRecords(out, topo, pmi, nodes); });
}

Section writeGeomPartMap(const std::wstring& folder, const bvxsg::SCSceneRT& runtime)
{
    return writeSection(folder, L"geompartmap",
                        [&](RecordStream& out) { writeGeomPartMapRecords(out, runtime); });
}

// PackageNodes refers to the node map without owning it, so the map must live until this call
// returns.
Section writeNodeAttributes(const std::wstring& folder, const bvxsg::SCAttributes& attributes,
                            const PackageNodes& nodes)
{
    return writeSection(folder, L"nodeattributes",
                        [&](RecordStream& out) { writeNodeAttributeRecords(out, attributes, nodes); });
}

} // namespace bvxpkg
