#include "rendermodel/PairRenderers.h"

#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/MaterialRenderers.h"

#include <GL/glew.h>

namespace bvxgl {

namespace {

// The entry of key in column, or outside when the key lies outside it.
int keyAt(const bvxsg::Container<int, int>& column, int key, int outside = -1)
{
    return key >= 0 && key < column.size() ? column.getValue(key) : outside;
}

} // namespace

PairMaterialRenderer::PairMaterialRenderer(const Materials& materials, const Keys& materialOfPair)
    : m_materialOfPair(&materialOfPair), m_materials(&materials)
{
}

void PairMaterialRenderer::operator()(const int& pair)
{
    const int material = keyAt(*m_materialOfPair, pair);
    if (material == m_last)
        return;
    if (material >= 0 && material < m_materials->size())
        PLMaterialRenderer apply(m_materials->getValue(material));
    m_last = material;
}

PairAppearanceRenderer::PairAppearanceRenderer(const Materials& materials,
                                               const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                               const TextureRenderers& textures)
    : m_runtime(runtime), m_materials(&materials), m_textures(textures)
{
}

PairAppearanceRenderer::PairAppearanceRenderer(const std::shared_ptr<bvxsg::SCScene>& scene,
                                               const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                               const TextureRenderers& textures)
    : PairAppearanceRenderer(static_cast<const bvxsg::SCScene&>(*scene).meshMaterials, runtime, textures)
{
}

PairAppearanceRenderer::PairAppearanceRenderer(const std::shared_ptr<bvxsg::SCSceneRes>& resources,
                                               const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                               const TextureRenderers& textures)
    : PairAppearanceRenderer(static_cast<const bvxsg::SCSceneRes&>(*resources).meshMaterials, runtime, textures)
{
}

PairAppearanceRenderer::~PairAppearanceRenderer()
{
    if (m_blending)
        glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void PairAppearanceRenderer::operator()(const int& pair)
{
    const bvxsg::SCSceneRT& rt = *m_runtime;
    const int appearance = keyAt(rt.mesh.rowKeys5, pair);
    if (appearance == m_last)
        return;
    m_last = appearance;
    if (appearance < 0)
        return;
    if (!m_blending && (keyAt(rt.appearance.transparent, appearance, 0) & 1) != 0) {
        m_blending = true;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (!m_textures.empty())
        glBindTexture(GL_TEXTURE_2D, 0);
    const int material = keyAt(rt.appearance.materials, appearance);
    if (material >= 0 && material < m_materials->size())
        MMaterialRenderer apply(m_materials->getValue(material));
    const int texture = keyAt(rt.appearance.textures, appearance);
    if (texture >= 0 && texture < static_cast<int>(m_textures.size()) && m_textures[static_cast<std::size_t>(texture)])
        m_textures[static_cast<std::size_t>(texture)]->render();
}

} // namespace bvxgl
