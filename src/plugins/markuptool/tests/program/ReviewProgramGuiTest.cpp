// The markup, measuring, sectioning and model-view tools together in the running program on the
// sample assembly, as a user combines them: Dimension pressed, two faces picked, a third click
// placing the label, and the measured distance filed as a dimension markup; then the model cut
// by a capped and outlined XY plane, stored with Add Section, the cut removed, and the stored
// section view switched on again in the model-views pane, which brings back its plane with its
// cap and outline; and a filed dimension picked by its label, carried by the pointer and dropped by
// a click, or dragged by its label with the button held. Saves review_program_*.png after each
// step.
#include "app/window/tests/gui/FrameTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "testsupport/gui/Pointing.h"

#include "data/SCPmi.h"
#include "data/SCView.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cmath>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

// The first window below w (w included) of class T for which pred holds.
template <class T, class Pred>
T* findWindow(wxWindow* w, const Pred& pred)
{
    if (auto* t = dynamic_cast<T*>(w))
        if (pred(t))
            return t;
    for (wxWindow* child : w->GetChildren())
        if (T* found = findWindow<T>(child, pred))
            return found;
    return nullptr;
}

class ReviewProgramGui : public guitest::ProgramTest
{
protected:
    bvx::IDocument& doc() { return m_app->core().document(); }
    void shot(const char* name) { ProgramTest::shot(std::string("review_program_") + name); }
    // Clicks element n of the Home category's panel of that label with the pointer.
    void press(const wxString& panelLabel, int element)
    {
        wxRibbonBar* ribbon = m_frame->ribbon();
        ribbon->SetActivePage(size_t(1));
        pumpFor(200);
        auto* home = dynamic_cast<bvxui::BrimvexCategory*>(ribbon->GetPage(size_t(1)));
        ASSERT_TRUE(home);
        int panel = -1;
        for (size_t i = 0; i < size_t(home->GetPanelCount()); ++i)
            if (home->GetPanel(i)->GetLabel() == panelLabel)
                panel = int(i);
        ASSERT_GE(panel, 0) << panelLabel;
        wxRibbonButtonBar* bar = bvxui::ElementBar(home, panel);
        const int id = bvxui::ElementId(home, panel, element);
        ASSERT_TRUE(bar && id >= 0) << panelLabel << " " << element;
        const wxRect r = bar->GetItemRect(id);
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 3)));
        pumpFor(150);
        mouse.MouseClick();
        pumpFor(400);
    }
    // Presses the element until done() holds: a busy machine can lose a click, so it is made
    // again, past the double-click time, up to three times.
    template <class Done>
    bool pressUntil(const wxString& panelLabel, int element, const Done& done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            press(panelLabel, element);
            if (pumpUntil(done, 2000))
                return true;
            pumpFor(600);
        }
        return false;
    }
    void openSample()
    {
        startWide(kSample);
        if (!HasFatalFailure())
            m_frame->Raise();
    }
    // Dimension pressed (measurement results become markups), the top of the base plate and the
    // top of a bolt head picked (two parallel faces), and a third click placing the label beside
    // the model; with shots, a picture after each pick.
    void fileDimension(bool shots = false)
    {
        const auto markup = bvx::schema<bvxgl::SCMarkup>(doc());
        const auto measure = bvx::schema<bvxgl::SCMeasure>(doc());
        ASSERT_TRUE(markup && measure);
        ASSERT_TRUE(pressUntil("Markup", 2, [&] { return measure->m_saveMode == bvxgl::SAVE_MARKUP; }));
        clickView(0.34, 0.64);
        if (shots)
            shot("dimension_first_pick");
        clickView(0.323, 0.56);
        if (shots)
            shot("dimension_second_pick");
        clickView(0.22, 0.55);
        ASSERT_TRUE(pumpUntil([&] { return !markup->markups.empty(); }, 3000)) << "no dimension markup";
    }
    void moveFiledDimension(bool held);
    // A click in the view at a point given as fractions of its size.
    void clickView(double fx, double fy)
    {
        wxWindow* view = m_frame->view();
        const wxSize size = view->GetClientSize();
        const wxPoint at = view->ClientToScreen(wxPoint(int(size.x * fx), int(size.y * fy)));
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        pumpFor(150);
        mouse.MouseMove(at + wxPoint(1, 0));
        pumpFor(250);
        mouse.MouseClick();
        pumpFor(400);
    }
};

} // namespace

TEST_F(ReviewProgramGui, DimensionFromAMeasureAndASectionViewThatComesBack)
{
    ASSERT_NO_FATAL_FAILURE(openSample());
    shot("open");

    const auto markup = bvx::schema<bvxgl::SCMarkup>(doc());
    const auto measure = bvx::schema<bvxgl::SCMeasure>(doc());
    const auto clipping = bvx::schema<bvxgl::SCClipping>(doc());
    const auto pmi = bvx::schema<bvxsg::SCPmi>(doc());
    ASSERT_TRUE(markup && measure && clipping && pmi);

    ASSERT_NO_FATAL_FAILURE(fileDimension(true));
    shot("dimension_filed");
    ASSERT_EQ(markup->markups.size(), 1u);
    const auto dimension = markup->markups[0];
    ASSERT_EQ(dimension->points.size(), 3u);
    ASSERT_FALSE(dimension->m_texts.empty());
    const std::wstring label = dimension->m_texts[0].get();
    EXPECT_EQ(label, L"5.000 mm") << "the height of a bolt head";
    EXPECT_EQ(measure->m_saveMode, bvxgl::SAVE_MEASURE) << "filing the dimension ends the switch";
    EXPECT_EQ(markup->markupsByPmi.size(), 1u) << "the dimension is filed as PMI";

    // A capped and outlined XY cut, stored as a section view.
    ASSERT_TRUE(pressUntil("Section", 1, [&] { return clipping->planes.size() == 1u; }));  // XY
    ASSERT_TRUE(pressUntil("Section", 6, [&] { return clipping->cap; }));                    // Cap
    ASSERT_TRUE(pressUntil("Section", 8, [&] { return clipping->profile; }));                // Outline
    ASSERT_EQ(clipping->planes.size(), 1u);
    ASSERT_TRUE(clipping->clippingOn && clipping->cap && clipping->profile);
    const auto plane = clipping->planes[0];
    shot("section_cut");
    ASSERT_TRUE(pressUntil("Markup", 4, [&] { return pmi->sections.size() == 1; }));  // Add Section
    shot("section_stored");

    // The cut taken away: Section pressed again, then Cap and Outline off.
    ASSERT_TRUE(pressUntil("Section", 6, [&] { return !clipping->cap; }));
    ASSERT_TRUE(pressUntil("Section", 8, [&] { return !clipping->profile; }));
    ASSERT_TRUE(pressUntil("Section", 0, [&] { return clipping->planes.empty() || !clipping->clippingOn; }));
    EXPECT_TRUE(clipping->planes.empty() || !clipping->clippingOn);
    shot("section_removed");

    // The stored view switched on in the model-views pane: its check box clicked.
    wxTreeCtrl* views = nullptr;
    wxTreeItemId item;
    auto* outlook = findWindow<bvxui::CBOutlookTabCtrl>(m_frame, [](auto*) { return true; });
    ASSERT_TRUE(outlook);
    for (size_t page = 0; page < outlook->GetPageCount() && !views; ++page)
        if (outlook->GetPageText(page) != "Model Views")
            continue;
        else if (auto* tree = findWindow<wxTreeCtrl>(outlook->GetPage(page), [](auto*) { return true; }))
            if (wxTreeItemId found = bvxtest::findTreeItem(tree, tree->GetRootItem(), "View_");
                found.IsOk()) {
                outlook->SetSelection(page);
                views = tree;
                item = found;
            }
    ASSERT_TRUE(views) << "no model-views pane holding the stored view";
    pumpFor(300);
    views->EnsureVisible(item);
    pumpFor(200);
    wxRect row;
    ASSERT_TRUE(views->GetBoundingRect(item, row, false));
    const auto viewTable = bvx::schema<bvxsg::SCView>(doc());
    ASSERT_TRUE(viewTable);
    // The view's check box switches it on (a view that is still the active one is switched off
    // by the first click and on again by the second).
    for (int click = 0; click < 2; ++click) {
        const bool wasActive = viewTable->viewValue2 != -1;
        item = bvxtest::findTreeItem(views, views->GetRootItem(), "View_");
        ASSERT_TRUE(item.IsOk() && views->GetBoundingRect(item, row, false));
        wxUIActionSimulator mouse;
        mouse.MouseMove(views->ClientToScreen(wxPoint(row.x + 6, row.y + row.height / 2)));
        pumpFor(200);
        mouse.MouseClick();
        ASSERT_TRUE(pumpUntil([&] { return (viewTable->viewValue2 != -1) != wasActive; }, 3000))
            << "the check box did not switch the view";
        if (viewTable->viewValue2 != -1)
            break;
        // Past the double-click time, so that the next click is a click of its own.
        mouse.MouseMove(views->ClientToScreen(wxPoint(row.x + 120, row.y + 4 * row.height)));
        pumpFor(900);
    }
    ASSERT_NE(viewTable->viewValue2, -1) << "the stored view is not active";
    pumpFor(400);
    shot("section_view_again");
    ASSERT_EQ(clipping->planes.size(), 1u) << "the stored plane did not come back";
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(clipping->planes[0][i], plane[i], 1e-4f) << i;
    EXPECT_TRUE(clipping->clippingOn);
    EXPECT_TRUE(clipping->cap);
    EXPECT_TRUE(clipping->profile);
}

// The filed dimension moved up by its label, either picked by a click, carried by the pointer and
// dropped by a click, or dragged with the left button held: the label goes up with the pointer,
// alone (no second label beside it), the measured value unchanged, and the view does not turn.
void ReviewProgramGui::moveFiledDimension(bool held)
{
    ASSERT_NO_FATAL_FAILURE(openSample());
    const auto markup = bvx::schema<bvxgl::SCMarkup>(doc());
    const auto measure = bvx::schema<bvxgl::SCMeasure>(doc());
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(doc());
    ASSERT_TRUE(markup && measure && renderer && renderer->camera);
    ASSERT_NO_FATAL_FAILURE(fileDimension());
    const auto dimension = markup->markups[0];
    ASSERT_EQ(dimension->points.size(), 3u);
    const auto placedAt = dimension->points[2];
    shot("dimension_move_filed");

    pumpFor(700);
    const auto modelView = renderer->camera->modelView();
    wxWindow* view = m_frame->view();
    const wxSize size = view->GetClientSize();
    const wxPoint label(int(size.x * 0.22), int(size.y * 0.55));
    wxUIActionSimulator mouse;
    mouse.MouseMove(view->ClientToScreen(label));
    pumpFor(250);
    if (held) {
        mouse.MouseDown();
        pumpFor(150);
    } else {
        // A click on the label picks the stored dimension; the pointer then carries it.
        mouse.MouseClick();
        ASSERT_TRUE(pumpUntil([&] { return !markup->firstSelection.empty(); }, 3000))
            << "the dimension was not picked";
    }
    for (int step = 1; step <= 6; ++step) {
        mouse.MouseMove(view->ClientToScreen(label + wxPoint(0, -10 * step)));
        pumpFor(120);
        for (const auto& r : measure->tmpRenderers)
            EXPECT_FALSE(r) << "a measuring preview beside the moved dimension, step " << step;
        EXPECT_EQ(dimension->m_texts.size(), 1u) << step;
    }
    shot(held ? "dimension_drag_held" : "dimension_move_carried");
    if (held)
        mouse.MouseUp();
    else
        mouse.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return markup->firstSelection.empty(); }, 3000)) << "the dimension was not dropped";
    shot(held ? "dimension_drag_dropped" : "dimension_move_dropped");
    ASSERT_EQ(dimension->points.size(), 3u);
    EXPECT_GT(std::fabs(dimension->points[2][0] - placedAt[0]) + std::fabs(dimension->points[2][1] - placedAt[1]) +
                  std::fabs(dimension->points[2][2] - placedAt[2]),
              1e-4f)
        << "the label stayed where it was filed";
    ASSERT_FALSE(dimension->m_texts.empty());
    EXPECT_EQ(std::wstring(dimension->m_texts[0].get()), L"5.000 mm");
    EXPECT_FALSE(dimension->preview) << "still being moved";
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(renderer->camera->modelView()[i], modelView[i]) << "the view turned, element " << i;
}

TEST_F(ReviewProgramGui, AFiledDimensionIsPickedCarriedAndDroppedWithThePointer)
{
    moveFiledDimension(false);
}

TEST_F(ReviewProgramGui, AFiledDimensionIsDraggedWithTheButtonHeld)
{
    moveFiledDimension(true);
}
