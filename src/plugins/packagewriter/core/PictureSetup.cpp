#include "plugins/packagewriter/core/PictureSetup.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "datatools/ChildNodeFinder.h"
#include "datatools/NodeUtils.h"
#include "datatools/PairVisibility.h"
#include "datatools/ParentNodeFinder.h"
#include "framework/IApplication.h"
#include "framework/SCApplication.h"
#include "platform/TextCodec.h"
#include "renderer/ImageRenderer.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/LeafRenderers.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ImageWriter.h"
#include "rendertools/ViewActivator.h"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>

namespace bvxpkg {

namespace {

template <typename T>
std::shared_ptr<T> schemaOf(const bvx::IDocument& document, short type)
{
    return std::dynamic_pointer_cast<T>(document.getSchema(type));
}

// Puts a copy of the table of the given type in place of the shared one.
template <typename T>
void privatize(bvx::IDocument& document, short type)
{
    if (const auto table = schemaOf<T>(document, type))
        document.setSchema(type, std::make_shared<T>(*table));
}

} // namespace

void MultisampleDisabler::render() const
{
    glDisable(GL_MULTISAMPLE);
}

void MultisampleEnabler::render() const
{
    glEnable(GL_MULTISAMPLE);
}

bool isolateNode(const std::shared_ptr<bvxsg::SCSceneTopo>& topo, const std::shared_ptr<bvxsg::SCInfo>& info,
                 const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                 const bvxsg::Container<int, bvxsg::Transform>& transforms, int node)
{
    if (!runtime || !topo || transforms.size() == 0)
        return false;
    const int root = info ? info->rootNode : 0;
    std::vector<int> keys;
    if (node == root) {
        keys.push_back(root);
    } else {
        bvxsgutils::NodeUtils::visit(topo->nodeTree, root,
                                     std::make_shared<bvxsgutils::ParentNodeFinder>(keys, node, true));
        if (keys.empty())
            return false; // not in the tree below the root
    }
    bvxsgutils::NodeUtils::visit(topo->nodeTree, node, std::make_shared<bvxsgutils::ChildNodeFinder>(keys, node, false));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    auto& v = runtime->visibility;
    std::fill(v.nodeVisible.begin(), v.nodeVisible.end(), false);
    std::fill(v.pmiVisible.begin(), v.pmiVisible.end(), false);
    for (int key : keys)
        if (key >= 0 && static_cast<std::size_t>(key) < v.nodeVisible.size())
            v.nodeVisible[static_cast<std::size_t>(key)] = true;
    return true;
}

bool setIsometric(bvxgl::SCRenderer& renderer, const bvxsg::SCView* view)
{
    if (!renderer.camera)
        return false;
    static const bvxsg::SCView standard;
    const bvxsg::SCView& views = view && view->viewMatrices.size() > bvxsg::SCView::OR_ISOMETRIC ? *view : standard;
    bvxgl::CameraHelper::setRotation(views.viewMatrices.getValue(bvxsg::SCView::OR_ISOMETRIC), renderer.camera);
    return true;
}

void ImageOverlaySwitch::switchOff(bvx::IDocument& renderer)
{
    if (const auto clipping = schemaOf<bvxgl::SCClipping>(renderer, bvxsg::SID_CLIPPING)) {
        if (clipping->clippingOn) {
            clipping->clippingOn = false;
            m_clippingWasOn = true;
        }
    }
    if (const auto measure = schemaOf<bvxgl::SCMeasure>(renderer, bvxsg::SID_MEASURE)) {
        if (measure->shown) {
            measure->shown = false;
            m_measurementWasOn = true;
        }
    }
}

void ImageOverlaySwitch::restore(bvx::IDocument& renderer)
{
    if (const auto clipping = schemaOf<bvxgl::SCClipping>(renderer, bvxsg::SID_CLIPPING))
        if (m_clippingWasOn)
            clipping->clippingOn = true;
    if (const auto measure = schemaOf<bvxgl::SCMeasure>(renderer, bvxsg::SID_MEASURE))
        if (m_measurementWasOn)
            measure->shown = true;
}

void dressImageRenderer(bvxgl::ImageRenderer& image, bool transparent)
{
    privatize<bvxsg::SCView>(image, bvxsg::SID_VIEW);
    privatize<bvxgl::SCClipping>(image, bvxsg::SID_CLIPPING);
    privatize<bvxgl::SCMeasure>(image, bvxsg::SID_MEASURE);
    privatize<bvxgl::SCMarkup>(image, bvxsg::SID_MARKUP);
    // The runtime copy's row filters are those of the open view, which read the view's bits:
    // the pictures filter rows by the copy's own visibility instead.
    if (const auto runtime = schemaOf<bvxsg::SCSceneRT>(image, bvxsg::SID_SCENE_RT)) {
        const auto pmi = schemaOf<bvxsg::SCPmi>(image, bvxsg::SID_PMI);
        const auto topo = schemaOf<bvxsg::SCSceneTopo>(image, bvxsg::SID_SCENE_TOPO);
        auto& v = runtime->visibility;
        v.filter1.clear();
        v.filter2.clear();
        v.filter3.clear();
        v.filter4.clear();
        v.filter1.push_front(std::make_shared<bvxsgutils::MeshPairVisibility>(pmi, runtime));
        v.filter2.push_front(std::make_shared<bvxsgutils::PolylinePairVisibility>(pmi, runtime, topo));
        v.filter3.push_front(std::make_shared<bvxsgutils::VertexPairVisibility>(pmi, runtime));
        v.filter4.push_front(std::make_shared<bvxsgutils::TextPairVisibility>(pmi, runtime));
    }
    if (const auto renderer = schemaOf<bvxgl::SCRenderer>(image, bvxsg::SID_RENDERER)) {
        renderer->preRenderers.insert(std::make_shared<MultisampleDisabler>());
        renderer->postRenderers.insert(std::make_shared<MultisampleEnabler>());
        if (transparent)
            renderer->backgroundRenderer = std::make_shared<bvxgl::TransparentBackgroundRenderer>();
    }
}

std::unique_ptr<bvxglutils::ViewActivator> makeViewActivator(const bvx::IDocument& image)
{
    const auto scene = schemaOf<bvxsg::SCScene>(image, bvxsg::SID_SCENE);
    const auto res = schemaOf<bvxsg::SCSceneRes>(image, bvxsg::SID_SCENE_RES);
    const auto topo = schemaOf<bvxsg::SCSceneTopo>(image, bvxsg::SID_SCENE_TOPO);
    const auto pmi = schemaOf<bvxsg::SCPmi>(image, bvxsg::SID_PMI);
    const auto info = schemaOf<bvxsg::SCInfo>(image, bvxsg::SID_INFO);
    const auto view = schemaOf<bvxsg::SCView>(image, bvxsg::SID_VIEW);
    const auto runtime = schemaOf<bvxsg::SCSceneRT>(image, bvxsg::SID_SCENE_RT);
    const auto renderer = schemaOf<bvxgl::SCRenderer>(image, bvxsg::SID_RENDERER);
    const auto clipping = schemaOf<bvxgl::SCClipping>(image, bvxsg::SID_CLIPPING);
    const auto measure = schemaOf<bvxgl::SCMeasure>(image, bvxsg::SID_MEASURE);
    const auto markup = schemaOf<bvxgl::SCMarkup>(image, bvxsg::SID_MARKUP);
    if (scene && scene->transforms.size() > 0 && scene->boxes.size() > 0)
        return std::make_unique<bvxglutils::ViewActivator>(scene, topo, pmi, info, view, runtime, renderer, clipping,
                                                           measure, markup);
    if (res && res->transforms.size() > 0 && res->boxes.size() > 0)
        return std::make_unique<bvxglutils::ViewActivator>(res, topo, pmi, info, view, runtime, renderer, clipping,
                                                           measure, markup);
    return nullptr;
}

LendViewContext::LendViewContext(const bvx::IDocument& document)
{
    const auto infra = schemaOf<bvxgl::SCRenderInfra>(document, bvxsg::SID_RENDER_INFRA);
    const auto renderer = schemaOf<bvxgl::SCRenderer>(document, bvxsg::SID_RENDERER);
    if (infra && !infra->renderContext && renderer && renderer->renderContext) {
        infra->renderContext = renderer->renderContext;
        m_infra = infra;
    }
}

LendViewContext::~LendViewContext()
{
    if (m_infra)
        m_infra->renderContext.reset();
}

bool drawOnUiThread(const bvx::IDocument& document, const std::function<void()>& work)
{
    const auto app = schemaOf<bvx::SCApplication>(document, bvxsg::SID_APPLICATION);
    if (app && app->application)
        return app->application->runOnUiThread(work);
    work();
    return true;
}

bool frameTo(bvxgl::ImageRenderer& image, bvxglutils::ImageWriter& writer, const std::wstring& path)
{
    const std::shared_ptr<unsigned char>& pixels = image.drawFrame();
    if (!pixels)
        return false;
    if (!writer.write(image.width(), image.height(), pixels.get(), path)) {
        std::cerr << "brimvex: export: picture " << bvxsys::toUtf8(path) << ": " << writer.lastError() << "\n";
        return false;
    }
    return true;
}

} // namespace bvxpkg
