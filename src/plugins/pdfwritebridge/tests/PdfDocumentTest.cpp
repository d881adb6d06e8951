// The 3D PDF read back by qpdf and pdftotext: one 3D annotation 50 points inside the page, its
// U3D stream equal to the writer's bytes, the default view's camera, lighting and background,
// the credit line and its link; the failures that write nothing.
#include "Fixtures.h"
#include "PDFWriteBridge.h"
#include "SceneCollector.h"
#include "U3DWriter.h"
#include "plugins/pdfwritebridge/PdfOptions.h"

#include "data/SCSceneRT.h"
#include "data/Value.h"
#include "framework/IStatusManager.h"
#include "framework/exp/ExportFailure.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "platform/TextCodec.h"
#include "testsupport/U3DReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

using namespace pdf3dtest;
namespace fs = std::filesystem;
using nlohmann::json;

fs::path folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp ? tmp : "/tmp");
}

bool haveTools()
{
    return std::system("command -v qpdf >/dev/null && command -v pdftotext >/dev/null") == 0;
}

std::shared_ptr<bvx::Preferences> options(const wchar_t* url, bool urlFirst, bool withColour, std::uint32_t colour)
{
    auto p = std::make_shared<bvx::Preferences>();
    auto urlEntry = std::make_shared<bvxsg::StringValue>(L"url", bvxsg::makeSharedString(url));
    if (urlFirst && url)
        p->add(urlEntry, nullptr);
    p->add(std::make_shared<bvxsg::StringValue>(L"Background Color", bvxsg::makeSharedString(L"Background Color")),
           std::make_shared<bvx::StaticCtrlGrpPrefUI>(L"Background Color", true));
    if (withColour)
        p->add(std::make_shared<bvxsg::UInt32Value>(L"background color", colour),
               std::make_shared<bvx::ColorBtnGrpPrefUI>(L"Background Color", true));
    if (!urlFirst && url)
        p->add(urlEntry, nullptr);
    return p;
}

struct Status : bvx::IStatusManager {
    std::wstring text;
    void setStatusText(const wchar_t* t, bool) override { text = t ? t : L""; }
    void setProgress(int, bool) override {}
    bool isCancelled() override { return false; }
    void reset() override {}
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override {}
};

// What a saved PDF holds, as qpdf reads it.
struct Read {
    json objects;
    json annot3d, link;
    int annots3d = 0, pages = 0;
    std::vector<std::uint8_t> stream;
    json view;
};

Read readPdf(const fs::path& pdf)
{
    Read r;
    r.objects = qpdfJson(pdf.string());
    if (r.objects.is_null())
        return r;
    for (const auto& [key, object] : r.objects.items()) {
        if (!object.contains("value") || !object["value"].is_object())
            continue;
        const json& v = object["value"];
        if (v.value("/Type", "") == "/Page")
            ++r.pages;
        if (v.value("/Subtype", "") == "/3D") {
            ++r.annots3d;
            r.annot3d = v;
        }
        if (v.value("/Subtype", "") == "/Link")
            r.link = v;
    }
    if (r.annot3d.is_null())
        return r;
    const json& dd = r.objects["obj:" + r.annot3d["/3DD"].get<std::string>()];
    if (dd.contains("stream")) {
        r.stream = base64(dd["stream"].value("data", ""));
        const json& dict = dd["stream"]["dict"];
        if (dict.contains("/VA"))
            r.view = resolve(r.objects, resolve(r.objects, dict["/VA"])[0]);
        r.objects["_3dd"] = dict;
    }
    return r;
}

// The stream the writer makes of the model, whole.
std::vector<std::uint8_t> streamOf(const Model& m)
{
    return bvxpdf3d::U3DWriter().write(bvxpdf3d::collectScene(m.doc).scene);
}

TEST(PdfDocument, OnePageWithTheModelsStreamAndDefaultView)
{
    const Model m = cube();
    const std::vector<std::uint8_t> written = streamOf(m);
    bvxpdf3d::PDFWriteBridge bridge;
    const fs::path pdf = folder() / "Bracket.pdf";
    ASSERT_EQ(bridge.save(pdf.wstring().c_str(), m.doc, options(L"https://maker.example/", true, true, 16760992),
                          nullptr),
              0);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(bvxtest::u3d::read(written).placedTriangles(), 12u);
    EXPECT_EQ(bridge.lastStreamSize(), written.size());
    if (!haveTools())
        GTEST_SKIP() << "qpdf or pdftotext missing";
    EXPECT_NE(run("qpdf --check '" + pdf.string() + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    EXPECT_EQ(run("head -c 8 '" + pdf.string() + "'"), "%PDF-1.7");

    const Read r = readPdf(pdf);
    ASSERT_FALSE(r.objects.is_null());
    EXPECT_EQ(r.pages, 1);
    ASSERT_EQ(r.annots3d, 1);
    // A4 landscape, 50 points in from each edge.
    const json rect = r.annot3d["/Rect"];
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_NEAR(rect[0].get<double>(), 50, 0.01);
    EXPECT_NEAR(rect[1].get<double>(), 50, 0.01);
    EXPECT_NEAR(rect[2].get<double>(), 841.89 - 50, 0.01);
    EXPECT_NEAR(rect[3].get<double>(), 595.276 - 50, 0.01);
    // The stream is the writer's, as U3D, compressed.
    EXPECT_EQ(r.objects["_3dd"].value("/Subtype", ""), "/U3D");
    {
        const json stored = json::parse(run("qpdf --json=2 --json-stream-data=none '" + pdf.string() + "' 2>/dev/null"),
                                        nullptr, false);
        ASSERT_FALSE(stored.is_discarded());
        const json& dict = stored["qpdf"][1]["obj:" + r.annot3d["/3DD"].get<std::string>()]["stream"]["dict"];
        EXPECT_NE(dict["/Filter"].dump().find("/FlateDecode"), std::string::npos) << dict.dump();
        const json length = resolve(stored["qpdf"][1], dict["/Length"]);
        ASSERT_TRUE(length.is_number()) << length.dump();
        EXPECT_LT(length.get<long>(), static_cast<long>(written.size()));
    }
    // Viewers without 3D show the annotation's normal appearance: a form of the page's size.
    ASSERT_TRUE(r.annot3d.contains("/AP")) << r.annot3d.dump();
    const json form = resolve(r.objects, resolve(r.objects, r.annot3d["/AP"])["/N"]);
    ASSERT_TRUE(form.is_object()) << r.annot3d.dump();
    const json formDict = form.contains("stream") ? form["stream"]["dict"] : form;
    EXPECT_EQ(formDict.value("/Subtype", ""), "/Form") << form.dump();
    ASSERT_EQ(formDict["/BBox"].size(), 4u);
    EXPECT_NEAR(formDict["/BBox"][2].get<double>(), 841.89 - 100, 0.01);
    EXPECT_EQ(r.stream, written);
    EXPECT_TRUE(r.objects["_3dd"].contains("/DV"));
    ASSERT_TRUE(r.view.is_object()) << r.objects["_3dd"].dump();
    EXPECT_EQ(r.view.value("/XN", ""), "u:Default View");
    ASSERT_TRUE(r.view.contains("/C2W"));
    EXPECT_EQ(r.view["/C2W"].size(), 12u);
    EXPECT_EQ(resolve(r.objects, r.view["/LS"]).value("/Subtype", ""), "/CAD");
    const json bg = resolve(r.objects, r.view["/BG"])["/C"];
    ASSERT_EQ(bg.size(), 3u);
    EXPECT_NEAR(bg[0].get<double>(), 160 / 255.0, 1e-3);
    EXPECT_NEAR(bg[1].get<double>(), 192 / 255.0, 1e-3);
    EXPECT_NEAR(bg[2].get<double>(), 1.0, 1e-3);

    // Title and credit line, the link over the product's name.
    const std::string words = run("pdftotext '" + pdf.string() + "' - 2>&1");
    EXPECT_NE(words.find("Bracket"), std::string::npos) << words;
    EXPECT_NE(words.find("Created by Brimvex"), std::string::npos) << words;
    ASSERT_TRUE(r.link.is_object());
    EXPECT_EQ(resolve(r.objects, r.link["/A"]).value("/URI", ""), "u:https://maker.example/");
    const json linkRect = r.link["/Rect"];
    EXPECT_GT(linkRect[0].get<double>(), 80);   // after "Created by "
    EXPECT_NEAR(linkRect[1].get<double>(), 12, 0.01);
    EXPECT_NEAR(linkRect[3].get<double>(), 32, 0.01);
    std::system(("pdftoppm -r 40 -png -singlefile '" + pdf.string() + "' '" + std::string(BVX_TEST_BIN_DIR) +
                 "/pdf3d_page' 2>/dev/null").c_str());
}

// The stream goes into the file compressed in blocks on several threads, through the stream
// object's own copy: the file stays sound for qpdf and poppler and its stream inflates to
// exactly the writer's bytes, over one block and over many.
struct StreamCase {
    const char* name;
    Model (*make)();
    std::size_t triangles;
    const char* materials; // each placed part's material, in order
};

class StreamTable : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamTable, SoundFileWithTheWritersStream)
{
    const Model m = GetParam().make();
    const std::vector<std::uint8_t> written = streamOf(m);
    ASSERT_EQ(bvxtest::u3d::read(written).placedTriangles(), GetParam().triangles);
    bvxpdf3d::PDFWriteBridge bridge;
    const fs::path pdf = folder() / (std::string("stream-") + GetParam().name + ".pdf");
    ASSERT_EQ(bridge.save(pdf.wstring().c_str(), m.doc, nullptr, nullptr), 0);
    EXPECT_EQ(bridge.lastStreamSize(), written.size());
    if (!haveTools() || std::system("command -v pdfinfo >/dev/null") != 0)
        GTEST_SKIP() << "qpdf or poppler missing";
    const std::string check = run("qpdf --check '" + pdf.string() + "' 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const std::string info = run("pdfinfo '" + pdf.string() + "' 2>&1");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    const Read r = readPdf(pdf);
    ASSERT_EQ(r.annots3d, 1);
    EXPECT_TRUE(r.stream == written) << r.stream.size() << " bytes read, " << written.size() << " written";
    EXPECT_EQ(r.objects["_3dd"].value("/Subtype", ""), "/U3D");

    // The CAD kit's reader takes the model back from the PDF: every placed part with its
    // triangles and material.
    const std::string dump = run("'" + std::string(BVX_BIN_DIR) + "/cadkit-dump' '" + pdf.string() + "' 2>&1");
    ASSERT_NE(dump.find("status: Ok"), std::string::npos) << dump;
    std::size_t placed = 0;
    std::string materials;
    for (std::size_t at = dump.find("- item "); at != std::string::npos; at = dump.find("- item ", at + 1)) {
        const std::size_t t = dump.find("triangles=", at), k = dump.find("material=", at);
        ASSERT_TRUE(t != std::string::npos && k != std::string::npos) << dump;
        placed += std::strtoul(dump.c_str() + t + 10, nullptr, 10);
        materials += dump[k + 9];
    }
    EXPECT_EQ(placed, GetParam().triangles) << dump;
    EXPECT_EQ(materials, GetParam().materials) << dump;
}

Model manySheets()
{
    return sheets(7, 20, 300);
}

INSTANTIATE_TEST_SUITE_P(Models, StreamTable,
                         ::testing::Values(StreamCase{"OneBlock", &cube, 12, "0"},
                                           StreamCase{"ManyBlocks", &manySheets, 7 * 20 * 300 * 2, "0100010"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream that fails part way (after its magic and some bytes have gone into the file) fails
// the save: the old file stays byte for byte and no new file is left beside it.
TEST(PdfDocument, AStreamFailingPartWayKeepsTheOldFile)
{
    struct Failing : bvxpdf3d::IStreamWriter {
        std::string magic() const override { return std::string("U3D\0", 4); }
        std::vector<std::uint8_t> write(const bvxpdf3d::StreamScene&) const override { return {}; }
        bool writeTo(const bvxpdf3d::StreamScene&, bvxpdf3d::StreamSink& sink) const override
        {
            std::vector<std::uint8_t> bytes(3 << 20, 7);
            std::memcpy(bytes.data(), "U3D\0", 4);
            sink.put(bytes.data(), bytes.size());
            return false;
        }
    };
    const fs::path dir = folder() / "pdf3d-failing";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path pdf = dir / "kept.pdf";
    {
        std::FILE* f = std::fopen(pdf.c_str(), "w");
        std::fputs("old bytes", f);
        std::fclose(f);
    }
    bvxpdf3d::PDFWriteBridge bridge(std::make_unique<Failing>());
    Status status;
    EXPECT_EQ(bridge.save(pdf.wstring().c_str(), cube().doc, nullptr, &status), -1);
    EXPECT_FALSE(status.text.empty());
    EXPECT_EQ(run("cat '" + pdf.string() + "'"), "old bytes");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

struct CreditCase {
    const char* name;
    const wchar_t* url;
    bool urlFirst;
    bool withColour;
    const wchar_t* service;
    const char* line;
    const char* link; // empty: none
    int bg[3];
};

class CreditTable : public ::testing::TestWithParam<CreditCase> {};

TEST_P(CreditTable, CreditLineLinkAndBackground)
{
    const CreditCase& c = GetParam();
    ASSERT_TRUE(bvxweb::setServiceSetting(bvxweb::setting::kWebSiteUrl, c.service ? c.service : L""));
    const Model m = cube();
    bvxpdf3d::PDFWriteBridge bridge;
    const fs::path pdf = folder() / "credit.pdf";
    ASSERT_EQ(bridge.save(pdf.wstring().c_str(), m.doc, options(c.url, c.urlFirst, c.withColour, 0x00FF0000), nullptr), 0);
    if (!haveTools())
        GTEST_SKIP() << "qpdf or pdftotext missing";
    const std::string words = run("pdftotext '" + pdf.string() + "' - 2>&1");
    EXPECT_NE(words.find(c.line), std::string::npos) << words;
    const Read r = readPdf(pdf);
    if (*c.link) {
        ASSERT_TRUE(r.link.is_object());
        EXPECT_EQ(resolve(r.objects, r.link["/A"]).value("/URI", ""), std::string("u:") + c.link);
    } else {
        EXPECT_TRUE(r.link.is_null()) << r.link.dump();
    }
    const json bg = resolve(r.objects, r.view["/BG"])["/C"];
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(bg[static_cast<std::size_t>(k)].get<double>(), c.bg[k] / 255.0, 1e-3) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditTable,
    ::testing::Values(
        CreditCase{"MakerLink", L"https://maker.example/", true, true, L"https://files.example/", "Created by Brimvex",
                   "https://maker.example/", {0, 0, 255}},
        CreditCase{"ServiceAddress", L"https://files.example/", true, false, L"https://files.example/",
                   "Created on Tessra3D", "https://files.example/", {178, 204, 229}},
        // The address is taken from the first entry only.
        CreditCase{"UrlNotFirst", L"https://maker.example/", false, false, L"https://files.example/",
                   "Created on Tessra3D", "https://files.example/", {178, 204, 229}},
        // Nothing configured: the line without a link.
        CreditCase{"NothingSet", L"", true, false, nullptr, "Created by Brimvex", "", {178, 204, 229}},
        // Only web addresses become links.
        CreditCase{"NotWeb", L"javascript:alert(1)", true, false, nullptr, "Created by Brimvex", "", {178, 204, 229}}),
    [](const auto& info) { return std::string(info.param.name); });

// The title is the target's name without folder and extension, in any language, on the page
// and in the document information.
TEST(PdfDocument, TitleOfAnyName)
{
    bvxpdf3d::PDFWriteBridge bridge;
    const fs::path pdf = folder() / "\xe6\xad\xaf\xe8\xbb\x8a v2.final.pdf";
    ASSERT_EQ(bridge.save(bvxsys::fromUtf8(pdf.string()).c_str(), cube().doc, nullptr, nullptr), 0);
    if (!haveTools() || std::system("command -v pdfinfo >/dev/null") != 0)
        GTEST_SKIP() << "pdftotext or pdfinfo missing";
    const std::string words = run("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(words.find("\xe6\xad\xaf\xe8\xbb\x8a v2.final"), std::string::npos) << words;
    const auto titleOf = [](const fs::path& file) {
        const std::string info = run("pdfinfo -enc UTF-8 '" + file.string() + "' 2>&1");
        const std::size_t at = info.find("Title:");
        if (at == std::string::npos)
            return info;
        const std::size_t start = info.find_first_not_of(' ', at + 6);
        return info.substr(start, info.find('\n', start) - start);
    };
    EXPECT_EQ(titleOf(pdf), "\xe6\xad\xaf\xe8\xbb\x8a v2.final");
    // Latin beside CJK, Arabic and an emoji: each in a face that holds it, embedded, with a
    // ToUnicode map poppler takes.
    const fs::path mixed = folder() / "Gr\xc3\xbc\xc3\x9f" "e \xe6\xad\xaf\xe8\xbb\x8a\xc3\xbc \xd9\x85\xd8\xb3\xd9\x85\xd8\xa7\xd8\xb1 \xf0\x9f\x94\xa9.pdf";
    ASSERT_EQ(bridge.save(bvxsys::fromUtf8(mixed.string()).c_str(), cube().doc, nullptr, nullptr), 0);
    EXPECT_EQ(run("pdftotext '" + mixed.string() + "' /dev/null 2>&1"), "");
    EXPECT_EQ(titleOf(mixed), mixed.stem().string());
    const std::string again = run("pdftotext '" + mixed.string() + "' - 2>/dev/null");
    for (const char* part : {"Gr\xc3\xbc\xc3\x9f" "e", "\xe6\xad\xaf\xe8\xbb\x8a\xc3\xbc", "\xd9\x85\xd8\xb3\xd9\x85\xd8\xa7\xd8\xb1",
                             "\xf0\x9f\x94\xa9", "Created by Brimvex"})
        EXPECT_NE(again.find(part), std::string::npos) << part << "\n" << again;
    const std::string fonts = run("pdffonts '" + mixed.string() + "' 2>&1");
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
    EXPECT_EQ(words.find("v2.final.pdf"), std::string::npos) << words;
}

// A model with no shown triangle has no view: nothing written, -1 and a status text; an old
// file at the target stays.
TEST(PdfDocument, NothingShownWritesNothing)
{
    Model m = cube();
    m.td.rt->visibility.nodeVisible.assign(2, false);
    const fs::path pdf = folder() / "empty.pdf";
    {
        std::FILE* f = std::fopen(pdf.c_str(), "w");
        std::fputs("old", f);
        std::fclose(f);
    }
    bvxpdf3d::PDFWriteBridge bridge;
    Status status;
    EXPECT_EQ(bridge.save(pdf.wstring().c_str(), m.doc, nullptr, &status), -1);
    EXPECT_NE(status.text.find(L"no triangle"), std::wstring::npos);
    EXPECT_EQ(fs::file_size(pdf), 3u);
    EXPECT_EQ(bridge.save(pdf.wstring().c_str(), std::make_shared<bvx::IDocument>(), nullptr, &status), -1);
    EXPECT_EQ(bridge.save(pdf.wstring().c_str(), nullptr, nullptr, nullptr), -1);
}

// A stream writer whose bytes the PDF library does not know: refused before the library sees
// them (it would free them twice).
TEST(PdfDocument, ForeignStreamIsNotHandedOn)
{
    struct Foreign : bvxpdf3d::IStreamWriter {
        std::string magic() const override { return "XYZ"; }
        std::vector<std::uint8_t> write(const bvxpdf3d::StreamScene&) const override { return {'X', 'Y', 'Z', 0}; }
    };
    struct Lying : bvxpdf3d::IStreamWriter {
        std::string magic() const override { return std::string("U3D\0", 4); }
        std::vector<std::uint8_t> write(const bvxpdf3d::StreamScene&) const override { return {'P', 'K', 3, 4}; }
    };
    const fs::path pdf = folder() / "foreign.pdf";
    bvxpdf3d::PDFWriteBridge foreign(std::make_unique<Foreign>());
    EXPECT_EQ(foreign.save(pdf.wstring().c_str(), cube().doc, nullptr, nullptr), -1);
    bvxpdf3d::PDFWriteBridge lying(std::make_unique<Lying>());
    EXPECT_EQ(lying.save(pdf.wstring().c_str(), cube().doc, nullptr, nullptr), -1);
    EXPECT_FALSE(fs::exists(pdf));
}

// A target the file system refuses: nothing written, and the status says why.
TEST(PdfDocument, UnwritableTargetFailsAndSaysWhy)
{
    bvxpdf3d::PDFWriteBridge bridge;
    const fs::path pdf = folder() / "no-such-folder" / "a.pdf";
    Status status;
    EXPECT_EQ(bridge.save(pdf.wstring().c_str(), cube().doc, nullptr, &status), -1);
    EXPECT_NE(status.text.find(bvxexp::writeFailureText(ENOENT)), std::wstring::npos) << bvxsys::toUtf8(status.text);
    EXPECT_FALSE(fs::exists(pdf));
}

} // namespace
