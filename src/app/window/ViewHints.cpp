#include "app/window/ViewHints.h"

#include "app/window/PaneSupport.h"
#include "data/BBox.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/PairVisibility.h"
#include "datatools/RowFlagVisibility.h"
#include "framework/HintCodes.h"
#include "framework/IHint.h"
#include "framework/SCDocFrame.h"
#include "framework/SchemaOf.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendertools/RenderDataTools.h"
#include "rendertools/ViewActivator.h"

#include <algorithm>
#include <cwctype>

namespace bvxview {

namespace {

bool sameNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

template <class Scene>
bool hasPlacement(const std::shared_ptr<Scene>& scene)
{
    return scene && !scene->transforms.empty() && !scene->boxes.empty();
}

void invalidateFirst(const std::shared_ptr<bvxgl::SCRenderer>& renderer, bool pick, bool replace)
{
    if (renderer && !renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), pick, replace);
}

// The tables the hint steps read, fetched once per step.
struct Tables
{
    explicit Tables(const bvx::IDocument* doc)
        : scene(bvx::schema<bvxsg::SCScene>(doc)),
          res(bvx::schema<bvxsg::SCSceneRes>(doc)),
          topo(bvx::schema<bvxsg::SCSceneTopo>(doc)),
          pmi(bvx::schema<bvxsg::SCPmi>(doc)),
          info(bvx::schema<bvxsg::SCInfo>(doc)),
          rt(bvx::schema<bvxsg::SCSceneRT>(doc)),
          view(bvx::schema<bvxsg::SCView>(doc)),
          renderer(bvx::schema<bvxgl::SCRenderer>(doc)),
          clipping(bvx::schema<bvxgl::SCClipping>(doc)),
          measure(bvx::schema<bvxgl::SCMeasure>(doc)),
          markup(bvx::schema<bvxgl::SCMarkup>(doc))
    {
    }
    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxsg::SCView> view;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCClipping> clipping;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    std::shared_ptr<bvxgl::SCMarkup> markup;
};

} // namespace

ViewHints::ViewHints(IHintTarget& target, ViewTools tools, std::wstring notForSaving)
    : m_target(target), m_tools(std::move(tools)), m_notForSaving(std::move(notForSaving))
{
}

void ViewHints::redraw()
{
    invalidateFirst(bvx::schema<bvxgl::SCRenderer>(m_link.document), true, true);
}

void ViewHints::onUpdate(bvx::IHint* hint)
{
    if (hint && m_link.document) {
        const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_link.document);
        switch (hint->getType()) {
        case bvx::HINT_NEW_DOCUMENT:
        case bvx::HINT_DISPLAY_STAGE_1:
            fullSetup(false);
            break;
        case bvx::HINT_DOCUMENT_DISPLAYED:
            fullSetup(true);
            break;
        case bvx::HINT_25:
            fullSetup(true);
            {
                const bool scene = m_link.document->getSchema(bvxsg::SID_SCENE) ||
                                   m_link.document->getSchema(bvxsg::SID_SCENE_RES);
                if (scene && m_link.document->getSchema(bvxsg::SID_SCENE_RT) &&
                    m_link.document->getSchema(bvxsg::SID_SCENE_TOPO) && m_link.states)
                    m_link.states->setLoadState(bvxapp::LOAD_DONE);
            }
            break;
        case bvx::HINT_BEFORE_OPEN:
            reset();
            break;
        case bvx::HINT_DISPLAY_FIT:
            loadDisplay();
            break;
        case bvx::HINT_VISIBILITY_CHANGED:
            invalidateFirst(renderer, true, false);
            break;
        case bvx::HINT_ALL_VISIBLE:
        case bvx::HINT_11:
        case bvx::HINT_PMI_CHANGED:
        case bvx::HINT_ZOOM_SELECTION:
            redraw();
            break;
        case bvx::HINT_PMI_FROM_MARKUP:
            if (m_link.states)
                m_link.states->setModified(true);
            redraw();
            break;
        case bvx::HINT_DOCUMENT_SAVED: {
            const auto info = bvx::schema<bvxsg::SCInfo>(m_link.document);
            if (info && m_link.states) {
                const std::wstring file = info->file();
                if (!file.empty() && !sameNoCase(file, m_notForSaving)) {
                    m_link.states->setPathName(file);
                    m_link.states->afterSave();
                }
            }
            if (const auto view = bvx::schema<bvxsg::SCView>(m_link.document))
                view->viewValue2 = -1;
            if (m_link.states)
                m_link.states->setModified(false);
            break;
        }
        case bvx::HINT_RESCAN_REQUEST:
            m_target.requestRescan();
            break;
        case bvx::HINT_HOME_STATE:
            if (const auto view = bvx::schema<bvxsg::SCView>(m_link.document))
                view->viewValue1 = 0;
            redraw();
            break;
        case bvx::HINT_ANIMATION_RESET:
            if (renderer && m_tools.removeCrossHair)
                m_tools.removeCrossHair(*renderer);
            redraw();
            break;
        case bvx::HINT_BEFORE_REPLACE: {
            const auto frame =
                hint->getDocument() ? bvx::schema<bvx::SCDocFrame>(hint->getDocument()) : nullptr;
            const bool again = frame && frame->replaceAnswer == bvx::SCDocFrame::kAskedBefore;
            bool yes = true;
            if (m_link.states && m_link.states->isModified()) {
                // Asked again for the same replacement: edits let go then are not asked about
                // twice, newer ones are.
                if (!(again && m_letGoAt && *m_letGoAt == m_link.states->changes())) {
                    yes = m_link.states->askToSave() == 1;
                    // "Don't Save" lets the edits go with the replacement only: they stay
                    // marked, so that a replacement that fails keeps them for the next question.
                    m_letGoAt.reset();
                    if (yes && m_link.states->isModified())
                        m_letGoAt = m_link.states->changes();
                }
            }
            if (frame)
                frame->replaceAnswer = yes ? 0 : 1; // 1: the sender cancels
            break;
        }
        default:
            break;
        }
    }
    m_target.repaintView();
}

void ViewHints::chooseViewActivator()
{
    const Tables t(m_link.document);
    if (!t.view)
        return;
    t.view->viewValue2 = -1;
    t.view->viewValue1 = 0;
    if (hasPlacement(t.scene))
        t.view->shared = std::make_shared<bvxglutils::ViewActivator>(t.scene, t.topo, t.pmi, t.info, t.view, t.rt,
                                                                     t.renderer, t.clipping, t.measure, t.markup);
    else if (hasPlacement(t.res))
        t.view->shared = std::make_shared<bvxglutils::ViewActivator>(t.res, t.topo, t.pmi, t.info, t.view, t.rt,
                                                                     t.renderer, t.clipping, t.measure, t.markup);
    else
        t.view->shared.reset();
}

void ViewHints::fullSetup(bool fit)
{
    bvx::IDocument* doc = m_link.document;
    const Tables t(doc);
    const auto& rt = t.rt;
    const auto& pmi = t.pmi;
    const auto& topo = t.topo;
    const auto& renderer = t.renderer;
    const auto& info = t.info;
    const auto& measure = t.measure;

    if (info && m_link.states && *info->file())
        m_link.states->setPathName(info->file());
    if (rt) {
        // The predicates live in the table's own chains: they must not own it.
        const auto own = bvxsgutils::RuntimeRef::inTable(rt);
        auto& v = rt->visibility;
        v.filter1.push_front(std::make_shared<bvxsgutils::MeshPairVisibility>(pmi, own));
        v.filter1.push_front(std::make_shared<bvxsgutils::SelectedMeshVisibility>(own));
        v.filter2.push_front(std::make_shared<bvxsgutils::PolylinePairVisibility>(pmi, own, topo));
        v.filter2.push_front(std::make_shared<bvxsgutils::SelectedPolylineVisibility>(own));
        v.filter4.push_front(std::make_shared<bvxsgutils::TextPairVisibility>(pmi, own));
        v.filter4.push_front(std::make_shared<bvxsgutils::SelectedTextVisibility>(own));
        v.filter3.push_front(std::make_shared<bvxsgutils::VertexPairVisibility>(pmi, own));
    }
    if (measure && info && measure->m_settings)
        measure->m_settings->lengthUnit = info->units;
    if (m_tools.customize)
        m_tools.customize(*doc);
    if (renderer) {
        if (m_tools.highlight)
            renderer->manipulators.insert(m_tools.highlight);  // a held one is not added again
        if (m_tools.select)
            renderer->manipulators.insert(m_tools.select);
        for (const auto& m : renderer->manipulators)
            m->init();
        if (renderer->settings)
            renderer->settings->index = -1;
    }
    chooseViewActivator();
    if (m_tools.installSectionTools)
        m_tools.installSectionTools(*doc);
    m_target.resizeToClient();
    invalidateFirst(renderer, false, false);
    if (fit)
        fitCamera();
    if (m_tools.installClipProfiler)
        m_tools.installClipProfiler(*doc);
}

void ViewHints::loadDisplay()
{
    bvx::IDocument* doc = m_link.document;
    // The external-file table carries no modified flag of its own here: an Insert marks the
    // document modified itself.
    chooseViewActivator();
    if (m_tools.installSectionTools)
        m_tools.installSectionTools(*doc);
    fitCamera();
}

void ViewHints::fitCamera()
{
    Tables t(m_link.document);
    auto& rt = t.rt;
    auto& renderer = t.renderer;
    if (!rt || !renderer || !renderer->camera)
        return;
    auto& topo = t.topo;
    auto& pmi = t.pmi;
    auto& info = t.info;
    auto& scene = t.scene;
    auto& res = t.res;
    const int root = info ? info->rootNode : 0;
    bvxsg::BBox box;
    if (topo && scene && !scene->boxes.empty())
        box = bvxsgutils::BBoxUtils::get(scene, topo, pmi, rt, root, true, false);
    else if (topo && res && !res->boxes.empty())
        box = bvxsgutils::BBoxUtils::get(res, topo, pmi, rt, root, true, false);
    bvxmath::Tuple<float, 3> centre;
    float radius = 1.0f;
    if (box.valid)
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    if (!(radius > 0.0f))
        radius = 1.0f;
    bvxgl::CameraHelper::init(centre, radius, renderer->camera);
    // The reset camera has no projection until it gets a viewport, and the box fit needs it:
    // without, the fitted model stays out of sight until the window is resized.
    m_target.resizeToClient();
    if (!renderer->viewState && box.valid)
        bvxgl::CameraHelper::lookAt(box, renderer->camera);
}

void ViewHints::reset()
{
    if (m_tools.drop)
        m_tools.drop();
    if (!m_link.document)
        return;
    for (const auto& schema : *m_link.document)
        if (schema)
            schema->cleanup();
    if (const auto clipping = bvx::schema<bvxgl::SCClipping>(m_link.document))
        clipping->profiler.reset();
}

} // namespace bvxview
