#include "app/window/ViewToolsFactory.h"

#include "app/window/PaneSupport.h"
#include "data/NULLDeleter.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "framework/IUpdater.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/CameraManipulator.h"
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/manip/SectionActivator.h"
#include "renderer/manip/SelectManipulator.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PickFilters.h"
#include "rendertools/Selectors.h"

namespace bvxview {

namespace {

constexpr unsigned short kHighlightPick = 39;  // meshes, polylines, points and texts
constexpr unsigned short kSelectPick = 63;

} // namespace

ViewTools makeViewTools(bvx::IDocument* document, bvx::IUpdater* updater)
{
    ViewTools tools;
    const std::shared_ptr<bvx::IDocument> doc = bvxsg::borrowed(*document);
    const std::shared_ptr<bvx::IUpdater> views = updater ? bvxsg::borrowed(*updater) : nullptr;
    auto highlight = std::make_shared<bvxgl::HighlightManipulator>(doc, std::make_shared<bvxgl::Cursor>());
    auto select = std::make_shared<bvxgl::SelectManipulator>(
        doc, views, std::make_shared<bvxglutils::DefFilter>(bvxgl::PICKFLAGS(kSelectPick)), nullptr);
    tools.highlight = highlight;
    tools.select = select;
    tools.customize = [highlight, select](bvx::IDocument& d) {
        const auto rt = bvx::schema<bvxsg::SCSceneRT>(&d);
        const auto pmi = bvx::schema<bvxsg::SCPmi>(&d);
        const auto renderer = bvx::schema<bvxgl::SCRenderer>(&d);
        highlight->customize(std::make_shared<bvxglutils::HighlightFilter>(rt, bvxgl::PICKFLAGS(kHighlightPick)),
                             nullptr);
        select->customize(std::make_shared<bvxglutils::DefFilter>(bvxgl::PICKFLAGS(kSelectPick)),
                          std::make_shared<bvxglutils::GraphicsSelector>(pmi, rt, renderer));
    };
    tools.drop = [highlight, select] {
        highlight->customize(nullptr, nullptr);
        select->customize(nullptr, nullptr);
    };
    tools.removeCrossHair = [](bvxgl::SCRenderer& renderer) {
        for (const auto& m : renderer.manipulators)
            if (auto* camera = dynamic_cast<bvxgl::CameraManipulator*>(m.get())) {
                camera->removeCrossHair();
                break;
            }
    };
    tools.installSectionTools = [](bvx::IDocument& d) {
        const auto pmi = bvx::schema<bvxsg::SCPmi>(&d);
        const auto renderer = bvx::schema<bvxgl::SCRenderer>(&d);
        if (pmi && renderer)
            pmi->shared = std::make_shared<bvxgl::SectionActivator>(renderer, pmi);
    };
    tools.installClipProfiler = [](bvx::IDocument& d) {
        const auto clipping = bvx::schema<bvxgl::SCClipping>(&d);
        if (!clipping)
            return;
        const auto info = bvx::schema<bvxsg::SCInfo>(&d);
        const float tolerance = info ? info->tolerance : 0.001f;
        clipping->profiler = std::make_shared<bvxgl::BasicClipProfiler>(bvxsg::borrowed(d), tolerance);
    };
    return tools;
}

} // namespace bvxview
