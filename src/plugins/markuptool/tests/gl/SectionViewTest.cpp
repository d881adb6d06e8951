// A section view stored by Add Section comes back: applying its model view again through the
// view activator (with the section activator the program installs) turns the stored section
// back into the clip plane, with its cap and outline flags.
#include "MarkupScene.h"

#include "MarkupPlugin.h"

#include "renderer/manip/ClipManipulator.h"
#include "renderer/manip/SectionActivator.h"

#include "data/PMIRecords.h"
#include "data/SCScene.h"
#include "data/Transform.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"
#include "math/PlaneUtils.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/SCClipping.h"
#include "rendertools/ViewActivator.h"
#include "testsupport/FakeApplication.h"

using namespace bvxmarkup;
using namespace markuptest;

TEST_F(MarkupScene, SectionViewComesBackWithItsFlags)
{
    start();
    // A model as an importer leaves it: its nodes' transforms listed.
    d.td.scene->transforms.insert(bvxsg::Transform());
    auto clipping = std::make_shared<bvxgl::SCClipping>();
    d.doc->setSchema(clipping->type(), clipping);
    auto clip = std::make_shared<bvxgl::ClipManipulator>(d.doc, std::make_shared<bvxgl::Cursor>());
    d.renderer->manipulators.insert(clip);
    d.td.pmi->shared = std::make_shared<bvxgl::SectionActivator>(d.renderer, d.td.pmi);
    auto activator = std::make_shared<bvxglutils::ViewActivator>(d.td.scene, d.td.topo, d.td.pmi, d.td.info, d.td.view,
                                                                 d.td.rt, d.renderer, clipping, d.measure, d.markup);

    const bvxmath::Tuple<float, 4> plane = bvxmath::PlaneUtils::create(V3(0, 0, 0.04f), V3(0, 0, 1));
    clipping->planes = {plane};
    clipping->cap = true;
    clipping->profile = true;
    auto app = std::make_shared<bvxtest::FakeApplication>();
    app->document = d.doc;
    MarkupPlugin plugin;
    bvxui::Hint shown(bvx::HINT_DOCUMENT_DISPLAYED, std::shared_ptr<bvx::IDocument>(d.doc));
    plugin.OnUpdate(&shown);
    plugin.OnCommand(nullptr, CMD_ADD_SECTION, app);
    ASSERT_EQ(d.td.pmi->sections.size(), 1);
    const int view = d.td.view->viewValue2;
    ASSERT_NE(view, -1);

    // The section goes, then the stored view is applied again.
    clipping->cleanup();
    clipping->cap = false;
    clipping->profile = false;
    d.td.view->viewValue2 = -1;
    ASSERT_TRUE(activator->execute(view));
    ASSERT_EQ(clipping->planes.size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(clipping->planes[0][i], plane[i], 1e-4f) << i;
    EXPECT_NEAR(clipping->planes[0][3], plane[3], 1e-4f);
    EXPECT_TRUE(clipping->cap);
    EXPECT_TRUE(clipping->profile);
}
