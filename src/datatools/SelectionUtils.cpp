#include "datatools/SelectionUtils.h"

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/NULLDeleter.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "datatools/ChildNodeFinder.h"
#include "datatools/KeyLookup.h"
#include "datatools/NodeUtils.h"

namespace bvxsgutils {

namespace {

using keys::inside;
using keys::listOf;
using keys::valueOr;

constexpr unsigned char kSeparated = 0x10;
typedef bvxsg::Container<int, int> Keys;
typedef std::vector<int> Rows;

// Lookups of rows by key over one key column, built on first use. firstRow answers the first
// row (in row order) that carries a key, rowsOf every row that does, ascending: the results
// of a linear search from row 0, without searching again for every key.
class KeyIndex
{
public:
    explicit KeyIndex(const Keys& column) : m_column(column) {}

    int firstRow(int key)
    {
        build();
        const auto it = m_rows.find(key);
        return it == m_rows.end() ? -1 : it->second.front();
    }

    const Rows& rowsOf(int key)
    {
        static const Rows none;
        build();
        const auto it = m_rows.find(key);
        return it == m_rows.end() ? none : it->second;
    }

private:
    void build()
    {
        if (m_built)
            return;
        m_built = true;
        const int n = m_column.size();
        for (int row = 0; row < n; ++row) {
            const int key = m_column.getValue(row);
            if (key >= 0)
                m_rows[key].push_back(row);
        }
    }

    const Keys& m_column;
    std::unordered_map<int, Rows> m_rows;
    bool m_built = false;
};

// Everything one separation reads and writes.
struct Context
{
    explicit Context(bvxsg::SCSceneRT& rt, const bvxsg::SCPmi* pmiTable)
        : rt(rt), sel(rt.selection), pmi(pmiTable), meshFace(rt.mesh.rowKeys3),
          meshSurface(rt.mesh.rowKeys4), meshPmi(rt.mesh.rowKeys2),
          polylineEdge(rt.polyline.rowKeys3), polylineCurve(rt.polyline.rowKeys4),
          polylinePmi(rt.polyline.rowKeys2), textPmi(rt.text.rowKeys2)
    {
    }

    const Rows& pmiFaces(int p) const
    {
        static const Rows none;
        return pmi ? listOf(pmi->pmiFaces, p) : none;
    }
    const Rows& pmiEdges(int p) const
    {
        static const Rows none;
        return pmi ? listOf(pmi->pmiEdges, p) : none;
    }
    const Rows& pmiLinks(int p) const
    {
        static const Rows none;
        return pmi ? listOf(pmi->pmiLinks, p) : none;
    }

    bvxsg::SCSceneRT& rt;
    bvxsg::SelectionRT& sel;
    const bvxsg::SCPmi* pmi;
    KeyIndex meshFace, meshSurface, meshPmi, polylineEdge, polylineCurve, polylinePmi, textPmi;
};

// The rows of index whose key is pmiKey, except the excepted row (when not -1).
template <typename Out>
void populateRelatedPMIPairs(KeyIndex& index, int pmiKey, int excepted, Out&& add)
{
    if (pmiKey < 0)
        return;
    for (int row : index.rowsOf(pmiKey))
        if (row != excepted)
            add(row);
}

// The rows of a linked PMI: its polyline rows (the excepted one left out) or, when it has
// none, its first mesh row; then its text rows (the excepted one left out).
template <typename ToPolylines, typename ToMeshes, typename ToTexts>
void addLinkedRows(Context& c, int linked, int exceptPolyline, int exceptText,
                   ToPolylines&& toPolylines, ToMeshes&& toMeshes, ToTexts&& toTexts)
{
    if (!c.polylinePmi.rowsOf(linked).empty()) {
        populateRelatedPMIPairs(c.polylinePmi, linked, exceptPolyline, toPolylines);
    } else {
        const int first = c.meshPmi.firstRow(linked);
        if (first >= 0)
            toMeshes(first);
    }
    populateRelatedPMIPairs(c.textPmi, linked, exceptText, toTexts);
}

// For every key of keyList: the first row of index with that key, into out.
void firstRowsOf(const Keys& keyList, KeyIndex& index, Rows& out)
{
    for (auto it = keyList.begin(); it != keyList.end(); ++it) {
        const int row = *it >= 0 ? index.firstRow(*it) : -1;
        if (row >= 0)
            out.push_back(row);
    }
}

// The PMI form of the face and edge steps: every key of the PMI's list that some row carries
// goes into keysOut, and its first row into add.
template <typename Add>
void separateReferenced(const Rows& referenced, KeyIndex& index, Keys& keysOut, Add&& add)
{
    for (int key : referenced) {
        const int row = key >= 0 ? index.firstRow(key) : -1;
        if (row < 0)
            continue;
        keysOut.insert(key);
        add(row);
    }
}

void separateNodes(const bvxsg::Hierarchy& tree, bool withChildren, Context& c, Rows& meshes,
                   Rows& polylines)
{
    const bvxsg::MeshRT& mesh = c.rt.mesh;
    const bvxsg::PolylineRT& polyline = c.rt.polyline;
    for (auto it = c.sel.nodes.begin(); it != c.sel.nodes.end(); ++it) {
        const int node = *it;
        if (node < 0)
            continue;
        std::vector<int> collected;
        if (withChildren) {
            ChildNodeFinder finder(collected, node, true);
            NodeUtils::visit(tree, node, bvxsg::borrowed<Visitor>(finder));
        } else {
            collected.push_back(node);
        }
        for (int k : collected) {
            const Rows& meshRows = listOf(mesh.nodeRows, k);
            meshes.insert(meshes.end(), meshRows.begin(), meshRows.end());
            for (int row : listOf(polyline.nodeRows, k))
                if (valueOr(polyline.rowKeys3, row) >= 0)
                    polylines.push_back(row);
        }
    }
}

void separatePmis(Context& c, unsigned char mask, Rows& meshes, Rows& polylines, Rows& texts)
{
    Keys& selected = c.sel.pmis;
    auto toPolylines = [&](int row) { polylines.push_back(row); };
    auto toTexts = [&](int row) { texts.push_back(row); };
    auto toMeshes = [&](int row) { meshes.push_back(row); };

    const int initial = selected.size();
    for (int i = 0; i < initial; ++i) {
        const int p = selected.getValue(i);
        populateRelatedPMIPairs(c.polylinePmi, p, -1, toPolylines);
        populateRelatedPMIPairs(c.textPmi, p, -1, toTexts);
        if (mask & SelectionUtils::EDGES)
            separateReferenced(c.pmiEdges(p), c.polylineEdge, c.sel.edges, toPolylines);
    }

    // The walk reads the list's length at every step, so linked PMI appended on the way are
    // walked too. A linked PMI is appended only when it is not in the list yet: links made by
    // an importer may form cycles, and each PMI is still walked once.
    std::unordered_set<int> present(selected.begin(), selected.end());
    for (int i = 0; i < selected.size(); ++i) {
        const int p = selected.getValue(i);
        populateRelatedPMIPairs(c.meshPmi, p, -1, toMeshes);
        if (mask & SelectionUtils::FACES)
            separateReferenced(c.pmiFaces(p), c.meshFace, c.sel.faces, toMeshes);
        for (int linked : c.pmiLinks(p)) {
            if (linked < 0)
                continue;
            addLinkedRows(c, linked, -1, -1, toPolylines, toMeshes, toTexts);
            if (present.insert(linked).second)
                selected.insert(linked);
        }
    }
}

// Sets the separated bit of rows and the record's indicator when there is at least one.
template <typename Record, typename List>
void separateRows(Record& record, const List& rows)
{
    for (const int row : rows) {
        if (!inside(record.rowFlags, row))
            continue;
        record.rowFlags.setValue(row,
                                 static_cast<unsigned char>(record.rowFlags.getValue(row) | kSeparated));
        record.rtFlag = true;
    }
}

template <typename Record>
void mergeRows(Record& record)
{
    record.rtFlag = false;
    for (auto it = record.rowFlags.begin(); it != record.rowFlags.end(); ++it)
        *it = static_cast<unsigned char>(*it & ~kSeparated);
}

void appendAll(Keys& list, const Rows& rows)
{
    for (int row : rows)
        list.insert(row);
}

void assign(Keys& list, const Rows& rows)
{
    list.clear();
    appendAll(list, rows);
}

} // namespace

void SelectionUtils::merge(std::shared_ptr<bvxsg::SCSceneRT>& runtime)
{
    mergeRows(runtime->mesh);
    mergeRows(runtime->polyline);
    mergeRows(runtime->text);
}

void SelectionUtils::seperate(const bvxsg::Hierarchy& tree,
                              const std::shared_ptr<bvxsg::SCPmi>& pmi,
                              std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                              const unsigned char& mask, bool withChildren)
{
    merge(runtime);
    Context c(*runtime, pmi.get());
    Rows meshes, polylines, texts;
    if (mask & NODES)
        separateNodes(tree, withChildren, c, meshes, polylines);
    if (mask & PMIS)
        separatePmis(c, mask, meshes, polylines, texts);
    if (mask & FACES)
        firstRowsOf(c.sel.faces, c.meshFace, meshes);
    if (mask & EDGES)
        firstRowsOf(c.sel.edges, c.polylineEdge, polylines);
    if (mask & CURVES)
        firstRowsOf(c.sel.curves, c.polylineCurve, polylines);
    if (mask & SURFACES)
        firstRowsOf(c.sel.surfaces, c.meshSurface, meshes);

    appendAll(c.sel.meshRows, meshes);
    appendAll(c.sel.polylineRows, polylines);
    appendAll(c.sel.textRows, texts);
    // Only the rows found here are marked; rows selected before keep their bits cleared.
    separateRows(runtime->mesh, meshes);
    separateRows(runtime->polyline, polylines);
    separateRows(runtime->text, texts);
}

void SelectionUtils::seperate(const std::shared_ptr<bvxsg::SCPmi>& pmi,
                              std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                              const unsigned char& mask)
{
    bvxsg::SCSceneRT& rt = *runtime;
    Context c(rt, pmi.get());
    bvxsg::SelectionRT& sel = c.sel;
    std::set<int> meshSet;
    Rows polylines, texts, faces, surfaces, edges, curves;
    auto toSet = [&](int row) { meshSet.insert(row); };
    auto toPolylines = [&](int row) { polylines.push_back(row); };
    auto toTexts = [&](int row) { texts.push_back(row); };

    auto nodeRowsIntoSet = [&](int node) {
        for (int row : listOf(rt.mesh.nodeRows, node))
            meshSet.insert(row);
    };
    std::unordered_set<int> selectedNodes(sel.nodes.begin(), sel.nodes.end());
    // Faces and edges a PMI refers to, into the local vectors.
    auto referenced = [&](int m) {
        Keys found;
        if (mask & FACES) {
            separateReferenced(c.pmiFaces(m), c.meshFace, found, toSet);
            for (auto it = found.begin(); it != found.end(); ++it)
                faces.push_back(*it);
            found.clear();
        }
        if (mask & EDGES) {
            separateReferenced(c.pmiEdges(m), c.polylineEdge, found, toPolylines);
            for (auto it = found.begin(); it != found.end(); ++it)
                edges.push_back(*it);
        }
    };
    // The linked PMI of m (not followed further) and the related rows of m itself; the picked
    // row is left out of the pairs of its own kind.
    auto linkedAndRelated = [&](int m, int exceptPolyline, int exceptText) {
        for (int linked : c.pmiLinks(m)) {
            if (linked < 0)
                continue;
            addLinkedRows(c, linked, exceptPolyline, exceptText, toPolylines, toSet, toTexts);
            sel.pmis.insert(linked);
        }
        populateRelatedPMIPairs(c.polylinePmi, m, exceptPolyline, toPolylines);
        populateRelatedPMIPairs(c.textPmi, m, exceptText, toTexts);
        populateRelatedPMIPairs(c.meshPmi, m, -1, toSet);
    };

    const Rows pickedMeshes(sel.meshRows.begin(), sel.meshRows.end());
    for (int p : pickedMeshes) {
        if (!inside(rt.mesh.rows, p))
            continue;
        const int n = valueOr(rt.mesh.rowKeys1, p);
        const int m = valueOr(rt.mesh.rowKeys2, p);
        if (m < 0 && n >= 0) {
            if (mask & NODES) {
                if (selectedNodes.insert(n).second)
                    sel.nodes.insert(n);
                nodeRowsIntoSet(n);
            }
        } else if (m >= 0 && n < 0) {
            if (mask & PMIS) {
                sel.pmis.insert(m);
                meshSet.insert(p);
            }
        } else if (m >= 0 && n >= 0) {
            if (mask & PMIS) {
                sel.pmis.insert(m);
                meshSet.insert(p);
            } else if (mask & NODES) {
                sel.nodes.insert(n);
                selectedNodes.insert(n);
                nodeRowsIntoSet(n);
            }
        }
        const int face = valueOr(rt.mesh.rowKeys3, p);
        if ((mask & FACES) && face >= 0) {
            faces.push_back(face);
            meshSet.insert(p);
        }
        const int surface = valueOr(rt.mesh.rowKeys4, p);
        if ((mask & SURFACES) && surface >= 0) {
            surfaces.push_back(surface);
            meshSet.insert(p);
        }
        if (m >= 0) {
            populateRelatedPMIPairs(c.polylinePmi, m, -1, toPolylines);
            populateRelatedPMIPairs(c.textPmi, m, -1, toTexts);
            populateRelatedPMIPairs(c.meshPmi, m, p, toSet);
        }
    }

    const Rows pickedPolylines(sel.polylineRows.begin(), sel.polylineRows.end());
    for (int p : pickedPolylines) {
        if (p < 0 || p >= rt.polyline.rows.size())
            continue;
        const int m = valueOr(rt.polyline.rowKeys2, p);
        if ((mask & PMIS) && m >= 0) {
            sel.pmis.insert(m);
            polylines.push_back(p);
            referenced(m);
            linkedAndRelated(m, p, -1);
        }
        // Where edges are not chosen for themselves (a shaded view), a model's edge line
        // stands for its part, as its faces do: at a low zoom the lines are much of what a
        // part shows.
        const int n = valueOr(rt.polyline.rowKeys1, p);
        if ((mask & NODES) && !(mask & EDGES) && m < 0 && n >= 0) {
            if (selectedNodes.insert(n).second)
                sel.nodes.insert(n);
            nodeRowsIntoSet(n);
        }
        const int edge = valueOr(rt.polyline.rowKeys3, p);
        if ((mask & EDGES) && edge >= 0) {
            edges.push_back(edge);
            polylines.push_back(p);
        }
        const int curve = valueOr(rt.polyline.rowKeys4, p);
        if ((mask & CURVES) && curve >= 0) {
            curves.push_back(curve);
            polylines.push_back(p);
        }
    }

    const Rows pickedTexts(sel.textRows.begin(), sel.textRows.end());
    for (int p : pickedTexts) {
        if (p < 0 || p >= rt.text.rows.size())
            continue;
        const int m = valueOr(rt.text.rowKeys2, p);
        if ((mask & PMIS) && m >= 0) {
            sel.pmis.insert(m);
            texts.push_back(p);
            referenced(m);
            linkedAndRelated(m, -1, p);
        }
    }

    assign(sel.meshRows, Rows(meshSet.begin(), meshSet.end()));
    assign(sel.polylineRows, polylines);
    assign(sel.textRows, texts);
    appendAll(sel.faces, faces);
    appendAll(sel.surfaces, surfaces);
    appendAll(sel.edges, edges);
    appendAll(sel.curves, curves);

    separateRows(rt.mesh, sel.meshRows);
    separateRows(rt.polyline, sel.polylineRows);
    separateRows(rt.text, sel.textRows);
}

} // namespace bvxsgutils
