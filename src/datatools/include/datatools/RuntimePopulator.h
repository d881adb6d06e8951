#pragma once
// Base of the walkers that flatten an assembly into the rows of the runtime table: binds the
// columns of a scene or resource table, keeps the stacks of inherited material keys and
// appends mesh, polyline, text and point rows.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/FlatHierarchy.h"
#include "datatools/Traverser.h"
#include "math/TupleEqualTo.h"

namespace bvxsg {
template <typename K, typename T> class Container;
class MMaterial;
class PLMaterial;
class SCScene;
class SCSceneRes;
class SCSceneTopo;
class SCPmi;
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API RuntimePopulator : public Traverser
{
public:
    RuntimePopulator(const std::shared_ptr<bvxsg::SCScene>& scene,
                     const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                     const std::shared_ptr<bvxsg::SCPmi>& pmi,
                     std::shared_ptr<bvxsg::SCSceneRT> runtime);
    RuntimePopulator(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                     const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                     const std::shared_ptr<bvxsg::SCPmi>& pmi,
                     std::shared_ptr<bvxsg::SCSceneRT> runtime);
    RuntimePopulator(const RuntimePopulator& other);
    ~RuntimePopulator() override;

    bool useWorldTransf() override;

protected:
    void populateMeshRuntime(const int& node, const int& face, const int& pmi,
                             const int& surface, const std::vector<int>& meshes,
                             const bool& transformed, const bvxmath::Tuple<float, 16>& matrix);
    void populatePolylineRuntime(const int& node, const int& edge, const int& pmi,
                                 const int& curve, const std::vector<int>& polylines,
                                 const bool& transformed,
                                 const bvxmath::Tuple<float, 16>& matrix);
    void populatePolylineRuntime(const int& node, const int& edge, const int& pmi,
                                 const int& curve, bvxsg::ChildList polylines,
                                 const bool& transformed,
                                 const bvxmath::Tuple<float, 16>& matrix);
    // The rows of the polylines of a node's edges, edge after edge, under each edge's own
    // material or else the inherited one: the rows populatePolylineRuntime makes for each edge
    // in turn with the edge's material pushed.
    void populateEdgePolylineRuntime(const int& node, const std::vector<int>& edges, const bool& transformed,
                                     const bvxmath::Tuple<float, 16>& matrix);
    // Lists of at least `from` entries (polylines, or a node's edges) are given their rows on
    // several threads, `grain` entries a range; shorter lists a row at a time. The rows are
    // the same either way.
    void setBulkPolylines(std::size_t from, std::size_t grain)
    {
        m_bulkFrom = from;
        m_bulkGrain = grain > 0 ? grain : 1;
    }
    void populateTextRuntime(const int& node, const int& pmi, const std::vector<int>& texts,
                             const bool& transformed, const bvxmath::Tuple<float, 16>& matrix);
    void populateVertexRuntime(const int& node, const int& second,
                               const std::vector<int>& points, const bool& transformed,
                               const bvxmath::Tuple<float, 16>& matrix);
    int getEntityAttribute(const int& key, bvxsg::Container<int, int>& column,
                           std::vector<int>& stack, bool writeBack);

    // The top of a stack, -1 when it is empty.
    static int top(const std::vector<int>& stack) { return stack.empty() ? -1 : stack.back(); }
    // Pushes key, or the inherited top of the stack when key is -1.
    static void push(std::vector<int>& stack, int key)
    {
        stack.push_back(key != -1 ? key : top(stack));
    }
    static void pop(std::vector<int>& stack)
    {
        if (!stack.empty())
            stack.pop_back();
    }
    bool isTransformed(const bvxmath::Tuple<float, 16>& matrix) const;

    bvxsg::Container<int, bvxsg::MMaterial>& m_meshMaterials;
    bvxsg::Container<int, int>& m_meshMaterial;
    bvxsg::Container<int, int>& m_meshTexture;
    bvxsg::Container<int, bvxsg::PLMaterial>& m_polylineMaterials;
    bvxsg::Container<int, int>& m_polylineMaterial;
    bvxsg::Container<int, int>& m_pointMaterial;
    bvxsg::Container<int, int>& m_textMaterial;
    bvxsg::Container<int, int>& m_textFont;
    std::shared_ptr<bvxsg::SCSceneTopo> m_topo;
    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    std::vector<int> m_nodePath;
    std::vector<int> m_meshMaterialStack;
    std::vector<int> m_textureStack;
    std::vector<int> m_thirdStack;
    std::vector<int> m_polylineMaterialStack;
    std::vector<int> m_textMaterialStack;
    std::vector<int> m_pointMaterialStack;
    bvxmath::Tuple<float, 16> m_identity;
    bvxmath::TupleEqualTo<float, 16> m_matrixEqual;
    bool m_writeBack;

private:
    RuntimePopulator& operator=(const RuntimePopulator&) = delete;

    // The appearance of (material, texture, third): the first one with these keys, appended
    // when there is none. Looked up through an index of the appearance lists so that a large
    // assembly does not scan every appearance for every mesh occurrence.
    int appearanceOf(int material, int texture, int third);

    struct AppearanceKey
    {
        int material, texture, third;
        bool operator==(const AppearanceKey& o) const
        {
            return material == o.material && texture == o.texture && third == o.third;
        }
    };
    struct AppearanceHash
    {
        std::size_t operator()(const AppearanceKey& k) const;
    };
    std::unordered_map<AppearanceKey, int, AppearanceHash> m_appearanceIndex;
    int m_indexedAppearances = 0;

    // The rows of a long list of polylines (the hard edges of a big mesh) made on several
    // threads; false, with nothing changed, when a polyline comes twice or out of ascending
    // order (the write-back of one occurrence would then decide the next one's row).
    template <class Source>
    bool populatePolylinesInBulk(int node, int pmi, int curve, const Source& source, bool transformed,
                                 const bvxmath::Tuple<float, 16>& matrix);

    std::size_t m_bulkFrom = std::size_t(1) << 13;
    std::size_t m_bulkGrain = std::size_t(1) << 14;
};

} // namespace bvxsgutils
