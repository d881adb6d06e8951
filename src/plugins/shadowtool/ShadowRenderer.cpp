#include "ShadowRenderer.h"

#include "ShadowGeometry.h"
#include "ShadowPostRenderer.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/PairVisibility.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/SchemaOf.h"
#include "framework/SchemaOf.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderer.h"

namespace bvxshadow {

namespace {

bool rebuildsOn(short code)
{
    return code == bvx::HINT_DOCUMENT_DISPLAYED || code == bvx::HINT_25 || code == bvx::HINT_DISPLAY_FIT ||
           code == bvx::HINT_HOME_STATE || code == bvx::HINT_COMPONENT_MOVED || code == bvx::HINT_ALL_VISIBLE;
}

// The visible model's box below the root, from the scene or else the resource scene.
template <class Scene>
bool modelBox(std::shared_ptr<Scene> scene, std::shared_ptr<bvxsg::SCSceneTopo> topo,
              std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> runtime, int root,
              bvxsg::BBox& box)
{
    if (!scene || !topo || scene->boxes.size() == 0)
        return false;
    bvxsgutils::BBoxUtils::update(scene, topo, root);
    box = bvxsgutils::BBoxUtils::get(scene, topo, pmi, runtime, root, false, true);
    return true;
}

} // namespace

ShadowRenderer::ShadowRenderer(std::shared_ptr<bvx::IDocument> document)
    : m_document(std::move(document)), m_geometry(std::make_shared<ShadowGeometry>())
{
    m_postRenderer = std::make_shared<ShadowPostRenderer>(m_document, m_geometry);
    if (auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document))
        if (!renderer->postRenderers.contains(m_postRenderer))
            renderer->postRenderers.insert(m_postRenderer);
    m_factory = bvxgl::createRendererFactory();
}

ShadowRenderer::~ShadowRenderer()
{
    if (auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document))
        renderer->postRenderers.remove(m_postRenderer);
}

void ShadowRenderer::update(const bvx::IHint* hint)
{
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!hint || !runtime || !rebuildsOn(hint->getType()))
        return;
    auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    auto resources = bvx::schema<bvxsg::SCSceneRes>(m_document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    bvxsg::BBox box;
    if (info && !modelBox(scene, topo, pmi, runtime, info->rootNode, box))
        modelBox(resources, topo, pmi, runtime, info->rootNode, box);
    m_geometry->build(box, m_document);
    m_postRenderer->setData(m_factory ? m_factory->createMeshRenderer(m_geometry->mesh()) : nullptr,
                            std::make_shared<bvxsgutils::MeshPairVisibility>(pmi, runtime));
}

} // namespace bvxshadow
