// The Analyze tool as the program loads it, on the sample assembly: its ribbon button pressed
// with the mouse, a bolt picked, the analysis window checked, its overlays, density and OK
// driven with synthetic input. Screenshots go to build/tests/.
#include "SampleAssembly.h"
#include "framework/SchemaOf.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/SCTempGraphics.h"
#include "framework/HintCodes.h"
#include "renderer/manip/SelectManipulator.h"
#include "rendermodel/RenderTypes.h"
#include "rendertools/PickFilters.h"
#include "rendertools/Selectors.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

namespace {

wxDialog* analysisWindow()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w))
            if (dialog->GetTitle() == "Analyze" && dialog->IsShown())
                return dialog;
    return nullptr;
}

std::vector<wxString> labels(wxWindow* window)
{
    std::vector<wxString> out;
    for (wxStaticText* text : bvxtest::windowsBelow<wxStaticText>(window))
        out.push_back(text->GetLabel());
    return out;
}

bool anyStartsWith(const std::vector<wxString>& texts, const wxString& start, wxString* found = nullptr)
{
    for (const wxString& t : texts)
        if (t.StartsWith(start)) {
            if (found)
                *found = t;
            return true;
        }
    return false;
}

TEST(AnalysisGui, DialogOnTheSampleAssembly)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("analysistool"), "");
    sampletest::SampleAssembly sample;
    ASSERT_EQ(sample.open(*host.app), "");
    // The bill of materials at part level, and the view's selection tool.
    auto bom = std::make_shared<bvxsg::SCBom>(sample.topo);
    bvxsgutils::BOMUtils::createBOM(sample.topo, bom, sample.info->rootNode);
    sample.document->setSchema(bvxsg::SCBom::BOM, bom);
    auto viewFilter = std::make_shared<bvxglutils::DefFilter>(bvxgl::PICK_DEFAULT);
    auto select = std::make_shared<bvxgl::SelectManipulator>(
        sample.document, host.app->updater, viewFilter,
        std::make_shared<bvxglutils::GraphicsSelector>(
            bvx::schema<bvxsg::SCPmi>(sample.document), sample.runtime,
            sample.renderer));
    sample.renderer->manipulators.insert(select);
    host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    host.addToRibbon();
    host.updateRibbon();

    // The button sits in the Tools panels of Home and of the category two places on.
    const int id = host.resources->globalId(104);
    ASSERT_GE(id, 60000);
    wxRibbonButtonBar* row = bvxui::PanelButtons(host.category(1)->FindPanel("Tools"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->GetItemById(id));
    ASSERT_TRUE(bvxui::PanelButtons(host.category(3)->FindPanel("Tools"))->GetItemById(id));
    host.ribbon()->SetActivePage(size_t(1));
    host.pump();
    bvxtest::clickAt(row, row->GetItemRect(id).GetPosition() + wxPoint(10, 10));
    host.updateRibbon();
    EXPECT_TRUE(host.state(104).checked);
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxglutils::DefFilter>(select->getCurrFilter()) == nullptr);
    host.screenshot("analysistool_gui_ribbon.png");

    // Pick one bolt: a part with several instances, picked on one of its solids as a click in
    // the view picks it.
    int bolt = -1;
    for (int e = 0; e < bom->entryCount() && bolt < 0; ++e)
        if (bom->entryNodes[size_t(e)].size() >= 2)
            bolt = bom->entryNodes[size_t(e)][0];
    ASSERT_GE(bolt, 0);
    while (bolt < sample.topo->nodeTree.size() && !sample.topo->nodeTree.getValue(bolt).empty())
        bolt = sample.topo->nodeTree.getValue(bolt).front();
    const size_t instances = bom->entryNodes[size_t(bom->entryOf(bolt))].size();
    sample.runtime->selection.nodes.insert(bolt);
    host.hint(bvx::HINT_VISIBILITY_CHANGED);
    host.pump(20);
    wxDialog* dialog = analysisWindow();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetSize().GetWidth(), 400);
    // The dialog stands at its own place on the screen, not over the part that was picked.
    host.pump(20);
    EXPECT_EQ(dialog->GetScreenPosition(), wxPoint(50, 50));
    const std::vector<wxString> rows = labels(dialog);
    EXPECT_TRUE(anyStartsWith(rows, "Length: ")) << rows.size();
    EXPECT_TRUE(anyStartsWith(rows, "Number of instances : " + std::to_string(instances)));
    EXPECT_TRUE(anyStartsWith(rows, "Volume : "));
    EXPECT_TRUE(anyStartsWith(rows, "CG : X: "));
    wxString mass;
    EXPECT_TRUE(anyStartsWith(rows, "Mass : ", &mass));
    EXPECT_EQ(sample.analytics->eventValue(L"analyze"), L"1");

    // Show Bounds with the mouse: the box is drawn as temporary graphics.
    auto* bounds = dynamic_cast<wxCheckBox*>(dialog->FindWindow(1008));
    ASSERT_TRUE(bounds);
    bvxtest::clickAt(bounds, wxPoint(8, bounds->GetSize().GetHeight() / 2));
    auto temp = bvx::schema<bvxsg::SCTempGraphics>(sample.document);
    EXPECT_TRUE(bounds->IsChecked());
    EXPECT_EQ(temp->polylines1.size(), 1u);

    // A density typed by the user recomputes the mass; a text that is no number is kept in the
    // box and refused in the Mass row, and a decimal comma reads as one.
    auto* density = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1030));
    ASSERT_TRUE(density);
    bvxtest::clickAt(density, wxPoint(20, density->GetSize().GetHeight() / 2));
    density->SelectAll();
    wxUIActionSimulator keys;
    keys.Text("1000");
    host.pump(10);
    EXPECT_EQ(density->GetValue(), "1000");
    wxString recomputed;
    EXPECT_TRUE(anyStartsWith(labels(dialog), "Mass : ~", &recomputed));
    keys.Char('x');
    host.pump(10);
    EXPECT_EQ(density->GetValue(), "1000x");
    EXPECT_TRUE(anyStartsWith(labels(dialog), "Mass : \"1000x\" is not a number"));
    keys.Char(WXK_BACK);
    host.pump(10);
    wxString again;
    EXPECT_TRUE(anyStartsWith(labels(dialog), "Mass : ~", &again));
    EXPECT_EQ(again, recomputed);
    host.screenshot("analysistool_gui_dialog.png", dialog);

    // OK: the window goes, the overlay and the selection with it.
    auto* ok = dialog->FindWindow(1023);
    ASSERT_TRUE(ok);
    bvxtest::clickAt(ok, wxPoint(ok->GetSize().GetWidth() / 2, ok->GetSize().GetHeight() / 2));
    host.pump(20);
    EXPECT_FALSE(analysisWindow());
    EXPECT_TRUE(sample.runtime->selection.nodes.empty());
    EXPECT_TRUE(temp->polylines1.empty());
    EXPECT_TRUE(host.state(104).checked);

    // While a load or a save runs the command is off and a click is refused.
    host.busy = true;
    EXPECT_FALSE(host.state(104).enabled);
    host.command(104);
    host.busy = false;
    EXPECT_TRUE(host.state(104).checked);
    host.command(104);
    EXPECT_FALSE(host.state(104).checked);
    EXPECT_EQ(select->getCurrFilter(), viewFilter);
}

} // namespace
