#include "renderer/measure/MarkupPmi.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "datatools/DataTools.h"
#include "framework/HintCodes.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/RenderDataTools.h"
#include "rendertools/ViewHelper.h"

#include <set>

namespace bvxgl {

namespace {

// prefix + n, or + the first number after n that gives a name not in use; at most 1023
// characters.
std::wstring firstUnused(const std::wstring& prefix, int n, const std::set<std::wstring>& used)
{
    while (used.count(prefix + std::to_wstring(n)))
        ++n;
    std::wstring name = prefix + std::to_wstring(n);
    if (name.size() > 1023)
        name.resize(1023);
    return name;
}

template <class Column> void addNames(const Column& column, std::set<std::wstring>& used)
{
    for (int i = 0; i < column.size(); ++i)
        if (const auto& record = column.getValue(i))
            used.insert(record->name());
}

} // namespace

std::wstring newViewName(const bvxsg::SCPmi& pmi, const std::wstring& prefix)
{
    std::set<std::wstring> used;
    addNames(pmi.views, used);
    return firstUnused(prefix, pmi.views.size(), used);
}

std::wstring newSectionName(const bvxsg::SCPmi& pmi, const std::wstring& prefix)
{
    std::set<std::wstring> used;
    addNames(pmi.views, used);
    addNames(pmi.sections, used);
    return firstUnused(prefix, bvxglutils::pmicolumns::viewSections(const_cast<bvxsg::SCPmi&>(pmi)).size(), used);
}

int fileMarkupPmi(const std::shared_ptr<bvx::IDocument>& document, std::shared_ptr<IRendererFactory> factory,
                  const std::shared_ptr<bvx::IUpdater>& updater, bvxsg::PMI::PMIType type, const std::wstring& name,
                  const bvxsg::PairT<bvxsg::EntityType, int>& pick, const std::wstring& viewPrefix)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    if (!pmi)
        return -1;
    auto scene = bvx::schema<bvxsg::SCScene>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    auto strip = bvx::schema<SCStripRenderer>(document);
    auto list = bvx::schema<SCListRenderer>(document);
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    auto view = bvx::schema<bvxsg::SCView>(document);
    auto renderer = bvx::schema<SCRenderer>(document);
    auto markup = bvx::schema<SCMarkup>(document);

    auto record = std::make_shared<bvxsg::TessPMI>(type);
    record->setName(name.c_str());
    int k = pmi->pmis.insert(record);
    bvxglutils::pmicolumns::markupKeys(*pmi).insert(k);
    pmi->addedPmis.push_back(k);
    int root = info ? info->rootNode : 0;

    if (pick.second != -1 && rt) {
        const int kind = static_cast<int>(pick.first);
        auto valueAt = [](const bvxsg::Container<int, int>& c, int key) {
            return key >= 0 && key < c.size() ? c.getValue(key) : -1;
        };
        if (kind == MEASURE_PICK_FACE) {
            const int f = valueAt(rt->mesh.rowKeys3, pick.second);
            if (f != -1)
                pmi->pmiFaces.addChild(k, f);
        } else if (kind == MEASURE_PICK_EDGE) {
            const int e = valueAt(rt->polyline.rowKeys3, pick.second);
            if (e != -1)
                pmi->pmiEdges.addChild(k, e);
        }
    }
    pmi->nodePmis.addChild(root, k);
    pmi->pmiNode.insert(k, root, 0);

    DCHandle dc = renderer && renderer->renderContext ? renderer->renderContext->currentDC() : nullptr;
    if (res && topo && rt) {
        if (list) {
            bvxglutils::RenderDataTools::optimizeInfo(factory, res, list);
            if (renderer)
                bvxglutils::RenderDataTools::optimizeFonts(res->fonts, renderer->fonts);
            bvxglutils::RenderDataTools::optimizePrimitives(factory, res, list);
            if (renderer)
                bvxglutils::RenderDataTools::optimizeTexts(dc, renderer->fonts, res->texts, res->textFont,
                                                           list->textRenderers);
        }
        bvxsgutils::DataTools::insertPmi(res, topo, rt, pmi, root, k);
    } else if (scene && topo && rt) {
        if (renderer)
            bvxglutils::RenderDataTools::optimize(factory, scene, renderer);
        if (strip)
            bvxglutils::RenderDataTools::optimize(factory, scene, strip);
        if (renderer) {
            bvxglutils::RenderDataTools::optimizeFonts(scene->fonts, renderer->fonts);
            if (strip)
                bvxglutils::RenderDataTools::optimizeTexts(dc, renderer->fonts, scene->texts, scene->textFont,
                                                           strip->textRenderers);
        }
        bvxsgutils::DataTools::insertPmi(scene, topo, rt, pmi, root, k);
    }

    if (markup && !markup->markups.empty()) {
        markup->markupsByPmi.insert({k, markup->markups.back()});
        bvxglutils::pmicolumns::markupIndex(*pmi).insert(
            {k, static_cast<std::int32_t>(markup->markups.size() - 1)});
    }

    int v = view ? view->viewValue2 : -1;
    if (bvxglutils::ViewHelper::isNewView(v, pmi)) {
        v = bvxglutils::ViewHelper::createCurrentView(root, pmi, view, renderer, newViewName(*pmi, viewPrefix));
        if (v != -1)
            bvxglutils::ViewHelper::associateVisibleEntities(pmi, rt, v);
    } else {
        pmi->viewPmis.addChild(v, k);
    }

    if (updater) {
        bvxui::Hint hint(bvx::HINT_PMI_FROM_MARKUP, document);
        updater->update(&hint);
    }
    return k;
}

} // namespace bvxgl
