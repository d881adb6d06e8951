#include "datatools/RuntimePopulator.h"

#include <cmath>
#include <cstdint>

#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/KeyLookup.h"
#include "math/MatrixUtils.h"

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
