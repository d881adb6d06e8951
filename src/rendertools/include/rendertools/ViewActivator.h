// Applies a stored model view: visibility of parts and annotations, markups, camera and
// sections. Applying the active view again returns to the normal display.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/BBox.h"
#include "data/Container.h"
#include "data/IActionFunctor.h"
#include "data/Transform.h"

#include <memory>

namespace bvxsg {
class SCInfo;
class SCPmi;
class SCScene;
class SCSceneRes;
class SCSceneRT;
class SCSceneTopo;
class SCView;
}
namespace bvxgl {
class SCClipping;
class SCMarkup;
class SCMeasure;
class SCRenderer;
}

namespace bvxglutils {

class RENDERTOOLS_API ViewActivator : public bvxsg::IActionFunctor
{
public:
    // The scene table must outlive the activator (its transform and box columns are used).
    ViewActivator(std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                  std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCInfo> info,
                  std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxsg::SCSceneRT> rt,
                  std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::SCClipping> clipping,
                  std::shared_ptr<bvxgl::SCMeasure> measure, std::shared_ptr<bvxgl::SCMarkup> markup);
    ViewActivator(std::shared_ptr<bvxsg::SCSceneRes> scene, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                  std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCInfo> info,
                  std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxsg::SCSceneRT> rt,
                  std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::SCClipping> clipping,
                  std::shared_ptr<bvxgl::SCMeasure> measure, std::shared_ptr<bvxgl::SCMarkup> markup);
    ViewActivator(const ViewActivator&);
    ~ViewActivator() override;

    // -1 hides everything and drops the sections. False, nothing changed, when a table is
    // missing or the key names no view.
    bool execute(const int& viewKey) override;

private:
    ViewActivator(const bvxsg::Container<int, bvxsg::Transform>* transforms,
                  const bvxsg::Container<int, bvxsg::BBox>* boxes, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                  std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCInfo> info,
                  std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxsg::SCSceneRT> rt,
                  std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::SCClipping> clipping,
                  std::shared_ptr<bvxgl::SCMeasure> measure, std::shared_ptr<bvxgl::SCMarkup> markup);

    const bvxsg::Container<int, bvxsg::Transform>* m_transforms;
    const bvxsg::Container<int, bvxsg::BBox>* m_boxes;
    std::shared_ptr<bvxsg::SCSceneTopo> m_topo;
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    std::shared_ptr<bvxgl::SCRenderer> m_renderer;
    std::shared_ptr<bvxsg::SCInfo> m_info;
    // Weakly: the view table keeps the activator (its shared functor).
    std::weak_ptr<bvxsg::SCView> m_view;
    std::shared_ptr<bvxgl::SCClipping> m_clipping;
    std::shared_ptr<bvxgl::SCMeasure> m_measure;
    std::shared_ptr<bvxgl::SCMarkup> m_markup;
};

} // namespace bvxglutils
