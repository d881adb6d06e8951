#include "rendertools/ViewHelper.h"

#include "rendertools/PmiColumns.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCView.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"

#include <algorithm>

namespace bvxglutils {

int ViewHelper::createCurrentView(const int& owner, std::shared_ptr<bvxsg::SCPmi> pmi,
                                  std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxgl::SCRenderer> renderer,
                                  const std::wstring& name)
{
    if (!pmi || !view || !renderer || !renderer->camera)
        return -1;
    bvxgl::CameraHelper::Vector eye, target, direction, up;
    bvxgl::CameraHelper::getEyeTargetUp(renderer->camera, eye, target, direction, up, true);
    auto record = std::make_shared<bvxsg::View>();
    record->setName(name.c_str());
    record->cameraPoint1 = eye;
    record->cameraPoint2 = target;
    record->up = up;
    const int key = pmi->views.insert(record);
    pmi->viewNode.insert(key, owner, 0);
    pmicolumns::viewValue(*pmi).insert(key, -1, 0);
    pmi->nodeViews.addChild(owner, key);
    pmi->viewNodes.resizeToFitKey(key, std::vector<int>());
    pmi->viewPmis.resizeToFitKey(key, std::vector<int>());
    view->viewValue2 = key;
    pmicolumns::createdViews(*pmi).insert(key);
    pmi->addedViews.push_back(key);
    return key;
}

void ViewHelper::associateVisibleEntities(std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> rt,
                                          int viewKey)
{
    if (!pmi || !rt || viewKey < 0)
        return;
    const std::vector<bool>& nodes = rt->visibility.nodeVisible;
    const std::vector<bool>& pmis = rt->visibility.pmiVisible;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n] || static_cast<int>(n) >= pmi->nodePmis.size())
            continue;
        for (int d : pmi->nodePmis.getValue(static_cast<int>(n))) {
            if (d < 0 || static_cast<std::size_t>(d) >= pmis.size() || !pmis[static_cast<std::size_t>(d)])
                continue;
            const std::shared_ptr<bvxsg::PMI>& record = d < pmi->pmis.size() ? pmi->pmis.getValue(d) : nullptr;
            if (record && record->type() == bvxsg::PMI::PMI_SECTION)
                continue;
            pmi->viewPmis.addChild(viewKey, d);
        }
    }
}

bool ViewHelper::isNewView(const int& key, std::shared_ptr<bvxsg::SCPmi> pmi)
{
    if (key == -1 || !pmi)
        return true;
    const bvxsg::Container<int, int>& created = pmicolumns::createdViews(*pmi);
    return std::find(created.begin(), created.end(), key) == created.end();
}

} // namespace bvxglutils
