// The explode tool as the program loads it, in the GUI plug-in test host, on the sample
// assembly: its ribbon button, the button's state for a part document and during a load, an
// explode by a click on the button and the restore by the home view. Screenshots go to
// build/tests/.
#include "framework/SchemaOf.h"
#include "plugins/analysistool/tests/gui/SampleAssembly.h"

#include "data/SCSceneRes.h"
#include "framework/HintCodes.h"
#include "framework/ui/IGUIPlugin.h"
#include "plugins/explodetool/SCExplodeComp.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

namespace {

const unsigned int kExplode = 102;

std::vector<bvxsg::Transform> transformsOf(const sampletest::SampleAssembly& sample)
{
    auto res = bvx::schema<bvxsg::SCSceneRes>(sample.document);
    return std::vector<bvxsg::Transform>(res->transforms.begin(), res->transforms.end());
}

bool sameTransforms(const std::vector<bvxsg::Transform>& a, const std::vector<bvxsg::Transform>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t t = 0; t < a.size(); ++t) {
        if (a[t].isSet != b[t].isSet)
            return false;
        for (unsigned char i = 0; i < 16; ++i)
            if (a[t].matrix[i] != b[t].matrix[i])
                return false;
    }
    return true;
}

TEST(ExplodeGui, ExplodesAndRestoresTheSampleAssembly)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("explodetool"), "");
    EXPECT_EQ(host.plugin()->getName(), L"Explode Plugin");
    sampletest::SampleAssembly sample;
    ASSERT_EQ(sample.open(*host.app), "");
    host.addToRibbon();
    host.updateRibbon();
    // No document shown yet: nothing to explode.
    EXPECT_FALSE(host.state(kExplode).enabled);
    host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    ASSERT_TRUE(sample.document->getSchema(bvxex::SCExplodeComp::TYPE));
    EXPECT_TRUE(host.state(kExplode).enabled);

    // The button sits in the Tools panels of Home and of the category two places on.
    const int id = host.resources->globalId(kExplode);
    wxRibbonButtonBar* row = bvxui::PanelButtons(host.category(1)->FindPanel("Tools"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->GetItemById(id));
    ASSERT_TRUE(bvxui::PanelButtons(host.category(3)->FindPanel("Tools")));
    EXPECT_TRUE(bvxui::PanelButtons(host.category(3)->FindPanel("Tools"))->GetItemById(id));
    host.ribbon()->SetActivePage(size_t(1));
    host.updateRibbon();
    host.pump();
    host.screenshot("explodetool_gui_ribbon.png");

    // During a load the button is greyed and a click does nothing.
    const std::vector<bvxsg::Transform> loaded = transformsOf(sample);
    host.busy = true;
    host.updateRibbon();
    host.pump();
    EXPECT_FALSE(host.state(kExplode).enabled);
    host.command(kExplode);
    EXPECT_TRUE(sameTransforms(transformsOf(sample), loaded));
    host.screenshot("explodetool_gui_busy.png");
    host.busy = false;
    host.updateRibbon();
    host.pump();

    // A click on the button explodes: parts move, the usage event is counted.
    bvxtest::clickAt(row, row->GetItemRect(id).GetPosition() + wxPoint(10, 10));
    host.pump();
    const std::vector<bvxsg::Transform> exploded = transformsOf(sample);
    EXPECT_FALSE(sameTransforms(exploded, loaded));
    EXPECT_EQ(sample.analytics->eventValue(L"explode"), L"1");
    // A second click moves nothing more.
    bvxtest::clickAt(row, row->GetItemRect(id).GetPosition() + wxPoint(10, 10));
    host.pump();
    EXPECT_TRUE(sameTransforms(transformsOf(sample), exploded));
    host.screenshot("explodetool_gui_exploded.png");

    // The home view puts every part back.
    host.hint(bvx::HINT_HOME_STATE);
    EXPECT_TRUE(sameTransforms(transformsOf(sample), loaded));
    // And the next explode moves the parts to the same places again.
    host.command(kExplode);
    EXPECT_TRUE(sameTransforms(transformsOf(sample), exploded));

    // A part document: the button is disabled.
    sample.info->infoValue1 = 0;
    sample.info->infoValue2 = 0;
    host.updateRibbon();
    host.pump();
    EXPECT_FALSE(host.state(kExplode).enabled);
    host.screenshot("explodetool_gui_part_document.png");
}

} // namespace
