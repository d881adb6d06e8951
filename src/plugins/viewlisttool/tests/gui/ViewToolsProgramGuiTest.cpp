// The attributes viewer in the program on the sample assembly: the program loads it from its
// folder, a part chosen in the document shows its attributes under its path in the
// "Attributes" tab, and a value changed there marks the document modified.
// Screenshot: viewtools_program_attributes.png.
#include "app/window/tests/gui/FrameTestSupport.h"
#include "data/NULLDeleter.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCAttributes.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/propgrid/propgrid.h>

#include <algorithm>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;

class ViewToolsProgramGui : public guitest::ProgramTest
{
protected:
};

wxPropertyGrid* gridBelow(wxWindow* window)
{
    if (auto* grid = dynamic_cast<wxPropertyGrid*>(window))
        return grid;
    for (wxWindow* child : window->GetChildren())
        if (wxPropertyGrid* grid = gridBelow(child))
            return grid;
    return nullptr;
}

TEST_F(ViewToolsProgramGui, AttributesOfAChosenPartAreShownAndChanged)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    BvxsDoc& doc = m_app->core().document();
    ASSERT_EQ(*doc.GetLoadState(), 2) << statusText();

    auto* bar = m_frame->outlookBar();
    int tab = -1;
    for (std::size_t i = 0; i < bar->GetPageCount(); ++i)
        if (bar->GetPageText(i) == "Attributes")
            tab = static_cast<int>(i);
    ASSERT_GE(tab, 0);
    bar->SetSelection(static_cast<std::size_t>(tab));
    pumpFor(200);
    wxPropertyGrid* grid = gridBelow(bar->GetTabWindow(tab));
    ASSERT_NE(grid, nullptr);

    // The part is chosen in the table that holds the physical values, once it is in.
    ASSERT_TRUE(physicalValuesIn()) << "the physical values were never computed";
    // The first node with attributes becomes the current node, as a pick in the view makes it.
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(doc);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    ASSERT_TRUE(attributes && rt && topo);
    int node = -1;
    for (int k = 1; k < attributes->owners.size() && node < 0; ++k)
        if (!attributes->owners.getValue(k).empty())
            node = k;
    ASSERT_GE(node, 0) << "the sample has no attributes";
    rt->selection.nodes.clear();
    rt->selection.nodes.insert(node);
    bvxui::Hint chosen(bvx::HINT_VISIBILITY_CHANGED, bvxsg::borrowed(doc));
    doc.update(&chosen);
    pumpFor(300);

    std::vector<wxPGProperty*> rows;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
        rows.push_back(*it);
    ASSERT_GE(rows.size(), 2u);   // an attribute and "<Add New>"
    wxPGProperty* category = grid->GetIterator(wxPG_ITERATE_CATEGORIES).GetProperty();
    ASSERT_NE(category, nullptr);
    EXPECT_NE(category->GetLabel().find(wxString(topo->nodes.getValue(node).name())), wxString::npos);
    EXPECT_EQ(rows.back()->GetLabel(), "<Add New>");
    // Every name shows whole at the pane's first width: no label's letters run into the
    // splitter ("Gravity Center : X" the longest of them).
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
                if ((*it)->GetLabel().StartsWith("Gravity Center"))
                    return true;
            return false;
        },
        10000));
    pumpFor(300);
    grid->Refresh();
    grid->Update();
    pumpFor(100);
    wxBitmap shot(grid->GetClientSize());
    {
        wxClientDC screen(grid);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, shot.GetWidth(), shot.GetHeight(), &screen, 0, 0);
    }
    const wxImage picture = shot.ConvertToImage();
    const int split = grid->GetSplitterPosition();
    EXPECT_LT(split, grid->GetClientSize().x * 3 / 4) << "the values have no room";
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it) {
        const wxRect r = grid->GetPropertyRect(*it, *it);
        const wxPoint top = grid->CalcScrolledPosition(r.GetPosition());
        int ink = 0;
        for (int y = top.y + 2; y < top.y + r.height - 2 && y < picture.GetHeight(); ++y)
            for (int x = std::max(0, split - 3); x < split; ++x)
                ink += y >= 0 && picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 300;
        EXPECT_EQ(ink, 0) << "the name \"" << (*it)->GetLabel() << "\" is cut off at " << split;
    }
    const wxImage before = m_frame->screenshot().ConvertToImage();
    ASSERT_TRUE(before.IsOk());
    before.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/viewtools_program_attributes.png", wxBITMAP_TYPE_PNG);

    ASSERT_EQ(bvx::schema<bvxsg::SCAttributes>(doc), attributes) << "the table was replaced meanwhile";
    EXPECT_FALSE(doc.IsModified());
    grid->ChangePropertyValue(rows.front(), wxString("changed here"));
    EXPECT_TRUE(doc.IsModified());
    const int key = attributes->owners.getValue(node).front();
    EXPECT_EQ(std::wstring(attributes->attributes.getValue(key)->get().get()), L"changed here");
    doc.SetModifiedFlag(false);   // no save question when the test closes the window
}

} // namespace
