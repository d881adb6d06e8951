#include "AnalysisActions.h"

#include "AnalysisSections.h"
#include "AnalysisTexts.h"
#include "bommodel/SCBom.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/InfoUtils.h"
#include "datatools/SelectionUtils.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IUpdater.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "renderer/TempGraphicsRenderer.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"
#include "triadtools/TriadUtility.h"

namespace bvxanalysis {


namespace {

bvxmath::Tuple<float, 16> worldTransform(const std::shared_ptr<bvx::IDocument>& document, int key)
{
    bvxmath::Tuple<float, 16> m = bvxmath::MatrixUtils::createIdentity();
    bvxglutils::TriadUtility::getWorldTransform(document, key, m);
    return m;
}

} // namespace

AnalysisActions::AnalysisActions(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                                 std::function<void()> repaint)
    : m_document(std::move(document)), m_updater(std::move(updater)), m_repaint(std::move(repaint))
{
}

AnalysisActions::~AnalysisActions() = default;

bool AnalysisActions::overlayRegistered() const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    return renderer && m_tempRenderer && renderer->postRenderers.contains(m_tempRenderer);
}

void AnalysisActions::registerOverlay()
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (!renderer)
        return;
    if (!m_tempRenderer)
        m_tempRenderer = std::make_shared<bvxgl::TempGraphicsRenderer>(m_document, bvxgl::createRendererFactory());
    if (!renderer->postRenderers.contains(m_tempRenderer))
        renderer->postRenderers.insert(m_tempRenderer);
}

void AnalysisActions::unregisterOverlay()
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (renderer && m_tempRenderer)
        renderer->postRenderers.remove(m_tempRenderer);
}

void AnalysisActions::invalidate()
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (renderer && !renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
    if (m_repaint)
        m_repaint();
}

void AnalysisActions::showBounds(bool on, bool cgOn)
{
    auto temp = bvx::schema<bvxsg::SCTempGraphics>(m_document);
    if (!temp)
        return;
    temp->polylines1.clear();
    if (on) {
        bvxsg::BBox box = storedBox(m_document, m_nodeKey);
        bvxsgutils::BBoxUtils::transform(worldTransform(m_document, m_nodeKey), box);
        if (auto lines = bvxsgutils::BBoxUtils::getPolyline(box))
            temp->polylines1.push_back(lines);
        registerOverlay();
    } else if (!cgOn) {
        unregisterOverlay();
    }
    invalidate();
}

void AnalysisActions::showCGPoint(bool on, bool boundsOn)
{
    auto temp = bvx::schema<bvxsg::SCTempGraphics>(m_document);
    if (!temp)
        return;
    temp->points.clear();
    if (on) {
        bvxmath::Tuple<float, 3> cg;
        auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
        auto attributes = bvx::schema<bvxsg::SCAttributes>(m_document);
        if (rt && !rt->selection.nodes.empty() && attributes && m_nodeKey >= 0 &&
            m_nodeKey < attributes->owners.size()) {
            const std::wstring names[3] = {text(T_CG_X), text(T_CG_Y), text(T_CG_Z)};
            for (int key : attributes->owners.getValue(m_nodeKey)) {
                if (key < 0 || key >= attributes->attributes.size())
                    continue;
                const auto& value = attributes->attributes.getValue(key);
                if (!value || value->type() != 5 || !value->key())
                    continue;
                for (unsigned char axis = 0; axis < 3; ++axis)
                    if (!names[axis].empty() && names[axis] == value->key())
                        cg[axis] = float(leadingNumber(value->get() ? value->get().get() : L""));
            }
        }
        auto info = bvx::schema<bvxsg::SCInfo>(m_document);
        const float factor = bvxsgutils::InfoUtils::getMeterToUnitFactor(info ? info->units : bvxsg::SCInfo::UNIT_METER);
        for (unsigned char axis = 0; axis < 3; ++axis)
            cg[axis] /= factor;
        // The centre is in the part's own coordinates: carried by the whole path to the root,
        // as the box is.
        temp->points.push_back(bvxmath::MatrixUtils::transformPoint(worldTransform(m_document, m_nodeKey), cg));
        registerOverlay();
    } else if (!boundsOn) {
        unregisterOverlay();
    }
    invalidate();
}

void AnalysisActions::selectNodes(const std::vector<int>& nodes)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!rt || !topo)
        return;
    rt->selection.nodes.clear();
    for (int n : nodes)
        rt->selection.nodes.insert(n);
    bvxsgutils::SelectionUtils::seperate(topo->nodeTree, pmi, rt, 127, true);
    if (m_updater) {
        bvxui::Hint hint(bvx::HINT_VISIBILITY_CHANGED, m_document);
        m_updater->update(&hint);
    }
}

bool AnalysisActions::showInstances(bool on)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || rt->selection.nodes.empty())
        return false;
    if (on) {
        auto bom = bvx::schema<bvxsg::SCBom>(m_document);
        if (!bom)
            return false;
        std::vector<int> nodes;
        {
            auto guard = bom->lock();
            const int entry = bom->entryOf(m_nodeKey);
            if (entry >= 0 && entry < bom->entryCount())
                nodes = bom->entryNodes[size_t(entry)];
        }
        if (nodes.size() < 2)
            return false;
        selectNodes(nodes);
        return true;
    }
    if (rt->selection.nodes.size() < 2)
        return false;
    selectNodes({m_nodeKey});
    return true;
}

void AnalysisActions::clearAnalysis()
{
    if (!m_document)
        return;
    if (auto temp = bvx::schema<bvxsg::SCTempGraphics>(m_document))
        temp->cleanup();
    unregisterOverlay();
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (rt && !rt->selection.nodes.empty()) {
        rt->selection.meshRows.clear();
        rt->selection.faces.clear();
        selectNodes({});
    }
}

} // namespace bvxanalysis
