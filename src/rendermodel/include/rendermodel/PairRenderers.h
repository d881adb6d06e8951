#pragma once
// Function objects that switch materials while a list of scene pairs is drawn.
#include "data/Container.h"
#include "data/Materials.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>
#include <vector>

namespace bvxsg {
class SCScene;
class SCSceneRes;
class SCSceneRT;
} // namespace bvxsg

namespace bvxgl {

class IRenderer;

// Over polyline, point or text pairs: applies a pair's polyline material when it differs from
// the one applied last. A pair past the key column, or a key past the materials, applies none.
// Both columns are borrowed and must outlive the renderer.
class RENDERMODEL_API PairMaterialRenderer
{
public:
    typedef bvxsg::Container<int, bvxsg::PLMaterial> Materials;
    typedef bvxsg::Container<int, int> Keys;

    PairMaterialRenderer(const Materials& materials, const Keys& materialOfPair);
    void operator()(const int& pair);

private:
    int m_last = -1;
    const Keys* m_materialOfPair;
    const Materials* m_materials;
};

// Over mesh pairs: switches material, texture and blending when the appearance changes. Keys
// past their columns (pair, appearance, material or texture) switch nothing.
// Blending is switched on at the first transparent appearance and stays on for the pass; the
// destructor switches it off again (if it was switched on here) and unbinds the texture.
class RENDERMODEL_API PairAppearanceRenderer
{
public:
    typedef std::vector<std::shared_ptr<IRenderer>> TextureRenderers;

    PairAppearanceRenderer(const std::shared_ptr<bvxsg::SCScene>& scene,
                           const std::shared_ptr<bvxsg::SCSceneRT>& runtime, const TextureRenderers& textures);
    PairAppearanceRenderer(const std::shared_ptr<bvxsg::SCSceneRes>& resources,
                           const std::shared_ptr<bvxsg::SCSceneRT>& runtime, const TextureRenderers& textures);
    ~PairAppearanceRenderer();
    PairAppearanceRenderer(const PairAppearanceRenderer&) = default;
    PairAppearanceRenderer& operator=(const PairAppearanceRenderer&) = delete;

    void operator()(const int& pair);

private:
    typedef bvxsg::Container<int, int> Keys;
    typedef bvxsg::Container<int, bvxsg::MMaterial> Materials;

    PairAppearanceRenderer(const Materials& materials, const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                           const TextureRenderers& textures);

    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    const Materials* m_materials;
    bool m_blending = false;
    int m_last = -1;
    const TextureRenderers& m_textures;
};

} // namespace bvxgl
