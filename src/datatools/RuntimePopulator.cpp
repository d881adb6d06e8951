#include "datatools/RuntimePopulator.h"
#include "datatools/ColumnGrowth.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/KeyLookup.h"
#include "math/MatrixUtils.h"
#include "twinedge/Prefault.h"
#include "twinedge/Ranges.h"

namespace bvxsgutils {

namespace {

using keys::inside;
using keys::valueOr;

// Point rows of a scene table take their material from the inherited stack only: that table
// has no point-to-material column. Never written (no key is ever inside it).
bvxsg::Container<int, int>& emptyPointMaterials()
{
    static bvxsg::Container<int, int> column;
    return column;
}

typedef bvxsg::RuntimeRow Row;

// Sets the entry of row i of a per-row column, appending it where the column ends at i (every
// column of a row kind grows one row at a time, so that is the usual case).
template <typename T>
void put(bvxsg::Container<int, T>& column, int i, const T& value)
{
    if (column.size() == i)
        column.insert(value);
    else
        column.insert(i, value, T(0));
}

// What a list of polylines under one node is made of, one entry at a time: an entry is one
// polyline of a single list, or one edge with its polylines.
struct PolylineEntry {
    int edge;
    int inherited; // the material a polyline without its own takes, -1: none
    bvxsg::ChildList polylines;
};

// The polylines of one list, all under one edge key and inherited material.
struct OneList {
    bvxsg::ChildList list;
    int edge;
    int inherited;

    std::size_t size() const { return list.size(); }
    PolylineEntry at(std::size_t i) const
    {
        return PolylineEntry{edge, inherited, bvxsg::ChildList(list.begin() + i, 1)};
    }
};

// The edges of a node, each with its polylines and its own material over the inherited one.
struct NodeEdges {
    const std::vector<int>& edges;
    const bvxsg::Container<int, int>& edgeMaterial;
    const bvxsg::FlatHierarchy& edgePolylines;
    int inherited;

    std::size_t size() const { return edges.size(); }
    PolylineEntry at(std::size_t i) const
    {
        const int e = edges[i];
        const int own = valueOr(edgeMaterial, e);
        return PolylineEntry{e, own != -1 ? own : inherited, keys::listOf(edgePolylines, e)};
    }
};

} // namespace

std::size_t RuntimePopulator::AppearanceHash::operator()(const AppearanceKey& k) const
{
    std::uint64_t h = static_cast<std::uint32_t>(k.material);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(k.texture);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(k.third);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

RuntimePopulator::RuntimePopulator(const std::shared_ptr<bvxsg::SCScene>& scene,
                                   const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                   const std::shared_ptr<bvxsg::SCPmi>& pmi,
                                   std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : m_meshMaterials(scene->meshMaterials), m_meshMaterial(scene->meshMaterial),
      m_meshTexture(scene->meshTexture), m_polylineMaterials(scene->polylineMaterials),
      m_polylineMaterial(scene->polylineMaterial), m_pointMaterial(emptyPointMaterials()),
      m_textMaterial(scene->textMaterial), m_textFont(scene->textFont), m_topo(topo),
      m_pmi(pmi), m_runtime(std::move(runtime)),
      m_identity(bvxmath::MatrixUtils::createIdentity()), m_matrixEqual(0.001f),
      m_writeBack(true)
{
}

RuntimePopulator::RuntimePopulator(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                   const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                   const std::shared_ptr<bvxsg::SCPmi>& pmi,
                                   std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : m_meshMaterials(scene->meshMaterials), m_meshMaterial(scene->meshMaterial),
      m_meshTexture(scene->meshTexture), m_polylineMaterials(scene->polylineMaterials),
      m_polylineMaterial(scene->polylineMaterial), m_pointMaterial(scene->pointMaterial),
      m_textMaterial(scene->textMaterial), m_textFont(scene->textFont), m_topo(topo),
      m_pmi(pmi), m_runtime(std::move(runtime)),
      m_identity(bvxmath::MatrixUtils::createIdentity()), m_matrixEqual(0.001f),
      m_writeBack(false)
{
}

RuntimePopulator::RuntimePopulator(const RuntimePopulator& other) = default;

RuntimePopulator::~RuntimePopulator() = default;

bool RuntimePopulator::useWorldTransf()
{
    return true;
}

bool RuntimePopulator::isTransformed(const bvxmath::Tuple<float, 16>& matrix) const
{
    return !m_matrixEqual(matrix, m_identity);
}

int RuntimePopulator::getEntityAttribute(const int& key, bvxsg::Container<int, int>& column,
                                         std::vector<int>& stack, bool writeBack)
{
    const int value = valueOr(column, key);
    if (value != -1)
        return value;
    const int inherited = top(stack);
    if (writeBack && inside(column, key))
        column.setValue(key, inherited);
    return inherited;
}

int RuntimePopulator::appearanceOf(int material, int texture, int third)
{
    bvxsg::AppearanceRT& a = m_runtime->appearance;
    const int count = a.transparent.size();
    if (count < m_indexedAppearances) {
        m_appearanceIndex.clear();
        m_indexedAppearances = 0;
    }
    // emplace keeps the first key of a triple, as the linear search of findAppearance does.
    for (; m_indexedAppearances < count; ++m_indexedAppearances)
        m_appearanceIndex.emplace(AppearanceKey{a.materials.getValue(m_indexedAppearances),
                                                a.textures.getValue(m_indexedAppearances),
                                                a.thirdKeys.getValue(m_indexedAppearances)},
                                  m_indexedAppearances);
    const auto found = m_appearanceIndex.find(AppearanceKey{material, texture, third});
    if (found != m_appearanceIndex.end())
        return found->second;

    const int key = count;
    a.materials.insert(material);
    a.textures.insert(texture);
    a.thirdKeys.insert(third);
    int transparent = 0;
    if (material >= 0 && material < m_meshMaterials.size()) {
        const float alpha = m_meshMaterials.getValue(material).diffuse[3];
        if (std::fabs(1.0f - alpha) >= 0.001f) {
            transparent = 1;
            m_runtime->transparentAppearances.insert(key);
        } else {
            m_runtime->opaqueAppearances.insert(key);
        }
    }
    a.transparent.insert(transparent);
    m_appearanceIndex.emplace(AppearanceKey{material, texture, third}, key);
    m_indexedAppearances = key + 1;
    return key;
}

void RuntimePopulator::populateMeshRuntime(const int& node, const int& face, const int& pmi,
                                           const int& surface, const std::vector<int>& meshes,
                                           const bool& transformed,
                                           const bvxmath::Tuple<float, 16>& matrix)
{
    const int t1 = top(m_meshMaterialStack);
    const int t2 = top(m_textureStack);
    const int t3 = top(m_thirdStack);
    bvxsg::MeshRT& rt = m_runtime->mesh;
    for (int m : meshes) {
        const int own = valueOr(m_meshMaterial, m);
        const int ownTex = valueOr(m_meshTexture, m);
        if (own == -1 && t1 == -1 && ownTex == -1 && t2 == -1 && t3 == -1)
            continue;
        const int material = getEntityAttribute(m, m_meshMaterial, m_meshMaterialStack,
                                                m_writeBack);
        const int texture = getEntityAttribute(m, m_meshTexture, m_textureStack, m_writeBack);
        const int a = appearanceOf(material, texture, -1);

        const int i = rt.rows.insert(Row(matrix, m));
        rt.drawOrder.insert(i);
        put(rt.rowKeys1, i, node);
        put(rt.rowKeys3, i, face);
        put(rt.rowKeys4, i, surface);
        put(rt.rowKeys2, i, pmi);
        if (node != -1 && pmi == -1) {
            rt.nodeRows.addChild(node, i);
            m_runtime->meshRows.addChild(m, m_nodePath.empty() ? node : m_nodePath.back());
        }
        put(rt.rowKeys5, i, a);
        put(rt.rowFlags, i, static_cast<unsigned char>(transformed ? 1 : 0));
    }
}

void RuntimePopulator::populatePolylineRuntime(const int& node, const int& edge,
                                               const int& pmi, const int& curve,
                                               const std::vector<int>& polylines,
                                               const bool& transformed,
                                               const bvxmath::Tuple<float, 16>& matrix)
{
    populatePolylineRuntime(node, edge, pmi, curve, bvxsg::ChildList(polylines), transformed, matrix);
}

void RuntimePopulator::populatePolylineRuntime(const int& node, const int& edge,
                                               const int& pmi, const int& curve,
                                               bvxsg::ChildList polylines,
                                               const bool& transformed,
                                               const bvxmath::Tuple<float, 16>& matrix)
{
    const int inherited = top(m_polylineMaterialStack);
    if (polylines.size() >= m_bulkFrom &&
        populatePolylinesInBulk(node, pmi, curve, OneList{polylines, edge, inherited}, transformed, matrix))
        return;
    bvxsg::PolylineRT& rt = m_runtime->polyline;
    for (int l : polylines) {
        const int own = valueOr(m_polylineMaterial, l);
        if (own == -1 && inherited == -1)
            continue;
        const int material =
            getEntityAttribute(l, m_polylineMaterial, m_polylineMaterialStack, true);

        const int i = rt.rows.insert(Row(matrix, l));
        rt.drawOrder.insert(i);
        put(rt.rowKeys1, i, node);
        put(rt.rowKeys2, i, pmi);
        put(rt.rowKeys4, i, curve);
        put(rt.rowKeys3, i, edge);
        if (node >= 0)
            rt.nodeRows.addChild(node, i);
        put(rt.rowKeys5, i, material);
        put(rt.rowFlags, i, static_cast<unsigned char>(transformed ? 1 : 0));
    }
}

void RuntimePopulator::populateEdgePolylineRuntime(const int& node, const std::vector<int>& edges,
                                                   const bool& transformed,
                                                   const bvxmath::Tuple<float, 16>& matrix)
{
    const bvxsg::SCSceneTopo& topo = *m_topo;
    if (edges.size() >= m_bulkFrom &&
        populatePolylinesInBulk(
            node, -1, -1,
            NodeEdges{edges, topo.edgeMaterial, topo.edgePolylines, top(m_polylineMaterialStack)},
            transformed, matrix))
        return;
    for (int e : edges) {
        push(m_polylineMaterialStack, valueOr(topo.edgeMaterial, e));
        populatePolylineRuntime(node, e, -1, -1, keys::listOf(topo.edgePolylines, e), transformed, matrix);
        pop(m_polylineMaterialStack);
    }
}

template <class Source>
bool RuntimePopulator::populatePolylinesInBulk(int node, int pmi, int curve, const Source& source,
                                               bool transformed, const bvxmath::Tuple<float, 16>& matrix)
{
    // First pass, reading only: the rows each range of entries makes, and whether the polylines
    // ascend (so that no two rows write back the material of one polyline).
    struct Range {
        std::size_t rows = 0;
        long long first = LLONG_MAX; // the range's first and last polyline
        long long last = LLONG_MIN;
        bool ascending = true;
    };
    const std::size_t entries = source.size();
    const std::size_t grain = m_bulkGrain;
    std::vector<Range> ranges((entries + grain - 1) / grain);
    const bvxsg::Container<int, int>& own = m_polylineMaterial;
    const auto entriesOf = [&](std::size_t r, const auto& job) {
        for (std::size_t i = r * grain; i < std::min(entries, (r + 1) * grain); ++i) {
            const PolylineEntry entry = source.at(i);
            for (int l : entry.polylines)
                job(entry, l);
        }
    };
    bvxheutils::forRanges(ranges.size(), 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            Range& range = ranges[r];
            entriesOf(r, [&](const PolylineEntry& entry, int l) {
                if (l <= range.last)
                    range.ascending = false;
                if (range.first == LLONG_MAX)
                    range.first = l;
                range.last = l;
                if (entry.inherited != -1 || valueOr(own, l) != -1)
                    ++range.rows;
            });
        }
    });
    long long previous = LLONG_MIN;
    std::size_t total = 0;
    std::vector<std::size_t> offsets(ranges.size());
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const Range& range = ranges[r];
        if (!range.ascending || (range.first != LLONG_MAX && range.first <= previous))
            return false;
        if (range.first != LLONG_MAX)
            previous = range.last;
        offsets[r] = total;
        total += range.rows;
    }
    if (total == 0)
        return true;

    // Every column grown once to its final size (as the row-at-a-time appends leave it: a
    // column longer than the rows keeps its tail), then filled a range at a time.
    bvxsg::PolylineRT& rt = m_runtime->polyline;
    const int first = rt.rows.size();
    if (static_cast<long long>(first) + static_cast<long long>(total) > INT_MAX ||
        static_cast<long long>(rt.drawOrder.size()) + static_cast<long long>(total) > INT_MAX)
        throw std::length_error("vector<T> too long");
    const int last = first + static_cast<int>(total) - 1;
    const bvxsg::RowMatrix shared(matrix); // the calling thread's matrix, as rows made here take
    const int firstOrder = rt.drawOrder.size();
    std::vector<int>* nodeRows = nullptr;
    std::size_t firstNodeRow = 0;
    if (node >= 0) {
        rt.nodeRows.resizeToFitKey(node, std::vector<int>());
        nodeRows = &*(rt.nodeRows.begin() + node);
        firstNodeRow = nodeRows->size();
    }
    // The columns grow side by side: each growth writes its new entries on one thread.
    const auto grow = [&](std::size_t column) {
        const unsigned char none = 0;
        switch (column) {
        case 0: growColumn(rt.rows, last, Row()); break;
        case 1: growColumn(rt.rowKeys1, last, 0); break;
        case 2: growColumn(rt.rowKeys2, last, 0); break;
        case 3: growColumn(rt.rowKeys3, last, 0); break;
        case 4: growColumn(rt.rowKeys4, last, 0); break;
        case 5: growColumn(rt.rowKeys5, last, 0); break;
        case 6: growColumn(rt.rowFlags, last, none); break;
        case 7: growColumn(rt.drawOrder, firstOrder + static_cast<int>(total) - 1, 0); break;
        default:
            if (nodeRows)
                bvxheutils::resizePrefaulted(*nodeRows, firstNodeRow + total);
        }
    };
    bvxheutils::forRanges(9, total * sizeof(Row) >= bvxheutils::kPrefaultFrom ? 1 : 9,
                          [&](std::size_t from, std::size_t to) {
                              for (std::size_t column = from; column < to; ++column)
                                  grow(column);
                          });
    int* nodeList = nodeRows ? nodeRows->data() + firstNodeRow : nullptr;

    Row* rows = &*rt.rows.begin() + first;
    int* keys1 = &*rt.rowKeys1.begin() + first;
    int* keys2 = &*rt.rowKeys2.begin() + first;
    int* keys3 = &*rt.rowKeys3.begin() + first;
    int* keys4 = &*rt.rowKeys4.begin() + first;
    int* keys5 = &*rt.rowKeys5.begin() + first;
    unsigned char* flags = &*rt.rowFlags.begin() + first;
    int* order = &*rt.drawOrder.begin() + firstOrder;
    bvxsg::Container<int, int>& materials = m_polylineMaterial;
    const unsigned char flag = static_cast<unsigned char>(transformed ? 1 : 0);
    bvxheutils::forRanges(ranges.size(), 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            std::size_t i = offsets[r];
            bvxsg::RowMatrix::assignRows(rows + i, rows + i + ranges[r].rows, shared);
            entriesOf(r, [&](const PolylineEntry& entry, int l) {
                const int mine = valueOr(materials, l);
                if (mine == -1 && entry.inherited == -1)
                    return;
                int material = mine;
                if (mine == -1) {
                    material = entry.inherited;
                    if (inside(materials, l))
                        materials.setValue(l, material);
                }
                rows[i].second = l;
                keys1[i] = node;
                keys2[i] = pmi;
                keys3[i] = entry.edge;
                keys4[i] = curve;
                keys5[i] = material;
                flags[i] = flag;
                const int row = first + static_cast<int>(i);
                order[i] = row;
                if (nodeList)
                    nodeList[i] = row;
                ++i;
            });
        }
    });
    return true;
}

void RuntimePopulator::populateTextRuntime(const int& node, const int& pmi,
                                           const std::vector<int>& texts,
                                           const bool& transformed,
                                           const bvxmath::Tuple<float, 16>& matrix)
{
    const int inherited = top(m_textMaterialStack);
    bvxsg::TextRT& rt = m_runtime->text;
    for (int t : texts) {
        const int own = valueOr(m_textMaterial, t);
        if (own == -1 && inherited == -1)
            continue;
        const int material =
            getEntityAttribute(t, m_textMaterial, m_textMaterialStack, m_writeBack);
        const int font = valueOr(m_textFont, t);

        const int i = rt.rows.insert(Row(matrix, t));
        rt.drawOrder.insert(i);
        put(rt.rowKeys1, i, node);
        put(rt.rowKeys2, i, pmi);
        put(rt.rowKeys3, i, font);
        if (node >= 0)
            rt.nodeRows.addChild(node, i);
        put(rt.rowKeys4, i, material);
        put(rt.rowFlags, i, static_cast<unsigned char>(transformed ? 1 : 0));
    }
}

void RuntimePopulator::populateVertexRuntime(const int& node, const int& second,
                                             const std::vector<int>& points,
                                             const bool& transformed,
                                             const bvxmath::Tuple<float, 16>& matrix)
{
    const int inherited = top(m_pointMaterialStack);
    bvxsg::VertexRT& rt = m_runtime->vertex;
    std::vector<bool>& visible = m_runtime->visibility.vertexVisible;
    for (int v : points) {
        const int own = valueOr(m_pointMaterial, v);
        if (own == -1 && inherited == -1)
            continue;
        const int material = own != -1 ? own : inherited;

        const int i = rt.rows.insert(Row(matrix, v));
        rt.drawOrder.insert(i);
        put(rt.rowKeys1, i, node);
        if (node >= 0)
            rt.nodeRows.addChild(node, i);
        put(rt.rowKeys4, i, material);
        put(rt.rowKeys2, i, v);
        put(rt.rowKeys3, i, second);
        if (inside(visible, v))
            visible[v] = true;
        put(rt.rowFlags, i, static_cast<unsigned char>(transformed ? 1 : 0));
    }
}

} // namespace bvxsgutils
