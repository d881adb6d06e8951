// The PMI browser as the program loads it, on a dimensioned STEP box read through the STEP
// importer: the Annotations pane lists its dimensions, a box click hides one, typing a search
// text lists the match under "Models", clearing it brings the tree back. Screenshots go to
// build/tests/.
#include "cadkit/engine/Fixtures.h"
#include "data/PMI.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/HintCodes.h"
#include "framework/IStatusManager.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDocument.h"
#include "platform/TextCodec.h"
#include "testsupport/ImporterModule.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include <filesystem>

namespace {

class QuietStatus : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t* text, bool) override { last = text ? text : L""; }
    void setProgress(int, bool) override {}
    bool isCancelled() override { return false; }
    void reset() override {}
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override {}
    std::wstring last;
};

std::vector<wxString> childTexts(wxTreeCtrl* tree, const wxTreeItemId& item)
{
    std::vector<wxString> out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
        out.push_back(tree->GetItemText(c));
    return out;
}

wxTreeItemId childNamed(wxTreeCtrl* tree, const wxTreeItemId& item, const wxString& text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
        if (tree->GetItemText(c) == text)
            return c;
    return {};
}

TEST(PmiGui, DimensionedBoxListedHiddenAndSearched)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("pmitool"), "");

    // The box read as the program reads it, with its run-time rows.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "dimensioned.step";
    ASSERT_EQ(bvxcad::engine::fixtures::writeDimensionedBox(file, {100, 50, 20}), "");
    bvxtest::ImporterModule importer(BVX_BIN_DIR, "stepigesreader");
    ASSERT_TRUE(importer.get());
    const std::wstring path = bvxsys::fromUtf8(file.string());
    std::shared_ptr<bvximp::IDocument> doc = importer->createDocument(bvxsg::createFactory(), path.c_str(), false);
    QuietStatus status;
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->load(-1, -1, nullptr, &status), 0) << bvxsys::toUtf8(status.last);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    auto info = bvx::schema<bvxsg::SCInfo>(doc);
    auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    auto pmi = bvx::schema<bvxsg::SCPmi>(doc);
    ASSERT_TRUE(topo && info && res && pmi);
    ASSERT_GE(pmi->pmis.size(), 2);
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    bvxsgutils::DataTools::populateRuntime(res, topo, pmi, rt, info->rootNode, -1);
    doc->setSchema(bvxsg::SID_SCENE_RT, rt);
    auto appSchema = std::make_shared<bvx::SCApplication>();
    appSchema->application = host.app.get();
    doc->setSchema(bvxsg::SID_APPLICATION, appSchema);
    host.app->document = doc;

    host.addToOutlookBar();
    host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    auto* tree = bvxtest::windowsBelow<wxTreeCtrl>(host.outlookBar()).at(0);
    auto* searchBox = bvxtest::windowsBelow<wxTextCtrl>(host.outlookBar()).at(0);
    host.outlookBar()->SetSelection(host.outlookBar()->GetPageCount() - 1);
    host.pump();

    // Root node "Box" with its Dimensions group; every PMI hidden (the stored default).
    const std::vector<wxString> roots = childTexts(tree, tree->GetRootItem());
    ASSERT_EQ(roots.size(), 1u);
    const wxTreeItemId box = childNamed(tree, tree->GetRootItem(), roots[0]);
    const wxTreeItemId dims = childNamed(tree, box, "Dimensions");
    ASSERT_TRUE(dims.IsOk()) << roots[0];
    tree->Expand(dims);
    const std::vector<wxString> dimensions = childTexts(tree, dims);
    ASSERT_GE(dimensions.size(), 2u);
    EXPECT_EQ(tree->GetItemState(dims), 1);
    for (size_t k = 0; k < rt->visibility.pmiVisible.size(); ++k)
        EXPECT_FALSE(rt->visibility.pmiVisible[k]);
    host.screenshot("pmitool_tree.png", host.outlookBar());

    // A click on the group's box shows its PMI and tells the views (hint 11).
    wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, tree, dims);
    tree->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(tree->GetItemState(dims), 2);
    EXPECT_EQ(host.app->updater->codes.back(), bvx::HINT_11);
    wxTreeItemIdValue cookie;
    const wxTreeItemId firstDim = tree->GetFirstChild(dims, cookie);
    wxTreeEvent one(wxEVT_TREE_STATE_IMAGE_CLICK, tree, firstDim);
    tree->GetEventHandler()->ProcessEvent(one);
    EXPECT_EQ(tree->GetItemState(firstDim), 1);
    EXPECT_EQ(tree->GetItemState(dims), 3);
    host.screenshot("pmitool_boxes.png", host.outlookBar());

    // Typing a search text (in another case) lists the match under "Models".
    const wxString wanted = dimensions[0];
    searchBox->SetFocus();
    host.pump();
    wxUIActionSimulator keys;
    keys.Text(wanted.Upper().Left(3).utf8_str());
    host.pump(40);
    EXPECT_EQ(searchBox->GetValue(), wanted.Upper().Left(3));
    const std::vector<wxString> found = childTexts(tree, tree->GetRootItem());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "Models");
    const std::vector<wxString> matches = childTexts(tree, childNamed(tree, tree->GetRootItem(), "Models"));
    EXPECT_NE(std::find(matches.begin(), matches.end(), wanted), matches.end());
    host.screenshot("pmitool_search.png", host.outlookBar());

    // An empty text brings the grouped tree back.
    searchBox->SetValue("");
    host.pump();
    EXPECT_EQ(childTexts(tree, tree->GetRootItem()), roots);

    // The "PMI" settings page: "All PMI Visible" ticked with the pointer, a transparency
    // typed, then OK: every PMI is shown and the views hear hint 21.
    host.addToSettings();
    ASSERT_EQ(host.optionsBook()->GetPageCount(), 1u);
    EXPECT_EQ(host.optionsBook()->GetPageText(0), "PMI");
    wxWindow* page = host.optionsBook()->GetPage(0);
    host.optionsBook()->GetParent()->Show();
    host.pump();
    auto* check = bvxtest::windowsBelow<wxCheckBox>(page).at(0);
    auto* edit = bvxtest::windowsBelow<wxTextCtrl>(page).at(0);
    auto* slider = bvxtest::windowsBelow<wxSlider>(page).at(0);
    EXPECT_FALSE(check->GetValue());
    wxUIActionSimulator mouse;
    mouse.MouseMove(check->ClientToScreen(wxPoint(8, check->GetSize().y / 2)));
    host.pump();
    mouse.MouseClick();
    host.pump(20);
    EXPECT_TRUE(check->GetValue());
    edit->SetFocus();
    edit->SelectAll();
    host.pump();
    keys.Text("0.4");
    host.pump(40);
    EXPECT_EQ(slider->GetValue(), 40);
    host.screenshot("pmitool_settings.png", page);
    ASSERT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ(host.app->updater->codes.back(), bvx::HINT_21);
    for (size_t k = 0; k < rt->visibility.pmiVisible.size(); ++k)
        EXPECT_TRUE(rt->visibility.pmiVisible[k]) << k;
}

} // namespace
