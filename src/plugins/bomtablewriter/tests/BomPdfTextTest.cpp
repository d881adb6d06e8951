// Part names of any script in the bill-of-materials PDF, read back by poppler: every character
// of every name comes back from pdftotext, every face is embedded with a ToUnicode map, poppler
// has nothing to complain about, and the layout keeps numbers whole and a heading on every page.
#include "BomPdf.h"
#include "BomTableWriter.h"
#include "plugins/bomtablewriter/HaruSupport.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "framework/IDocument.h"
#include "platform/TextCodec.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const bool kModuleLoaded = [] {
    return ::dlopen((std::string(BVX_BIN_DIR) + "/plugins/exporter/bomtablewriter.so").c_str(),
                    RTLD_NOW | RTLD_LOCAL) != nullptr;
}();

bool havePoppler()
{
    return std::system("command -v pdftotext >/dev/null && command -v pdffonts >/dev/null") == 0;
}

// Names a user's models hold: marks of CSV and HTML, a formula, a line break and a tab, and
// texts in Japanese, Arabic (right to left, with a number), an emoji and a u-umlaut beside CJK.
const std::vector<std::wstring>& names()
{
    static const std::vector<std::wstring> list = {
        L"Say \"hi\", it's <b>bold</b>",
        L"=cmd|' /C calc'!A0",
        L"Upper\nLower",
        L"Left\tRight",
        L"\u30DC\u30EB\u30C8 M8",                         // ボルト M8
        L"\u0645\u0633\u0645\u0627\u0631 3",             // مسمار 3
        L"Nut \U0001F529",                               // the nut and bolt emoji
        L"Gr\u00FC\u00DFe \u90E8\u54C1\u00FC",           // Größe 部品ü
        L"Plate 160",
    };
    return list;
}

// The text with line breaks and tabs as blanks, and blanks run together (as pdftotext gives them).
std::string flat(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const char d = (c == '\n' || c == '\t' || c == '\r' || c == '\f') ? ' ' : c;
        if (d == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(d);
    }
    return out;
}

// The characters of a text outside blanks and the direction marks a reader adds, in order.
std::u32string letters(const std::wstring& text)
{
    std::u32string out;
    for (const wchar_t c : text) {
        const bool mark = (c >= 0x202A && c <= 0x202E) || c == 0x200E || c == 0x200F || (c >= 0x2066 && c <= 0x2069);
        if (c != L' ' && c != L'\n' && c != L'\t' && !mark)
            out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

std::u32string lettersOf(const std::string& utf8)
{
    return letters(bvxsys::fromUtf8(utf8));
}

struct NamesModel {
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::IDocument> doc = std::make_shared<bvx::IDocument>();
    explicit NamesModel(int copies)
    {
        bvxtest::DocumentBuilder b;
        const int root = b.addNode(L"Root");
        for (int k = 0; k < copies; ++k)
            for (const std::wstring& n : names()) {
                const int node = b.addNode(copies > 1 ? n + L" " + std::to_wstring(k) : n, root);
                b.setBox(node, {0, 0, 0}, {0.16f, 0.1f, 0.01f});
            }
        td = b.build();
        td.info->infoValue1 = 1;
        td.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
        for (const auto& [id, schema] : td.schemas)
            doc->setSchema(id, schema);
        auto bom = std::make_shared<bvxsg::SCBom>(td.topo);
        bom->strategy = bvxsg::PART;
        bvxsgutils::BOMUtils::createBOM(td.topo, bom, td.info->rootNode);
        bom->pdfOutput = 1;
        doc->setSchema(bvxsg::SCBom::BOM, bom);
    }
};

fs::path writePdf(const NamesModel& m, const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("bompdf_text_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // No pictures: the text is what is looked at.
    bvxbomtable::setEntryPictures([](const auto&, const auto& bom) { return std::vector<std::string>(bom.entryNames.size()); });
    const auto bom = std::dynamic_pointer_cast<bvxsg::SCBom>(m.doc->getSchema(bvxsg::SCBom::BOM));
    const fs::path pdf = folder / (name + ".pdf");
    EXPECT_EQ(bvxbomtable::createPdf(pdf.wstring(), m.doc, *bom, nullptr), bvxexp::IDelayExporter::SUCCESS);
    bvxbomtable::setEntryPictures(nullptr);
    return pdf;
}

} // namespace

TEST(BomPdfText, EveryNameComesBackFromPopplerWithEmbeddedFaces)
{
    ASSERT_TRUE(kModuleLoaded);
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed (tools/deps)";
    NamesModel m(1);
    const fs::path pdf = writePdf(m, "names");
    ASSERT_TRUE(fs::exists(pdf));

    // Poppler reads it without a word of complaint (an invalid ToUnicode map was one).
    const std::string complaints = bvxtest::commandOutput("pdftotext '" + pdf.string() + "' /dev/null 2>&1");
    EXPECT_EQ(complaints, "");
    const std::string text = bvxtest::commandOutput("pdftotext -raw '" + pdf.string() + "' - 2>/dev/null");
    const std::u32string all = lettersOf(text);
    for (const std::wstring& n : names()) {
        const std::u32string want = letters(n);
        // Right-to-left words may come back in either reading order of the words.
        bool found = all.find(want) != std::u32string::npos;
        if (!found && n.find(L'\u0645') != std::wstring::npos)
            found = all.find(letters(L"3\u0645\u0633\u0645\u0627\u0631")) != std::u32string::npos;
        EXPECT_TRUE(found) << bvxsys::toUtf8(n) << "\n" << text;
    }
    // A line break starts a line, a tab shows as a blank.
    EXPECT_NE(flat(text).find("Left Right"), std::string::npos) << text;
    EXPECT_NE(text.find("Upper\nLower"), std::string::npos) << text;

    // Every face is embedded and maps back to Unicode; none is the library's own Latin face.
    const std::string fonts = bvxtest::commandOutput("pdffonts '" + pdf.string() + "' 2>&1");
    std::istringstream rows(fonts);
    std::string row;
    int faces = 0;
    while (std::getline(rows, row)) {
        if (row.find("CID TrueType") == std::string::npos)
            continue;
        ++faces;
        EXPECT_NE(row.find(" yes yes yes "), std::string::npos) << "embedded, subset, ToUnicode: " << row;
    }
    EXPECT_GE(faces, 3) << fonts;   // Latin, CJK, Arabic at least
    EXPECT_EQ(fonts.find("Type 1"), std::string::npos) << fonts;
}

TEST(BomPdfText, NumbersStayWholeAndEveryPageHasItsHeading)
{
    ASSERT_TRUE(kModuleLoaded);
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed (tools/deps)";
    NamesModel m(2);   // 18 rows: three pages
    const fs::path pdf = writePdf(m, "pages");
    for (int page = 1; page <= 3; ++page) {
        const std::string p = std::to_string(page);
        const std::string text =
            bvxtest::commandOutput("pdftotext -f " + p + " -l " + p + " -layout '" + pdf.string() + "' - 2>/dev/null");
        EXPECT_NE(text.find("Item No."), std::string::npos) << "page " << page << "\n" << text;
        EXPECT_NE(text.find("Part Number"), std::string::npos) << "page " << page;
        // 160 x 100 x 10 mm: wrapped between the numbers, never inside one.
        EXPECT_NE(text.find("160.00 x 100.00 x"), std::string::npos) << text;
        EXPECT_EQ(text.find("10.0\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("10.0 \n"), std::string::npos) << text;
    }
}

TEST(BomPdfText, WrapBreaksAtBlanks)
{
    using bvxbomtable::pdflayout::wrap;
    struct Case {
        std::wstring text;
        std::size_t width;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"160.00 x 100.00 x 10.00", 22, {L"160.00 x 100.00 x", L"10.00"}},
        {L"1600.00 x 1000.00 x 1000.00", 22, {L"1600.00 x 1000.00 x", L"1000.00"}},
        {L"short", 22, {L"short"}},
        {std::wstring(25, L'x'), 10, {std::wstring(10, L'x'), std::wstring(10, L'x'), std::wstring(5, L'x')}},
        {L"a bc  def", 4, {L"a bc", L"def"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap(c.text, c.width), c.lines) << bvxsys::toUtf8(c.text);
}
