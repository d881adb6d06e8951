// The program with the measuring tool, for the tests that drive it in the real window: the
// tool's engine in the view and the Measure button pressed with the mouse.
#pragma once

#include "app/window/tests/gui/FrameTestSupport.h"

#include "renderer/measure/IMeasureManipulator.h"
#include "rendermodel/SCRenderer.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/uiaction.h>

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
};

} // namespace measureprogram
