// The program with the measuring tool, for the tests that drive it in the real window: the
// tool's engine in the view and the Measure button pressed with the mouse.
#pragma once

#include "app/window/tests/gui/FrameTestSupport.h"

#include "renderer/measure/IMeasureManipulator.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/uiaction.h>

#include <cmath>

namespace measureprogram {

class MeasureProgramTest : public guitest::ProgramTest
{
protected:
    bvxgl::IMeasureManipulator* engine()
    {
        const auto renderer = core().document().rendererSchema();
        for (const auto& m : renderer->manipulators)
            if (auto* tool = dynamic_cast<bvxgl::IMeasureManipulator*>(m.get()))
                return tool;
        return nullptr;
    }
    // Starts the program on file in a window wide enough for every panel of Home and waits
    // until the file is read.
    void openWide(const std::string& file)
    {
        start({file});
        ASSERT_TRUE(m_frame);
        m_frame->SetSize(1560, 760);
        ASSERT_TRUE(guitest::pumpUntil([this] { return !loading(); }));
        guitest::pumpFor(500);
    }
    // openWide(), then Measure pressed: the tool measures in its standard mode.
    void startMeasuringOn(const std::string& file)
    {
        openWide(file);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(engine());
        pressMeasure();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(engine()->getMode(), 27);
    }
    // Presses the first button of the Measure panel of the active category with the mouse.
    void pressMeasure()
    {
        wxRibbonBar* ribbon = m_frame->ribbon();
        auto* category =
            dynamic_cast<bvxui::BrimvexCategory*>(ribbon->GetPage(size_t(ribbon->GetActivePage())));
        ASSERT_TRUE(category);
        wxRibbonPanel* panel = category->FindPanel("Measure");
        ASSERT_TRUE(panel);
        wxRibbonButtonBar* bar = bvxui::PanelButtons(panel);
        ASSERT_GE(bar->GetButtonCount(), 3u);
        const int measure = bar->GetItemId(bar->GetItem(0));
        const wxRect r = bar->GetItemRect(measure);
        m_frame->Raise();
        guitest::pumpFor(200);
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 3)));
        guitest::pumpFor(100);
        mouse.MouseDown();
        guitest::pumpFor(80);
        mouse.MouseUp();
        guitest::pumpFor(300);
    }
    // The screen pixel of a scene point.
    wxPoint screenOf(const bvxmath::Tuple<float, 3>& world)
    {
        const auto camera = core().document().rendererSchema()->camera;
        const auto s = bvxglutils::MeasureUtils::screenPoint(world, camera);
        wxWindow* view = m_frame->view();
        return view->ClientToScreen(
            wxPoint(int(std::lround(s[0])), view->GetClientSize().y - int(std::lround(s[1]))));
    }
    // The pointer moved onto a screen point as a hand moves it (it arrives from beside it).
    void moveTo(const wxPoint& at)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(at + wxPoint(2, 1));
        guitest::pumpFor(120);
        mouse.MouseMove(at);
        guitest::pumpFor(250);
    }
    // The left button pressed and released where the pointer is.
    void click()
    {
        wxUIActionSimulator mouse;
        mouse.MouseDown();
        guitest::pumpFor(80);
        mouse.MouseUp();
        guitest::pumpFor(250);
    }
};

} // namespace measureprogram
