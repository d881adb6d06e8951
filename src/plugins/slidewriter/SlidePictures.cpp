#include "SlidePictures.h"

#include "SlideTexts.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/SelectionUtils.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "plugins/packagewriter/core/PictureSetup.h"
#include "renderer/ImageRenderer.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ImageWriter.h"
#include "rendertools/RenderDataTools.h"
#include "rendertools/ViewActivator.h"

#include <algorithm>

namespace bvxslides {

namespace {

void invalidate(const std::shared_ptr<bvxgl::SCRenderer>& renderer)
{
    if (renderer && !renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
}

} // namespace

ModelPictures::ModelPictures(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}

ModelPictures::~ModelPictures() = default;

void ModelPictures::run(unsigned int width, unsigned int height, const std::function<void()>& work)
{
    if (!m_document)
        return;
    bvxpkg::drawOnUiThread(*m_document, [&] {
        bvxpkg::LendViewContext lend(*m_document);
        bvxgl::ImageRenderer image(m_document, width, height, false);
        // Only a picture drawn into its own copy of the tables leaves the open view alone.
        if (image.state() != bvxgl::ImageRenderer::OWN_COPY)
            return;
        bvxpkg::dressImageRenderer(image, false);
        bvxglutils::ImageWriter writer;
        m_image = &image;
        m_writer = &writer;
        setUp();
        work();
        m_activator.reset();
        m_image = nullptr;
        m_writer = nullptr;
    });
}

void ModelPictures::setUp()
{
    bvx::IDocument& image = *m_image;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(image);
    if (const auto view = bvx::schema<bvxsg::SCView>(image)) {
        view->viewValue2 = -1;
        if (view->viewMatrices.size() > 0 && renderer && renderer->camera)
            bvxgl::CameraHelper::setRotation(view->viewMatrices.getValue(0), renderer->camera);
    }
    hideMeasurements();
    switchToOrthographic();
    switchOffClipping();
    clearSelection();
    if (const auto runtime = bvx::schema<bvxsg::SCSceneRT>(image))
        m_keptVisibility = runtime->visibility.nodeVisible;
    showEveryNode();
    zoomToModel();
}

void ModelPictures::hideMeasurements()
{
    const auto measure = bvx::schema<bvxgl::SCMeasure>(*m_image);
    if (measure && measure->shown) {
        measure->shown = false;
        m_measurementsHidden = true;
    }
}

void ModelPictures::restoreMeasurements()
{
    const auto measure = bvx::schema<bvxgl::SCMeasure>(*m_image);
    if (m_measurementsHidden && measure) {
        measure->shown = true;
        m_measurementsHidden = false;
    }
}

void ModelPictures::switchToOrthographic()
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(*m_image);
    if (renderer && renderer->camera && !renderer->camera->isOrtho()) {
        bvxgl::CameraHelper::setOrthographic(true, renderer->camera);
        invalidate(renderer);
        m_projectionSwitched = true;
    }
}

void ModelPictures::restoreProjection()
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(*m_image);
    if (m_projectionSwitched && renderer && renderer->camera) {
        bvxgl::CameraHelper::setOrthographic(false, renderer->camera);
        invalidate(renderer);
        m_projectionSwitched = false;
    }
}

void ModelPictures::switchOffClipping()
{
    const auto clipping = bvx::schema<bvxgl::SCClipping>(*m_image);
    if (clipping && clipping->clippingOn) {
        clipping->clippingOn = false;
        m_clippingSwitchedOff = true;
    }
}

void ModelPictures::restoreClipping()
{
    const auto clipping = bvx::schema<bvxgl::SCClipping>(*m_image);
    if (m_clippingSwitchedOff && clipping) {
        clipping->clippingOn = true;
        m_clippingSwitchedOff = false;
    }
}

void ModelPictures::clearSelection()
{
    if (auto runtime = bvx::schema<bvxsg::SCSceneRT>(*m_image)) {
        runtime->selection.clear();
        bvxsgutils::SelectionUtils::merge(runtime);
    }
}

void ModelPictures::showEveryNode()
{
    if (const auto runtime = bvx::schema<bvxsg::SCSceneRT>(*m_image)) {
        auto& shown = runtime->visibility.nodeVisible;
        std::fill(shown.begin(), shown.end(), true);
    }
}

void ModelPictures::zoomToModel()
{
    bvx::IDocument& image = *m_image;
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(image);
    const auto info = bvx::schema<bvxsg::SCInfo>(image);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(image);
    if (!runtime || !info || !renderer || !renderer->camera)
        return;
    auto scene = bvx::schema<bvxsg::SCScene>(image);
    auto res = bvx::schema<bvxsg::SCSceneRes>(image);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(image);
    auto pmi = bvx::schema<bvxsg::SCPmi>(image);
    bvxsg::BBox box;
    if (scene && scene->boxes.size() > 0)
        box = bvxsgutils::BBoxUtils::get(scene, topo, pmi, runtime, info->rootNode, false, true);
    else if (res && res->boxes.size() > 0)
        box = bvxsgutils::BBoxUtils::get(res, topo, pmi, runtime, info->rootNode, false, true);
    else
        return;
    bvxgl::CameraHelper::lookAt(box, renderer->camera);
    invalidate(renderer);
}

bool ModelPictures::draw(const std::wstring& file)
{
    return m_image && m_writer && bvxpkg::frameTo(*m_image, *m_writer, file);
}

bool ModelPictures::overview(const std::wstring& file)
{
    return draw(file);
}

std::vector<int> ModelPictures::modelViews()
{
    return m_document ? rootModelViews(*m_document) : std::vector<int>();
}

std::wstring ModelPictures::modelViewTitle(int key)
{
    return m_document ? modelViewName(*m_document, key) : std::wstring();
}

bool ModelPictures::beginModelViews()
{
    if (!m_image)
        return false;
    bvx::IDocument& image = *m_image;
    restoreMeasurements();
    restoreProjection();
    showEveryNode();
    // The stored sections would re-target the open view's clip tools: the pictures' PMI table
    // is a copy without that action.
    auto pmi = bvx::schema<bvxsg::SCPmi>(image);
    if (!pmi)
        return false;
    pmi = std::make_shared<bvxsg::SCPmi>(*pmi);
    pmi->shared.reset();
    image.setSchema(bvxsg::SID_PMI, pmi);
    m_activator = bvxpkg::makeViewActivator(image);
    return m_activator != nullptr;
}

bool ModelPictures::modelView(int key, const std::wstring& file)
{
    return m_activator && m_activator->execute(key) && draw(file);
}

int ModelPictures::beginStandardViews()
{
    if (!m_image)
        return 0;
    if (const auto runtime = bvx::schema<bvxsg::SCSceneRT>(*m_image))
        if (runtime->visibility.nodeVisible.size() == m_keptVisibility.size())
            runtime->visibility.nodeVisible = m_keptVisibility;
    zoomToModel();
    restoreClipping();
    restoreMeasurements();
    restoreProjection();
    const auto view = bvx::schema<bvxsg::SCView>(*m_image);
    return view ? view->viewMatrices.size() : 0;
}

bool ModelPictures::standardView(int index, const std::wstring& file)
{
    const auto view = bvx::schema<bvxsg::SCView>(*m_image);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(*m_image);
    if (!view || index < 0 || index >= view->viewMatrices.size() || !renderer || !renderer->camera)
        return false;
    bvxgl::CameraHelper::setRotation(view->viewMatrices.getValue(index), renderer->camera);
    return draw(file);
}

} // namespace bvxslides
