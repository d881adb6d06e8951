// The 3D PDF exporter in the program as a user's export reaches it: the sample STEP assembly
// exported to ".pdf" on the loader thread gives a one-page PDF titled after the file whose U3D
// stream, read back by the test walker, holds the document's tree and places every triangle the
// view draws. Saves pdfwriter_program_saved.png
// (the window) and pdfwriter_program_page.png (the page, with the picture of the view that
// viewers without 3D show in the 3D area).
#include "app/window/tests/gui/FrameTestSupport.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/VertexInfo.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/PpmPicture.h"
#include "testsupport/U3DReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

std::string run(const std::string& command)
{
    return bvxtest::commandOutput(command);
}

// The triangles the program's rows draw, counted from the primitives themselves: triangle
// lists by three, strips by their triangles that are not degenerate.
std::size_t drawnTriangles(BvxsDoc& doc)
{
    const auto rt = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(doc.getSchema(bvxsg::SID_SCENE_RT));
    const auto res = std::dynamic_pointer_cast<bvxsg::SCSceneRes>(doc.getSchema(bvxsg::SID_SCENE_RES));
    if (!rt || !res)
        return 0;
    std::size_t n = 0;
    for (int row = 0; row < rt->mesh.rows.size(); ++row) {
        const int key = rt->mesh.rows.getValue(row).second;
        const bvxsg::PrimitiveInfo& p = res->meshPrimitives.getValue(key);
        const auto& indices = res->indexBuffers.getValue(res->meshIndexBuffer.getValue(key));
        const int* at = indices->data.get() + p.first;
        if (p.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLES) {
            n += static_cast<std::size_t>(p.count / 3);
        } else if (p.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP) {
            for (int i = 0; i + 2 < p.count; ++i)
                if (at[i] != at[i + 1] && at[i + 1] != at[i + 2] && at[i] != at[i + 2])
                    ++n;
        }
    }
    return n;
}

using bvxtest::readPpm;
using Picture = bvxtest::PpmPicture;

class PdfProgramGui : public guitest::ProgramTest
{
};

TEST_F(PdfProgramGui, TheSampleAssemblyExportsAsA3DPdf)
{
    startOn(kSample);
    const fs::path target = fs::path(::testing::TempDir()) / "sample-assembly.pdf";
    fs::remove(target);
    ASSERT_EQ(exportAndWait(target), 0) << statusText();
    ASSERT_TRUE(fs::exists(target));
    shot("pdfwriter_program_saved");

    if (std::system("command -v qpdf >/dev/null") != 0)
        GTEST_SKIP() << "qpdf missing";
    EXPECT_NE(run("qpdf --check '" + target.string() + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    // The 3D stream: the object that qpdf lists as /Subtype /U3D, its data raw.
    const std::string objects = run("qpdf --show-npages '" + target.string() + "'");
    EXPECT_EQ(objects, "1\n");
    std::string id;
    for (int i = 1; i < 200 && id.empty(); ++i) {
        const std::string dict = run("qpdf --show-object=" + std::to_string(i) + " '" + target.string() + "' 2>/dev/null");
        if (dict.find("/Subtype /U3D") != std::string::npos)
            id = std::to_string(i);
    }
    ASSERT_FALSE(id.empty());
    const fs::path raw = fs::path(::testing::TempDir()) / "stream.u3d";
    run("qpdf --show-object=" + id + " --filtered-stream-data '" + target.string() + "' > '" + raw.string() + "'");
    std::FILE* f = std::fopen(raw.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<std::uint8_t> bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    const bvxtest::u3d::Stream stream = bvxtest::u3d::read(bytes);
    ASSERT_EQ(stream.error, "");
    EXPECT_FALSE(stream.nodes.empty());
    const std::size_t drawn = drawnTriangles(core().document());
    EXPECT_GT(drawn, 100u);
    EXPECT_EQ(stream.placedTriangles(), drawn);

    // The stream's tree is the document's: an assembly is a group, a node that places a part
    // one model node under its own name (its bodies are no nodes of their own), each below the
    // node that holds it.
    struct Entry {
        std::string name, parent;
        bool group;
        bool operator==(const Entry& o) const
        {
            return name == o.name && parent == o.parent && group == o.group;
        }
    };
    std::vector<Entry> expected, written;
    {
        const auto topo =
            std::dynamic_pointer_cast<bvxsg::SCSceneTopo>(document()->getSchema(bvxsg::SID_SCENE_TOPO));
        const auto info = std::dynamic_pointer_cast<bvxsg::SCInfo>(document()->getSchema(bvxsg::SID_INFO));
        ASSERT_TRUE(topo && info);
        std::function<void(int, const std::string&)> walk = [&](int node, const std::string& parent) {
            const std::string name = bvxsys::toUtf8(topo->nodes.getValue(node).name());
            const bool part = topo->nodeParts.count(node) != 0;
            const std::vector<int>& children = topo->nodeTree.getValue(node);
            expected.push_back({name, parent, !part});
            if (!part)
                for (const int child : children)
                    walk(child, name);
        };
        walk(info->rootNode, "");
    }
    for (const bvxtest::u3d::ModelNode& n : stream.nodes)
        written.push_back({n.name, n.parents.at(0), n.group});
    EXPECT_TRUE(written == expected);
    for (std::size_t i = 0; i < std::max(written.size(), expected.size()); ++i) {
        const Entry none{"-", "-", false};
        const Entry& w = i < written.size() ? written[i] : none;
        const Entry& e = i < expected.size() ? expected[i] : none;
        EXPECT_TRUE(w == e) << i << ": written " << w.name << " under " << w.parent
                            << (w.group ? " (group)" : "") << ", the document's " << e.name << " under "
                            << e.parent << (e.group ? " (group)" : "");
    }
    std::size_t groups = 0;
    for (const Entry& e : expected)
        groups += e.group;
    EXPECT_GT(groups, 1u) << "the sample has sub-assemblies";
    if (std::system("command -v pdfinfo >/dev/null") == 0) {
        const std::string info = run("pdfinfo '" + target.string() + "' 2>&1");
        const std::size_t at = info.find("Title:");
        ASSERT_NE(at, std::string::npos) << info;
        const std::size_t start = info.find_first_not_of(' ', at + 6);
        EXPECT_EQ(info.substr(start, info.find('\n', start) - start), "sample-assembly") << info;
    }
    run("pdftoppm -r 40 -png -singlefile '" + target.string() + "' '" + std::string(BVX_TEST_BIN_DIR) +
        "/pdfwriter_program_page' 2>/dev/null");

    // A viewer without 3D shows the annotation's appearance: the picture of the view, the
    // model's colours inside the 3D area where a page without it stays white.
    const fs::path ppm = fs::path(::testing::TempDir()) / "page";
    run("pdftoppm -r 40 -singlefile '" + target.string() + "' '" + ppm.string() + "' 2>/dev/null");
    const Picture page = readPpm(ppm.string() + ".ppm");
    ASSERT_GT(page.width, 400);
    const int margin = page.width * 60 / 842;   // a little inside the annotation's 50 points
    int model = 0, inside = 0;
    for (int y = margin; y < page.height - margin; ++y)
        for (int x = margin; x < page.width - margin; ++x) {
            ++inside;
            const unsigned char* p = page.at(x, y);
            const bool white = p[0] > 235 && p[1] > 235 && p[2] > 235;
            const bool background = std::abs(p[0] - 160) < 25 && std::abs(p[1] - 192) < 25 && std::abs(p[2] - 255) < 25;
            if (!white && !background)
                ++model;
        }
    EXPECT_GT(model, inside / 50) << model << " of " << inside;
}

// With every part unchecked there is nothing to export: each road says so in the status bar and
// writes nothing, whatever the format.
TEST_F(PdfProgramGui, AHiddenModelSaysThatNothingIsShown)
{
    startOn(kSample);
    auto runtime = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(document()->getSchema(bvxsg::SID_SCENE_RT));
    ASSERT_TRUE(runtime);
    std::fill(runtime->visibility.nodeVisible.begin(), runtime->visibility.nodeVisible.end(), false);
    for (const char* name : {"hidden.pdf", "hidden.pptx", "hidden.stl", "hidden.png"}) {
        const fs::path target = fs::path(::testing::TempDir()) / name;
        fs::remove(target);
        EXPECT_EQ(exportAndWait(target), -1) << name;
        EXPECT_EQ(statusText(), "Nothing is shown to export.") << name;
        EXPECT_FALSE(fs::exists(target)) << name;
    }
}

} // namespace
