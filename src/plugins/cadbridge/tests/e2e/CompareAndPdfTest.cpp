// The back end module with the kit module behind it: two STEP files compared into a result
// document, and 3D PDF files opened (without 3D, with a PRC stream, damaged).
#include "cadkit/engine/Engine.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/DLLFuncPtrHelper.h"
#include "framework/IStatusManager.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDelayImporter.h"
#include "framework/imp/IDocComparer.h"
#include "framework/imp/IDocument.h"
#include "platform/TextCodec.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::wstring kBackEnd = bvxsys::fromUtf8(std::string(BVX_BIN_DIR) + "/plugins/etc/cadbridge.so");

class Texts : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t* text, bool) override { last = text ? text : L""; }
    void setProgress(int percent, bool) override { progress = percent; }
    bool isCancelled() override { return false; }
    void reset() override {}
    int getProgressCount() override { return progress; }
    void showProgress(bool, bool) override {}
    std::wstring last;
    int progress = 0;
};

fs::path scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp ? tmp : "/tmp") / name;
}

// A 10 mm box as STEP, or the same box with a 4 x 4 x 3 pocket in its top face.
fs::path stepBox(const std::string& name, bool pocket)
{
    TopoDS_Shape shape = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    if (pocket)
        shape = BRepAlgoAPI_Cut(shape, BRepPrimAPI_MakeBox(gp_Pnt(3, 3, 7), gp_Pnt(7, 7, 11)).Shape()).Shape();
    const fs::path file = scratch(name);
    bvxcad::engine::startEngines();   // quiet writer
    STEPControl_Writer writer;
    EXPECT_EQ(writer.Transfer(shape, STEPControl_AsIs), IFSelect_RetDone);
    EXPECT_EQ(writer.Write(file.string().c_str()), IFSelect_RetDone);
    return file;
}

TEST(CompareThroughTheBackEnd, TwoStepFilesGiveTheThreeGroups)
{
    const fs::path plain = stepBox("plain.step", false), pocket = stepBox("pocket.step", true);
    bvx::DLLFuncPtrHelper<bvximp::IDocComparer> binding(kBackEnd, "createDocComparer", "destroyDocComparer");
    ASSERT_TRUE(binding.isValid()) << binding.error();
    bvximp::IDocComparer* comparer = nullptr;
    ASSERT_EQ(binding.create(comparer), 0);
    ASSERT_TRUE(comparer);
    Texts status;
    bvximp::IDocComparer::Status result = bvximp::IDocComparer::SUCCESS;
    const std::wstring a = bvxsys::fromUtf8(plain.string()), b = bvxsys::fromUtf8(pocket.string());
    std::shared_ptr<bvx::IDocument> doc = comparer->doComparision(bvxsg::createFactory(), a.c_str(), b.c_str(), &status, result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(status.progress, 99);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    ASSERT_TRUE(topo && res);
    std::set<std::wstring> names;
    for (const int child : topo->nodeTree.getValue(0))
        names.insert(topo->nodes.getValue(child).name());
    EXPECT_EQ(names, (std::set<std::wstring>{L"Unchanged Material", L"Removed Material", L"Added Material"}));
    EXPECT_GE(res->meshPrimitives.size(), 3);
    // A second file that cannot be read keeps the result.
    const std::wstring missing = bvxsys::fromUtf8(scratch("missing.step").string());
    EXPECT_EQ(comparer->doComparision(bvxsg::createFactory(), a.c_str(), missing.c_str(), &status, result), doc);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(binding.destroy(comparer), 0);
    EXPECT_EQ(comparer, nullptr);
}

// A one-page PDF with a cross-reference table; with a kind, the page has a 3D annotation whose
// stream is of that kind.
std::string pdf(const char* kind)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]") +
                                            (kind ? " /Annots [4 0 R]" : "") + " >>"};
    if (kind) {
        objects.push_back("<< /Type /Annot /Subtype /3D /Rect [0 0 200 200] /3DD 5 0 R >>");
        const std::string data = std::string(kind) + " stream bytes";
        objects.push_back("<< /Type /3D /Subtype /" + std::string(kind) + " /Length " + std::to_string(data.size()) +
                          " >>\nstream\n" + data + "\nendstream");
    }
    std::ostringstream out;
    out << "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(static_cast<std::size_t>(out.tellp()));
        out << i + 1 << " 0 obj\n" << objects[i] << "\nendobj\n";
    }
    const std::size_t xref = static_cast<std::size_t>(out.tellp());
    out << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
    for (std::size_t o : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out << line;
    }
    out << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    return out.str();
}

TEST(CompareThroughTheBackEnd, PdfFilesOpenEmptyOrEndWithTheirReason)
{
    bvx::DLLFuncPtrHelper<bvximp::IDelayImporter> binding(kBackEnd, "create", "destroy");
    ASSERT_TRUE(binding.isValid()) << binding.error();
    bvximp::IDelayImporter* importer = nullptr;
    ASSERT_EQ(binding.create(importer), 0);
    struct Case {
        const char* name;
        std::string content;
        int result;
        const wchar_t* message;   // a part of the status text
    };
    const Case cases[] = {
        {"flat.pdf", pdf(nullptr), 0, L""},
        {"model-prc.PDF", pdf("PRC"), -1, L"Reading PRC files needs a reader that is not installed."},
        {"model-u3d.pdf", pdf("U3D"), -1, L"does not start with a U3D file header"},
        {"damaged.pdf", pdf("PRC").substr(0, 120), -1, L"PDF"},
        {"notapdf.pdf", "plain words, no PDF at all", -1, L"PDF"},
    };
    for (const Case& c : cases) {
        const fs::path file = scratch(c.name);
        std::ofstream(file, std::ios::binary) << c.content;
        const std::wstring path = bvxsys::fromUtf8(file.string());
        std::shared_ptr<bvximp::IDocument> doc = importer->createDocument(bvxsg::createFactory(), path.c_str(), false);
        ASSERT_TRUE(doc) << c.name;
        Texts status;
        EXPECT_EQ(doc->load(-1, -1, nullptr, &status), c.result) << c.name << ": " << bvxsys::toUtf8(status.last);
        EXPECT_NE(status.last.find(c.message), std::wstring::npos) << c.name << ": " << bvxsys::toUtf8(status.last);
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
        EXPECT_EQ(topo->nodes.size(), 0) << c.name;
        auto info = bvx::schema<bvxsg::SCInfo>(doc);
        EXPECT_EQ(info->viewCode, 25) << c.name;
    }
    EXPECT_EQ(binding.destroy(importer), 0);
}

} // namespace
