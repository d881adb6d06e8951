/*
 * Prepares an image renderer's document for drawing pictures and writes its frames to files.
 * dressImageRenderer gives the document tables of its own, and makeViewActivator hands on the
 * tables it finds at that moment, so dressing has to come first or the activator would work on the
 * shared ones. isolateNode, setIsometric and ImageOverlaySwitch change what a picture shows by
 * writing into the visibility, camera, clipping and measuring data they are given; frameTo then
 * draws and saves.
 */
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
#include "framework/SchemaOf.h"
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

// Puts a copy of the table of the given type in place of the shared one.
template <typename T>
void privatize(bvx::IDocument& document)
{
    // A missing table stays missing. The copy is made by T's copy constructor, so what T holds
    // through shared pointers may still be shared.
    if (const auto table = bvx::schema<T>(document))
        document.setSchema(T::TYPE, std::make_shared<T>(*table));
}

} // namespace

void MultisampleDisabler::render() const
{
    // Acts on the current OpenGL context, so one must be current when this runs. The enabler is
    // its counterpart after the drawing and turns multisampling on whatever it was before.
    glDisable(GL_MULTISAMPLE);
}

void MultisampleEnabler::render() const
{
    glEnable(GL_MULTISAMPLE);
}

// Reduces visibility to the node, the way to it from the root, and what lies below it. Each
// refusal comes before the first bit is changed, so after false the visibility is as it was.
bool isolateNode(const std::shared_ptr<bvxsg::SCSceneTopo>& topo, const std::shared_ptr<bvxsg::SCInfo>& info,
                 const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                 const bvxsg::Container<int, bvxsg::Transform>& transforms, int node)
{
    if (!runtime || !topo || transforms.size() == 0)
        return false;
    const int root = info ? info->rootNode : 0;
    std::vector<int> keys;
    // The root needs no search for parents and is entered directly; for another node, an empty
    // list after the walk means it was not reached.
    if (node == root) {
        keys.push_back(root);
    } else {
        bvxsgutils::NodeUtils::visit(topo->nodeTree, root,
                                     std::make_shared<bvxsgutils::ParentNodeFinder>(keys, node, true));
        if (keys.empty())
            return false; // not in the tree below the root
    }
    bvxsgutils::NodeUtils::visit(topo->nodeTree, node, std::make_shared<bvxsgutils::ChildNodeFinder>(keys, node, false));
    // std::unique drops only neighbouring duplicates, so the keys of both walks are sorted first:
    // 0, 7, 7, 4 becomes 0, 4, 7.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    auto& v = runtime->visibility;
    std::fill(v.nodeVisible.begin(), v.nodeVisible.end(), false);
    // PMI bits are cleared and none is set again, so the node is shown without PMI. Keys that have
    // no node bit are skipped below: with 9 bits, key 9 is left out.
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
    // The view's own matrix is used only if its table reaches the isometric entry; otherwise a
    // default SCView, built once on first use, supplies it.
    const bvxsg::SCView& views = view && view->viewMatrices.size() > bvxsg::SCView::OR_ISOMETRIC ? *view : standard;
    bvxgl::CameraHelper::setRotation(views.viewMatrices.getValue(bvxsg::SCView::OR_ISOMETRIC), renderer.camera);
    return true;
}

void ImageOverlaySwitch::switchOff(bvx::IDocument& renderer)
{
    if (const auto clipping = bvx::schema<bvxgl::SCClipping>(renderer)) {
        // Remembered only when clipping was really on, so restore does not turn on what was off
        // before. A second switchOff finds it off and leaves the memory of the first in place.
        if (clipping->clippingOn) {
            clipping->clippingOn = false;
            m_clippingWasOn = true;
        }
    }
    if (const auto measure = bvx::schema<bvxgl::SCMeasure>(renderer)) {
        if (measure->shown) {
            measure->shown = false;
            m_measurementWasOn = true;
        }
    }
}

void ImageOverlaySwitch::restore(bvx::IDocument& renderer)
{
    if (const auto clipping = bvx::schema<bvxgl::SCClipping>(renderer))
        if (m_clippingWasOn)
            clipping->clippingOn = true;
    if (const auto measure = bvx::schema<bvxgl::SCMeasure>(renderer))
        if (m_measurementWasOn)
            measure->shown = true;
}

void dressImageRenderer(bvxgl::ImageRenderer& image, bool transparent)
{
    // Copies come first, so that settings changed for the picture do not reach the shared tables.
    // The runtime table is not copied here: it must already be the image's own, as its filters are
    // replaced below.
    privatize<bvxsg::SCView>(image);
    privatize<bvxgl::SCClipping>(image);
    privatize<bvxgl::SCMeasure>(image);
    privatize<bvxgl::SCMarkup>(image);
    // The runtime copy's row filters are those of the open view, which read the view's bits:
    // the pictures filter rows by the copy's own visibility instead.
    if (const auto runtime = bvx::schema<bvxsg::SCSceneRT>(image)) {
        const auto pmi = bvx::schema<bvxsg::SCPmi>(image);
        const auto topo = bvx::schema<bvxsg::SCSceneTopo>(image);
        auto& v = runtime->visibility;
        v.filter1.clear();
        v.filter2.clear();
        v.filter3.clear();
        v.filter4.clear();
        // The filters sit in lists held by the runtime itself; an owning pointer back to it would
        // form a cycle that is never freed.
        const auto own = bvxsgutils::RuntimeRef::inTable(runtime); // kept in its own chains
        v.filter1.push_front(std::make_shared<bvxsgutils::MeshPairVisibility>(pmi, own));
        v.filter2.push_front(std::make_shared<bvxsgutils::PolylinePairVisibility>(pmi, own, topo));
        v.filter3.push_front(std::make_shared<bvxsgutils::VertexPairVisibility>(pmi, own));
        v.filter4.push_front(std::make_shared<bvxsgutils::TextPairVisibility>(pmi, own));
    }
    if (const auto renderer = bvx::schema<bvxgl::SCRenderer>(image)) {
        renderer->preRenderers.insert(std::make_shared<MultisampleDisabler>());
        renderer->postRenderers.insert(std::make_shared<MultisampleEnabler>());
        if (transparent)
            renderer->backgroundRenderer = std::make_shared<bvxgl::TransparentBackgroundRenderer>();
    }
}

std::unique_ptr<bvxglutils::ViewActivator> makeViewActivator(const bvx::IDocument& image)
{
    const auto scene = bvx::schema<bvxsg::SCScene>(image);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(image);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(image);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(image);
    const auto info = bvx::schema<bvxsg::SCInfo>(image);
    const auto view = bvx::schema<bvxsg::SCView>(image);
    const auto runtime = bvx::schema<bvxsg::SCSceneRT>(image);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(image);
    const auto clipping = bvx::schema<bvxgl::SCClipping>(image);
    const auto measure = bvx::schema<bvxgl::SCMeasure>(image);
    const auto markup = bvx::schema<bvxgl::SCMarkup>(image);
    // A table is chosen only if both its transforms and its boxes have rows; the scene table is
    // tried first, then the resource table. With neither, the caller gets null and must test for
    // it.
    if (scene && scene->transforms.size() > 0 && scene->boxes.size() > 0)
        return std::make_unique<bvxglutils::ViewActivator>(scene, topo, pmi, info, view, runtime, renderer, clipping,
                                                           measure, markup);
    if (res && res->transforms.size() > 0 && res->boxes.size() > 0)
        return std::make_unique<bvxglutils::ViewActivator>(res, topo, pmi, info, view, runtime, renderer, clipping,
                                                           measure, markup);
    return nullptr;
}

bool frameTo(bvxgl::ImageRenderer& image, bvxglutils::ImageWriter& writer, const std::wstring& path)
{
    const std::shared_ptr<unsigned char>& pixels = image.drawFrame();
    // A missing frame fails without a message, while a failed write is reported on stderr with the
    // path.
    if (!pixels)
        return false;
    if (!writer.write(image.width(), image.height(), pixels.get(), path)) {
        std::cerr << "brimvex: export: picture " << bvxsys::toUtf8(path) << ": " << writer.lastError() << "\n";
        return false;
    }
    return true;
}

} // namespace bvxpkg
