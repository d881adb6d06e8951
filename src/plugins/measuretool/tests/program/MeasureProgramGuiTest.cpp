// The measuring tool in the program as a user starts it, on a real model: the program loads
// the plug-in from its folder, the tool's panel sits on the ribbon and its section-profile
// builder in the clipping table, Measure pressed with the mouse starts measuring, and the
// pointer over the model hovers a part (the view's pick in the real window). Saves
// measuretool_program_measuring.png and measuretool_program_hover.png in the tests folder.
#include "MeasureProgramSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"


#include "data/IClipProfiler.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>
#include <typeinfo>

namespace {

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

class MeasureProgramGui : public measureprogram::MeasureProgramTest
{
protected:
    void shot(const char* name) { ProgramTest::shot(std::string("measuretool_program_") + name); }
};

TEST_F(MeasureProgramGui, MeasurePressedOnTheRibbonStartsMeasuring)
{
    start({kSample});
    ASSERT_TRUE(m_frame);
    // Wide enough that the Home category shows every tool's panel open (the markup and
    // sectioning tools put theirs there too; a narrower frame folds some into a drop-down).
    m_frame->SetSize(1560, 760);
    ASSERT_TRUE(guitest::pumpUntil([this] { return *core().document().GetLoadState() != 1; }));
    guitest::pumpFor(500);
    ASSERT_TRUE(engine()) << "the measuring tool is not in the view";
    const auto clipping = bvx::schema<bvxgl::SCClipping>(core().document());
    ASSERT_TRUE(clipping && clipping->profiler);
    EXPECT_NE(std::string(typeid(*clipping->profiler).name()).find("AdvancedClipProfiler"), std::string::npos);

    // The Measure button of the active category, pressed with the mouse.
    pressMeasure();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(engine());
    EXPECT_EQ(engine()->getMode(), 27);
    EXPECT_EQ(engine()->getFilter(), 15);

    shot("measuring");

    // The pointer over the middle of the view, where the fitted assembly lies, hovers what is
    // under it; in a corner, beside the model, nothing.
    const auto measuring = bvx::schema<bvxgl::SCMeasure>(core().document());
    ASSERT_TRUE(measuring);
    wxWindow* view = m_frame->view();
    const wxSize size = view->GetClientSize();
    struct Case { wxPoint at; bool hovered; const char* what; };
    const Case cases[] = {
        {wxPoint(size.x - 20, 20), false, "the corner beside the model"},
        {wxPoint(size.x / 2, size.y / 2), true, "the middle of the model"},
        {wxPoint(size.x - 30, 30), false, "the corner again"},
    };
    wxUIActionSimulator mouse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mouse.MouseMove(view->ClientToScreen(c.at));
        guitest::pumpFor(150);
        mouse.MouseMove(view->ClientToScreen(c.at + wxPoint(1, 1)));
        guitest::pumpFor(300);
        EXPECT_EQ(!measuring->highlighted.empty(), c.hovered);
        if (c.hovered)
            shot("hover");
    }
}

} // namespace
