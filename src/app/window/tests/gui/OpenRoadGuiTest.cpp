// A model whose folder and name are written in other scripts, opened along the whole road: the
// command line, the loader thread, the importer plug-in, the import back end, the kit (a reader
// process for STEP, this process for a small STL) and the display; the window, the tree, the
// document's file and the recent documents all name the file as it is on disk.
#include "app/core/BvxsApp.h"
#include "app/core/BvxsDoc.h"
#include "app/core/RecentFileList.h"
#include "app/window/ComponentPane.h"
#include "app/window/MainFrame.h"
#include "app/window/SceneTree.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "framework/SchemaOf.h"
#include "platform/Limits.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "rendermodel/SCRenderer.h"

#include "FrameTestSupport.h"

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using guitest::pumpFor;
using guitest::pumpUntil;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

class OpenRoadGuiTest : public guitest::ProgramTest
{
protected:
    bool treeHas(const wxString& text)
    {
        const wxTreeCtrl& tree = m_frame->components()->tree();
        std::vector<wxTreeItemId> items{tree.GetRootItem()};
        while (!items.empty()) {
            const wxTreeItemId item = items.back();
            items.pop_back();
            if (!item.IsOk())
                continue;
            if (tree.GetItemText(item).Contains(text))
                return true;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie))
                items.push_back(c);
        }
        return false;
    }
    // The groups of neighbouring columns of the view (above its axis triad) that hold pixels
    // unlike the background (the colour at the start of their row), from left to right.
    int drawnGroups(const wxImage& image)
    {
        if (!image.IsOk())
            return 0;
        const wxWindow* view = m_frame->view();
        const wxRect box(m_frame->ScreenToClient(view->GetScreenPosition()), view->GetClientSize());
        std::vector<bool> drawn(static_cast<std::size_t>(box.width), false);
        for (int y = box.y + 2; y < box.y + box.height * 3 / 4 && y < image.GetHeight(); ++y) {
            const int x0 = box.x + 2;
            const int r = image.GetRed(x0, y), g = image.GetGreen(x0, y), b = image.GetBlue(x0, y);
            for (int x = x0; x < box.GetRight() - 2 && x < image.GetWidth(); ++x)
                if (std::abs(image.GetRed(x, y) - r) + std::abs(image.GetGreen(x, y) - g) +
                        std::abs(image.GetBlue(x, y) - b) > 60)
                    drawn[static_cast<std::size_t>(x - box.x)] = true;
        }
        int groups = 0;
        for (std::size_t x = 0; x < drawn.size(); ++x)
            groups += drawn[x] && (x == 0 || !drawn[x - 1]);
        return groups;
    }
    // The document has read `file` and shows it under its own name.
    void expectShown(const fs::path& file, const char* part)
    {
        ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
        const std::wstring wide = bvxsys::fromUtf8(file.string());
        auto renderer = m_app->core().document().rendererSchema();
        EXPECT_TRUE(renderer && !renderer->canvases.empty()) << statusText();
        EXPECT_TRUE(treeHas(wxString(part))) << statusText();
        auto info = bvx::schema<bvxsg::SCInfo>(document());
        ASSERT_TRUE(info);
        EXPECT_EQ(bvxsys::toUtf8(info->file()), file.string());
        EXPECT_EQ(bvxsys::toUtf8(m_app->core().document().GetPathName()), file.string());
        EXPECT_NE(m_frame->GetTitle().Find(wxString::FromUTF8(file.stem().string())), wxNOT_FOUND)
            << m_frame->GetTitle();
        EXPECT_TRUE(statusText().Contains(wxString::FromUTF8(file.filename().string()))) << statusText();
        ASSERT_FALSE(core().recentFiles().entries().empty());
        EXPECT_EQ(core().recentFiles().entries().front(), wide);
    }
};

TEST_F(OpenRoadGuiTest, AModelInAFolderOfOtherScriptsOpensAlongTheWholeRoad)
{
    const char* tmp = std::getenv("TMPDIR");
    // Greek, Cyrillic and Japanese folders; Chinese and Arabic file names.
    const fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / "Μοντέλα" / "Сборка" / "部品";
    fs::create_directories(folder);
    const fs::path step = folder / "组装体.step";
    fs::copy_file(kSample, step, fs::copy_options::overwrite_existing);
    const fs::path stl = folder / "مثلث.stl";
    std::ofstream(stl) << "solid треугольник\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 0\n"
                          "   vertex 0 10 0\n  endloop\n endfacet\nendsolid треугольник\n";

    start({step.string()});
    ASSERT_TRUE(m_frame);
    expectShown(step, "Gear train");

    // A second file through the program's open, while the first is shown.
    ASSERT_TRUE(core().OpenDocumentFile(stl));
    pumpFor(200);
    expectShown(stl, "треугольник");
}

// An assembly of twenty uses of one part whose JT file holds a small assembly: every use gets
// the part's nodes. With a part limit that the uses together pass, the open ends with the
// reason in the status bar instead of multiplying the part's nodes.
TEST_F(OpenRoadGuiTest, AStructureSharingAPartFileOpensWithinThePartLimitOnly)
{
    const char* conrod = "/usr/share/assimp/models/JT/conrod.jt";
    if (!fs::exists(conrod))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / "shared";
    fs::create_directories(folder / "sub");
    fs::copy_file(conrod, folder / "sub" / "bolt.jt", fs::copy_options::overwrite_existing);
    std::string uses, refs;
    for (int i = 1; i <= 20; ++i) {
        refs += (i > 1 ? " i" : "i") + std::to_string(i);
        uses += "<Instance id=\"i" + std::to_string(i) + "\" partRef=\"#p1\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 " +
                std::to_string(0.3 * i) + " 0 0 1</Transform></Instance>";
    }
    const fs::path structure = folder / "bolts.plmxml";
    std::ofstream(structure) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
                                "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"i0\">"
                                "<Instance id=\"i0\" partRef=\"#p0\"/><Part id=\"p0\" name=\"rack\" instanceRefs=\""
                             << refs << "\"/>" << uses
                             << "<Part id=\"p1\" name=\"bolt\"><Representation format=\"JT\" location=\"sub/bolt.jt\"/>"
                                "</Part></InstanceGraph></ProductDef></PLMXML>\n";
    // Its transforms are in metres, the format's unit: the uses stand 0.3 m apart.
    // From the command line first: the structure reads faster than the window shows itself,
    // and its first pass waits for the view.
    auto open = [this, &structure](std::uint32_t limit) {
        EXPECT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ModelMaxParts", limit));
        if (!m_frame)
            start({structure.string()});
        else
            EXPECT_TRUE(core().OpenDocumentFile(structure));
        pumpFor(200);
        EXPECT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    };
    // The uses of the part, those that hold nodes, and the part file's roots.
    struct Count {
        int nodes = 0, used = 0, filled = 0, parts = 0;
    };
    auto count = [this] {
        Count n;
        if (auto topo = bvx::schema<bvxsg::SCSceneTopo>(document())) {
            n.nodes = topo->nodes.size();
            for (int node = 0; node < topo->nodes.size(); ++node) {
                const std::wstring name = topo->nodes.getValue(node).name();
                n.parts += name == L"conrod.asm";
                if (name == L"bolt") {
                    ++n.used;
                    n.filled += node < topo->nodeTree.size() && !topo->nodeTree.getValue(node).empty();
                }
            }
        }
        return n;
    };

    open(0);
    ASSERT_TRUE(m_frame);
    const Count all = count();
    EXPECT_EQ(all.used, 20);
    EXPECT_EQ(all.filled, 20) << statusText();
    EXPECT_EQ(all.parts, 20);
    // The status names the structure, not its last part file.
    EXPECT_TRUE(statusText().Contains("bolts.plmxml opened")) << statusText();
    // The twenty parts are drawn where they are placed: side by side in a row, apart.
    EXPECT_EQ(drawnGroups(shot("app_gui_openroad_bolts")), 20);

    // A limit that the structure and one load of the part file fit in, and the copies do not.
    const int structureNodes = 2 + 20;
    const int partNodes = (all.nodes - structureNodes) / 20;
    ASSERT_GT(partNodes, 1);
    open(static_cast<std::uint32_t>(structureNodes + partNodes + 1));
    EXPECT_TRUE(statusText().Contains(
        "The model has more than " + std::to_string(structureNodes + partNodes + 1) + " parts"))
        << statusText();
    EXPECT_EQ(count().parts, 0);
}

// A structure whose part files are partly unreadable (one missing, one damaged) opens with
// the parts that read, names itself in the status bar and tells which part files were left out
// and why.
TEST_F(OpenRoadGuiTest, AStructureWithUnreadablePartFilesOpensWithTheRestAndSaysWhich)
{
    const char* conrod = "/usr/share/assimp/models/JT/conrod.jt";
    if (!fs::exists(conrod))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / "partly";
    fs::create_directories(folder);
    fs::copy_file(conrod, folder / "good.jt", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "damaged.jt") << "Version 9.5 JT" << std::string(200, '\x7f');
    auto part = [](int i, const char* name, const char* location) {
        const std::string id = std::to_string(i);
        return "<Instance id=\"i" + id + "\" partRef=\"#p" + id + "\"/><Part id=\"p" + id + "\" name=\"" + name +
               "\"><Representation format=\"JT\" location=\"" + location + "\"/></Part>";
    };
    const fs::path structure = folder / "partly.plmxml";
    std::ofstream(structure) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
                                "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"i0\">"
                                "<Instance id=\"i0\" partRef=\"#p0\"/><Part id=\"p0\" name=\"frame\" "
                                "instanceRefs=\"i1 i2 i3\"/>"
                             << part(1, "good", "good.jt") << part(2, "damaged", "damaged.jt")
                             << part(3, "missing", "missing.jt") << "</InstanceGraph></ProductDef></PLMXML>\n";
    start({structure.string()});
    ASSERT_TRUE(m_frame);
    pumpFor(200);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();

    // The readable part is shown; the others stay empty nodes of the tree.
    int goodParts = 0;
    if (auto topo = bvx::schema<bvxsg::SCSceneTopo>(document()))
        for (int node = 0; node < topo->nodes.size(); ++node)
            goodParts += std::wstring(topo->nodes.getValue(node).name()) == L"conrod.asm";
    EXPECT_EQ(goodParts, 1);
    EXPECT_EQ(drawnGroups(shot("app_gui_openroad_partly")), 1);
    EXPECT_TRUE(treeHas("missing"));

    const wxString text = statusText();
    EXPECT_TRUE(text.StartsWith(wxString::FromUTF8(structure.string())) && text.Contains(" opened")) << text;
    EXPECT_FALSE(text.Contains("good.jt")) << text;
    EXPECT_TRUE(text.Contains("2 part files were left out")) << text;
    EXPECT_TRUE(text.Contains("damaged.jt (")) << text;
    EXPECT_TRUE(text.Contains("missing.jt (no such file in the model's folder)")) << text;
    // The structure joins the recent documents, not one of its parts.
    ASSERT_FALSE(core().recentFiles().entries().empty());
    EXPECT_EQ(core().recentFiles().entries().front(), bvxsys::fromUtf8(structure.string()));
}

} // namespace
