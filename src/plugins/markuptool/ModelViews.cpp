#include "ModelViews.h"

#include "NotePrompts.h"
#include "framework/SchemaOf.h"

#include "renderer/measure/MarkupPmi.h"

#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/IApplication.h"
#include "math/PlaneUtils.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/ViewHelper.h"

#include <cmath>

namespace bvxmarkup {

int addModelView(const std::shared_ptr<bvx::IDocument>& document)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    auto view = bvx::schema<bvxsg::SCView>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!pmi || !info || !view || !rt || !renderer)
        return -1;
    const int id = bvxglutils::ViewHelper::createCurrentView(info->rootNode, pmi, view, renderer,
                                                             bvxgl::newViewName(*pmi, markupText(136, L"View_")));
    if (id == -1)
        return -1;
    bvxglutils::ViewHelper::associateVisibleEntities(pmi, rt, id);
    if (auto clipping = bvx::schema<bvxgl::SCClipping>(document))
        clipping->cleanup();
    return id;
}

namespace {

// The box of the visible model below the root, else the root's stored box.
bvxsg::BBox modelBox(const std::shared_ptr<bvx::IDocument>& document, int root)
{
    auto scene = bvx::schema<bvxsg::SCScene>(document);
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    bvxsg::BBox box;
    if (topo && rt && pmi) {
        if (res && !res->boxes.empty())
            box = bvxsgutils::BBoxUtils::get(res, topo, pmi, rt, root, false, true);
        else if (scene && !scene->boxes.empty())
            box = bvxsgutils::BBoxUtils::get(scene, topo, pmi, rt, root, false, true);
    }
    if (box.valid || !topo)
        return box;
    const int key = root >= 0 && root < topo->nodeBox.size() ? topo->nodeBox.getValue(root) : -1;
    const bvxsg::Container<int, bvxsg::BBox>* boxes =
        scene && !scene->boxes.empty() ? &scene->boxes : res && !res->boxes.empty() ? &res->boxes : nullptr;
    if (boxes && key >= 0 && key < boxes->size()) {
        box = boxes->getValue(key);
        box.valid = true;
    }
    return box;
}

} // namespace

void insertSectionPmi(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvxsg::Section>& section,
                      int view)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    if (!pmi || !info || !section)
        return;
    auto scene = bvx::schema<bvxsg::SCScene>(document);
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    int root = info->rootNode;
    int k = pmi->pmis.insert(section);
    pmi->nodePmis.addChild(root, k);
    pmi->pmiNode.insert(k, root, 0);
    bvxglutils::pmicolumns::markupKeys(*pmi).insert(k);
    pmi->addedPmis.push_back(k);
    pmi->viewPmis.addChild(view, k);
    if (topo && rt) {
        if (scene && !scene->boxes.empty())
            bvxsgutils::DataTools::insertPmi(scene, topo, rt, pmi, root, k);
        else if (res && !res->boxes.empty())
            bvxsgutils::DataTools::insertPmi(res, topo, rt, pmi, root, k);
    }
    const int s = pmi->sections.insert(section);
    bvxglutils::pmicolumns::viewSections(*pmi).addChild(view, s);
}

void addSectionView(const std::shared_ptr<bvx::IApplication>& application, bvx::HWND owner,
                    const std::vector<std::wstring>& texts, const MessageBox& message)
{
    auto document = application ? application->getDocument() : nullptr;
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    auto view = bvx::schema<bvxsg::SCView>(document);
    auto clipping = bvx::schema<bvxgl::SCClipping>(document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    if (!pmi || !info || !view || !clipping || clipping->planes.empty())
        return;
    auto text = [&](std::size_t i) { return i < texts.size() ? texts[i] : std::wstring(); };
    if (clipping->planes.size() > 1) {
        if (message)
            message(owner, text(0), text(1));
        return;
    }
    auto section = std::make_shared<bvxsg::Section>();
    section->sectionFlag1 = clipping->cap ? 1 : 0;
    section->sectionFlag2 = clipping->profile ? 1 : 0;
    const std::wstring name = bvxgl::newSectionName(*pmi, markupText(138, L"Section_"));
    const Plane plane = clipping->planes.front();
    Vec3 centre;
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(modelBox(document, info->rootNode), centre, radius);
    if (!std::isfinite(centre[0]) || !std::isfinite(centre[1]) || !std::isfinite(centre[2]))
        centre = Vec3();
    section->planePoint = bvxmath::PlaneUtils::project(centre, plane);
    section->planeNormal = Vec3(plane[0], plane[1], plane[2]);
    section->setName(name.c_str());

    int id = view->viewValue2;
    if (bvxglutils::ViewHelper::isNewView(id, pmi)) {
        id = bvxglutils::ViewHelper::createCurrentView(info->rootNode, pmi, view, renderer, name);
        if (id == -1)
            return;
        bvxglutils::ViewHelper::associateVisibleEntities(pmi, rt, id);
        insertSectionPmi(document, section, id);
        return;
    }
    const auto& sections = bvxglutils::pmicolumns::viewSections(*pmi);
    if (id < sections.size() && !sections.getValue(id).empty()) {
        application->setStatusText(text(2).c_str());
        return;
    }
    insertSectionPmi(document, section, id);
}

} // namespace bvxmarkup
