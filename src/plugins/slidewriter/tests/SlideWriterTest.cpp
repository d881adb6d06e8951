// The slide writer without a GL context: the automation contract of the object model, the
// full call script of a deck (checked through a recording wrapper), the failure roads, the
// written package read back by a structural checker, and the texts of the overview.
#include "PackageChecker.h"
#include "SlideFakes.h"

#include "DeckWriter.h"
#include "PptxPackage.h"
#include "SlideModel.h"
#include "SlideTexts.h"
#include "SlideWriter.h"

#include "data/SCInfo.h"
#include "datatools/InfoUtils.h"
#include "framework/IDocument.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/ImporterModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace bvxslides;
namespace fs = std::filesystem;

fs::path scratch(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "slidewriter";
    fs::create_directories(folder);
    return folder / name;
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DeckTexts texts()
{
    return {L"bracket", L"DIMENSIONS\nLength : 100.00 mm", L"Created by Brimvex"};
}

std::vector<std::wstring> overviewScript(const std::wstring& picture, const std::wstring& title, const std::wstring& text)
{
    return {
        L"Slides.Add call(INT 1, INT 10)",
        L"Slide.HeadersFooters get()",
        L"HeadersFooters.Footer get()",
        L"HeaderFooter.Visible put(BOOL 1)",
        L"HeaderFooter.Text put(BSTR \"Created by Brimvex\")",
        L"Slide.Shapes get()",
        L"Shapes.AddPicture call(BSTR \"" + picture + L"\", INT 0, INT 1, INT 25, INT 90, UINT 910, UINT 500)",
        L"Shapes.Item call(I4 1)",
        L"Shape.TextFrame get()",
        L"TextFrame.TextRange get()",
        L"TextRange.ParagraphFormat get()",
        L"ParagraphFormat.Alignment put(INT 2)",
        L"TextRange.Text put(BSTR \"" + title + L"\")",
        L"Shapes.Item call(I4 2)",
        L"Shape.LockAspectRatio put(BOOL -1)",
        L"Shape.ScaleWidth call(INT 1, INT 100, R8 0.59)",
        L"Shape.ScaleHeight call(INT 1, INT 100, R8 0.59)",
        L"Shape.Left put(INT 25)",
        L"Shape.Top put(UINT 130)",
        L"Shapes.Item call(I4 3)",
        L"Shape.LockAspectRatio put(BOOL -1)",
        L"Shape.Top put(UINT 130)",
        L"Shape.Width get()",
        L"Shape.Left put(R4 561.9)",
        L"Shape.Width put(INT 150)",
        L"Shape.TextFrame get()",
        L"TextFrame.AutoSize put(INT 1)",
        L"TextFrame.TextRange get()",
        L"TextRange.ParagraphFormat get()",
        L"ParagraphFormat.Bullet get()",
        L"BulletFormat.Visible put(BOOL 0)",
        L"TextRange.Font get()",
        L"Font.Size put(INT 12)",
        L"Font.Bold put(BOOL 0)",
        L"TextRange.Text put(BSTR \"" + text + L"\")",
    };
}

std::vector<std::wstring> viewScript(const std::wstring& picture, const std::wstring& title)
{
    return {
        L"Slides.Add call(INT 2, INT 11)",
        L"Slide.HeadersFooters get()",
        L"HeadersFooters.Footer get()",
        L"HeaderFooter.Visible put(BOOL 1)",
        L"HeaderFooter.Text put(BSTR \"Created by Brimvex\")",
        L"Slide.Shapes get()",
        L"Shapes.AddPicture call(BSTR \"" + picture + L"\", INT 0, INT 1, INT 25, INT 90, UINT 910, UINT 400)",
        L"Shapes.Item call(I4 1)",
        L"Shape.LockAspectRatio put(BOOL -1)",
        L"Shape.Top put(UINT 110)",
        L"Shape.TextFrame get()",
        L"TextFrame.TextRange get()",
        L"TextRange.ParagraphFormat get()",
        L"ParagraphFormat.Alignment put(INT 2)",
        L"TextRange.Text put(BSTR \"" + title + L"\")",
    };
}

std::vector<std::wstring> startScript()
{
    return {
        L"Application.Presentations get()", L"Presentations.Count get()", L"Presentations.Add call(INT 0)",
        L"Presentation.PageSetup get()",    L"PageSetup.SlideWidth get()", L"PageSetup.SlideHeight get()",
        L"Presentation.Slides get()",
    };
}

std::vector<std::wstring> endScript(const std::wstring& target)
{
    return {L"Presentation.SaveAs call(BSTR \"" + target + L"\", INT 24, INT -2)", L"Presentation.Close call()"};
}

void append(std::vector<std::wstring>& to, const std::vector<std::wstring>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

void expectScript(const std::vector<std::wstring>& actual, const std::vector<std::wstring>& expected)
{
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::wstring a = i < actual.size() ? actual[i] : L"(none)";
        const std::wstring e = i < expected.size() ? expected[i] : L"(none)";
        ASSERT_EQ(bvxsys::toUtf8(a), bvxsys::toUtf8(e)) << "call " << i;
    }
}

HRESULT call(int kind, const DispatchPtr& object, const std::wstring& name, std::initializer_list<Variant> args,
             Variant* result = nullptr)
{
    return invokeAutomation(kind, result, object, name, args);
}

} // namespace

TEST(SlideAutomation, AnswersUnknownMembersWrongTypesAndMissingObjects)
{
    DispatchPtr app;
    ASSERT_EQ(createApplication(L"powerpoint.application", app), S_OK) << "identifiers ignore case";
    DispatchPtr none;
    EXPECT_EQ(createApplication(L"Other.Application", none), CLASS_E_NOTREGISTERED);
    EXPECT_EQ(none, nullptr);

    Variant r;
    ASSERT_EQ(call(PROPERTY_GET, app, L"PRESENTATIONS", {}, &r), S_OK);
    const DispatchPtr presentations = objectOf(S_OK, r);
    ASSERT_EQ(call(METHOD, presentations, L"Add", {Variant::integer(0)}, &r), S_OK);
    const DispatchPtr presentation = r.object;
    ASSERT_EQ(call(PROPERTY_GET, presentation, L"Slides", {}, &r), S_OK);
    const DispatchPtr slides = r.object;
    // Arguments go last parameter first: layout 11 at position 1.
    ASSERT_EQ(call(METHOD, slides, L"Add", {Variant::integer(11), Variant::integer(1)}, &r), S_OK);
    const DispatchPtr slide = r.object;
    ASSERT_EQ(call(PROPERTY_GET, slide, L"Shapes", {}, &r), S_OK);
    const DispatchPtr shapes = r.object;
    ASSERT_EQ(call(METHOD, shapes, L"Item", {Variant::index(1)}, &r), S_OK);
    const DispatchPtr title = r.object;

    struct Case {
        const char* what;
        int kind;
        DispatchPtr object;
        std::wstring member;
        std::vector<Variant> args;
        HRESULT expected;
    };
    const Case cases[] = {
        {"no object", PROPERTY_GET, nullptr, L"Count", {}, E_INVALIDARG},
        {"unknown member", PROPERTY_GET, presentation, L"Fonts", {}, DISP_E_UNKNOWNNAME},
        {"text for a number", PROPERTY_PUT, title, L"Left", {Variant::string(L"25")}, DISP_E_TYPEMISMATCH},
        {"number for a text", METHOD, presentation, L"SaveAs", {Variant::integer(24), Variant::integer(7)}, DISP_E_TYPEMISMATCH},
        {"a real for an index", METHOD, shapes, L"Item", {Variant::real8(1.0)}, DISP_E_TYPEMISMATCH},
        {"an index past the end", METHOD, shapes, L"Item", {Variant::index(2)}, DISP_E_BADINDEX},
        {"a layout that does not exist", METHOD, slides, L"Add", {Variant::integer(1), Variant::integer(3)}, E_INVALIDARG},
        {"a position past the end", METHOD, slides, L"Add", {Variant::integer(3), Variant::integer(11)}, DISP_E_BADINDEX},
        {"a property called", METHOD, title, L"Left", {}, DISP_E_MEMBERNOTFOUND},
        {"a picture that is not there", METHOD, shapes, L"AddPicture",
         {Variant::string(scratch("missing.png").wstring()), Variant::integer(0), Variant::integer(1),
          Variant::integer(25), Variant::integer(90)},
         E_FAIL},
        {"another file format", METHOD, presentation, L"SaveAs",
         {Variant::string(scratch("other.ppt").wstring()), Variant::integer(1)}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        const std::vector<Variant> lastFirst(c.args.rbegin(), c.args.rend());
        CallArguments a;
        a.lastFirst = lastFirst;
        HRESULT hr = E_INVALIDARG;
        if (c.object) {
            std::int32_t id = 0;
            hr = c.object->getIDsOfNames(c.member, id);
            if (!failed(hr)) {
                if (c.kind == PROPERTY_PUT)
                    a.named.push_back(DISPID_PROPERTYPUT);
                hr = c.object->invoke(id, c.kind, a, nullptr);
            }
        } else {
            hr = call(c.kind, nullptr, c.member, {});
        }
        EXPECT_EQ(hr, c.expected) << c.what;
    }
    EXPECT_FALSE(fs::exists(scratch("other.ppt")));
}

TEST(SlideDeck, CallScriptWithStandardViewsAndWithModelViews)
{
    struct Case {
        std::vector<int> views;
        std::vector<std::wstring> titles;   // view slides in the order they are added
    };
    const Case cases[] = {
        {{}, {L"Left View", L"Bottom View", L"Back View", L"Right View", L"Top View", L"Front View", L"Isometric View"}},
        {{3, 7, 12}, {L"View 12", L"View 7", L"View 3"}},
    };
    for (const Case& c : cases) {
        const fs::path target = scratch("script.pptx");
        auto log = std::make_shared<slidetest::CallLog>();
        slidetest::FlatPictures pictures;
        pictures.views = c.views;
        const DeckOutcome outcome = writeDeck(target.wstring(), slidetest::recordingApplication(log), pictures, texts());
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.pictures, 1 + static_cast<int>(c.titles.size()));
        EXPECT_EQ(pictures.width, 910u);
        EXPECT_EQ(pictures.height, 400u);

        std::vector<std::wstring> expected = startScript();
        append(expected, overviewScript(pictures.file, texts().title, texts().text));
        for (const std::wstring& title : c.titles)
            append(expected, viewScript(pictures.file, title));
        append(expected, endScript(target.wstring()));
        expectScript(log->calls, expected);
        EXPECT_FALSE(fs::exists(bvxsys::toUtf8(pictures.file))) << "the picture file goes with the save";

        // The slides in the written deck: the overview, then the views in ascending order.
        const slidetest::Package package = slidetest::readPackage(target.string());
        const std::vector<std::string> slides = package.slides();
        ASSERT_EQ(slides.size(), 1 + c.titles.size());
        EXPECT_EQ(package.title(slides[0]), "bracket");
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(package.title(slides[i + 1]), bvxsys::toUtf8(c.titles[c.titles.size() - 1 - i]));
    }
}

TEST(SlideDeck, FailedCallsSkipOnlyWhatNeedsThem)
{
    const std::string previous = "an earlier deck";
    struct Case {
        const char* what;
        std::vector<std::wstring> failures;
        int status;
        std::size_t slides;
        bool written;
    };
    const Case cases[] = {
        {"no second shape", {L"Shapes.Item call(I4 2)"}, 0, 8, true},
        {"no third shape", {L"Shapes.Item call(I4 3)"}, 0, 8, true},
        {"no slide collection", {L"Presentation.Slides"}, -1, 0, false},
        {"the save fails", {L"Presentation.SaveAs"}, -1, 0, false},
        {"the close fails", {L"Presentation.Close"}, -1, 8, true},
        {"no presentation collection", {L"Application.Presentations"}, -1, 0, false},
    };
    for (const Case& c : cases) {
        const fs::path target = scratch("failing.pptx");
        { std::ofstream(target, std::ios::binary) << previous; }
        auto log = std::make_shared<slidetest::CallLog>();
        log->failures.insert(c.failures.begin(), c.failures.end());
        slidetest::FlatPictures pictures;
        const DeckOutcome outcome = writeDeck(target.wstring(), slidetest::recordingApplication(log), pictures, texts());
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.status == 0, outcome.message.empty()) << c.what;
        if (c.failures[0] != L"Application.Presentations") {
            // Whatever failed, the presentation made is closed.
            ASSERT_FALSE(log->calls.empty());
            EXPECT_EQ(bvxsys::toUtf8(log->calls.back()), "Presentation.Close call()") << c.what;
        }
        if (!c.written) {
            EXPECT_EQ(contents(target), previous) << c.what << ": the target is as it was";
            continue;
        }
        const slidetest::Package package = slidetest::readPackage(target.string());
        // Without its second shape the picture keeps the frame it was added with, lower than
        // the slide; nothing else may be wrong.
        for (const std::string& problem : slidetest::checkPackage(package))
            if (c.failures[0] != L"Shapes.Item call(I4 2)" || problem.find("leaves the slide") == std::string::npos)
                ADD_FAILURE() << c.what << ": " << problem;
        const std::vector<std::string> slides = package.slides();
        ASSERT_EQ(slides.size(), c.slides) << c.what;
        if (!slides.empty()) {
            // Without its second or third shape the overview keeps its title and picture.
            EXPECT_EQ(package.title(slides[0]), "bracket") << c.what;
            EXPECT_EQ(package.pictures(slides[0]).size(), 1u) << c.what;
            EXPECT_EQ(package.body(slides[0]).empty(), c.failures[0] == L"Shapes.Item call(I4 3)") << c.what;
        }
    }
    for (const auto& entry : fs::directory_iterator(scratch("")))
        EXPECT_NE(entry.path().filename().string().rfind(".failing.pptx.", 0), 0u) << "no temporary package is left";
}

TEST(SlideDeck, RefusesATargetOpenElsewhere)
{
    const fs::path target = scratch("Deck.pptx");
    { std::ofstream(target, std::ios::binary) << "open"; }
    // Two presentations open in the application, the second saved under the target's name in
    // other letter case.
    DispatchPtr shared;
    ASSERT_EQ(createApplication(kApplicationId, shared), S_OK);
    Variant r;
    call(PROPERTY_GET, shared, L"Presentations", {}, &r);
    const DispatchPtr presentations = r.object;
    call(METHOD, presentations, L"Add", {}, &r);
    call(METHOD, presentations, L"Add", {}, &r);
    const fs::path otherCase = scratch("DECK.PPTX");
    ASSERT_EQ(call(METHOD, r.object, L"SaveAs", {Variant::integer(24), Variant::string(otherCase.wstring())}), S_OK);
    { std::ofstream(target, std::ios::binary) << "open"; }
    slidetest::FlatPictures pictures;
    const ApplicationFactory running = [&](const std::wstring&, DispatchPtr& app) {
        app = shared;
        return S_OK;
    };
    EXPECT_EQ(writeDeck(target.wstring(), running, pictures, texts()).status, -1);
    call(PROPERTY_GET, presentations, L"Count", {}, &r);
    EXPECT_EQ(r.intValue, 2) << "nothing is added";
    EXPECT_EQ(contents(target), "open");

    // A lock file of an office program beside the target.
    const fs::path locked = scratch("locked.pptx");
    { std::ofstream(locked, std::ios::binary) << "open"; }
    { std::ofstream(scratch(".~lock.locked.pptx#")) << "someone"; }
    const DeckOutcome outcome = writeDeck(locked.wstring(), createApplication, pictures, texts());
    EXPECT_EQ(outcome.status, -1);
    EXPECT_FALSE(outcome.message.empty());
    EXPECT_EQ(contents(locked), "open");
    fs::remove(scratch(".~lock.locked.pptx#"));
    EXPECT_EQ(writeDeck(locked.wstring(), createApplication, pictures, texts()).status, 0);

    // No application: nothing is written.
    const ApplicationFactory missing = [](const std::wstring&, DispatchPtr& app) {
        app.reset();
        return CLASS_E_NOTREGISTERED;
    };
    EXPECT_EQ(writeDeck(scratch("none.pptx").wstring(), missing, pictures, texts()).status, -1);
    EXPECT_FALSE(fs::exists(scratch("none.pptx")));
}

TEST(SlidePackage, StructureAndTheShapesOfEverySlide)
{
    const fs::path target = scratch("structure.ppt"); // a ".ppt" name gets the same package
    slidetest::FlatPictures pictures;
    DeckTexts t = texts();
    t.title = L"bad \x01 name <&> \xDC81";   // a control character, markup and an undecodable byte
    t.text = L"DIMENSIONS\nLength : 100.00 mm\n\nCG :  X: 1.00\n\tY: 2.00";
    ASSERT_EQ(writeDeck(target.wstring(), createApplication, pictures, t).status, 0);
    const slidetest::Package package = slidetest::readPackage(target.string());
    const std::vector<std::string> problems = slidetest::checkPackage(package);
    for (const std::string& p : problems)
        ADD_FAILURE() << p;
    ASSERT_TRUE(package.read);
    EXPECT_EQ(package.order.front(), "[Content_Types].xml");
    for (const char* part : {"ppt/theme/theme1.xml", "ppt/slideMasters/slideMaster1.xml", "ppt/slideLayouts/slideLayout1.xml",
                             "ppt/slideLayouts/slideLayout2.xml", "docProps/core.xml", "docProps/app.xml"})
        EXPECT_TRUE(package.has(part)) << part;

    const std::vector<std::string> slides = package.slides();
    ASSERT_EQ(slides.size(), 8u);
    EXPECT_EQ(package.title(slides[0]), "bad \xEF\xBF\xBD name <&> \xEF\xBF\xBD");
    EXPECT_EQ(package.body(slides[0]), "DIMENSIONS\nLength : 100.00 mm\n\nCG :  X: 1.00\n\tY: 2.00");
    // Every slide has its own copy of the picture it showed, and the footer.
    std::set<std::string> media;
    for (const std::string& slide : slides) {
        EXPECT_EQ(package.footer(slide), "Created by Brimvex") << slide;
        const auto shown = package.pictures(slide);
        ASSERT_EQ(shown.size(), 1u) << slide;
        media.insert(shown[0]);
    }
    EXPECT_EQ(media.size(), slides.size());

    const pugi::xml_document presentation = package.xml("ppt/presentation.xml");
    EXPECT_STREQ(presentation.child("p:presentation").child("p:sldSz").attribute("cx").value(), "12192000");
    EXPECT_STREQ(presentation.child("p:presentation").child("p:sldSz").attribute("cy").value(), "6858000");
    EXPECT_STREQ(presentation.select_node("//p:sldId").node().attribute("id").value(), "256");

    // The overview's shapes: title centred; picture at 0.59 of its own size at (25, 130); the
    // text to its right in 12 pt, not bold, without bullets, one paragraph per line.
    const pugi::xml_document overview = package.xml(slides[0]);
    EXPECT_STREQ(overview.select_node("//p:sp[p:nvSpPr/p:nvPr/p:ph/@type='title']//a:pPr").node().attribute("algn").value(),
                 "ctr");
    const pugi::xml_node pic = overview.select_node("//p:pic").node();
    EXPECT_STREQ(pic.select_node(".//a:picLocks").node().attribute("noChangeAspect").value(), "1");
    const auto frame = [](pugi::xml_node shape) {
        const pugi::xml_node x = shape.select_node("p:spPr/a:xfrm").node();
        return std::vector<long long>{x.child("a:off").attribute("x").as_llong(), x.child("a:off").attribute("y").as_llong(),
                                      x.child("a:ext").attribute("cx").as_llong(), x.child("a:ext").attribute("cy").as_llong()};
    };
    EXPECT_EQ(frame(pic), (std::vector<long long>{25 * 12700, 130 * 12700, 6818630, 2997200}));
    const pugi::xml_node body = overview.select_node("//p:sp[p:nvSpPr/p:nvPr/p:ph/@type='body']").node();
    ASSERT_TRUE(body);
    const std::vector<long long> bodyFrame = frame(body);
    EXPECT_EQ(bodyFrame[0], 7136130);
    EXPECT_EQ(bodyFrame[1], 130 * 12700);
    EXPECT_EQ(bodyFrame[2], 150 * 12700);
    EXPECT_TRUE(body.select_node("p:txBody/a:bodyPr/a:spAutoFit"));
    EXPECT_STREQ(body.child("p:txBody").child("a:bodyPr").attribute("wrap").value(), "square");
    int lines = 0;
    for (pugi::xml_node p : body.child("p:txBody").children("a:p")) {
        ++lines;
        EXPECT_TRUE(p.select_node("a:pPr/a:buNone"));
        const pugi::xml_node rPr = p.child("a:r") ? p.child("a:r").child("a:rPr") : p.child("a:endParaRPr");
        EXPECT_STREQ(rPr.attribute("sz").value(), "1200");
        EXPECT_STREQ(rPr.attribute("b").value(), "0");
    }
    EXPECT_EQ(lines, 5);
    // A view slide: its title and the picture at its size at (25, 110).
    const pugi::xml_document view = package.xml(slides[1]);
    EXPECT_EQ(frame(view.select_node("//p:pic").node()),
              (std::vector<long long>{25 * 12700, 110 * 12700, 910 * 12700, 400 * 12700}));
}

TEST(SlideTexts, ValuesAndLines)
{
    struct ValueCase {
        std::wstring text, measured, density;
    };
    const ValueCase values[] = {
        {L"12.3456 mm2", L"12.35 mm2", L"12345.60Kg/m\u00B3"},
        {L"7", L"7.000", L"7000.00Kg/m\u00B3"},
        {L"7.85", L"7.850", L"7850.00Kg/m\u00B3"},
        {L"-0.004 m", L"-0.004000 m", L"-4.000Kg/m\u00B3"},
        {L"0.00290 Kg", L"0.002900 Kg", L"2.900Kg/m\u00B3"},
        {L"0.2035 Kg", L"0.2035 Kg", L"203.50Kg/m\u00B3"},
        {L"-0.000000001", L"-1.000e-9", L"-0.000001000Kg/m\u00B3"},
        {L"0.0000123 m", L"0.00001230 m", L"0.01230Kg/m\u00B3"},
        {L"0.0000012 m\u00B3", L"0.000001200 m\u00B3", L"0.001200Kg/m\u00B3"},
        {L"7860.00000 Kg/m\u00B3", L"7860.00 Kg/m\u00B3", L"7860.00Kg/m\u00B3"},
        {L"7.86000 g/cm\u00B3", L"7.860 g/cm\u00B3", L"7860.00Kg/m\u00B3"},
        {L"1e3 g", L"1000.00 g", L"1000000.00Kg/m\u00B3"},
        {L"12345678.9 mm", L"12345678.90 mm", L"12345678900.00Kg/m\u00B3"},
        {L"n/a", L"n/a", L"n/a"},
        {L"", L"", L""},
        {L" 3,5 kg", L"3.000 kg", L"3000.00Kg/m\u00B3"},
    };
    for (const ValueCase& v : values) {
        EXPECT_EQ(formatMeasuredValue(v.text), v.measured) << bvxsys::toUtf8(v.text);
        EXPECT_EQ(densityValue(v.text, L"Kg/m\u00B3"), v.density) << bvxsys::toUtf8(v.text);
    }

    // A millimetre model with its root box of 0.1 x 0.02 x 0.005 m and the attributes of a
    // part's physical properties (one repeated centre coordinate, one name in other case).
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Root");
    b.setBox(root, {0.0f, 0.0f, 0.0f}, {0.1f, 0.02f, 0.005f});
    b.addAttribute(root, L"Area", L"12.3456 mm2");
    b.addAttribute(root, L"Density", L"7.85");
    b.addAttribute(root, L"Gravity Center : X", L"1.004 mm");
    b.addAttribute(root, L"mass", L"2 kg");
    b.addAttribute(root, L"Gravity Center : Y", L"-2 mm");
    b.addAttribute(root, L"Gravity Center : Z", L"3");
    b.addAttribute(root, L"Gravity Center : X", L"9");
    b.addAttribute(root, L"Mass", L"0.5 kg");
    b.doc().info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    b.doc().info->setFile(L"/models/Bracket 7.step");
    bvxtest::TestDocument td = b.build();
    bvx::IDocument document;
    for (const auto& [id, table] : td.schemas)
        document.setSchema(id, table);

    const std::wstring mm = L" " + bvxsgutils::InfoUtils::getUnitName(bvxsg::SCInfo::UNIT_MILLIMETER);
    const TextLines dimensions = buildDimensionLines(document);
    const TextLines expectedDimensions = {{L"DIMENSIONS", L""},
                                          {L"Length : ", L"100.00" + mm},
                                          {L"Width : ", L"20.00" + mm},
                                          {L"Depth : ", L"5.000" + mm}};
    EXPECT_EQ(dimensions, expectedDimensions);
    const TextLines properties = buildPropertyLines(document);
    const TextLines expectedProperties = {
        {L"ATTRIBUTES", L""},       {L"Unit : ", mm.substr(1)},
        {L"Area : ", L"12.35 mm2"}, {L"Density : ", L"7850.00Kg/m\u00B3"},
        {L"Mass : ", L"0.5000 kg"}, {L"CG :  ", L"X: 1.004 mm\n\tY: -2.000 mm\n\tZ: 3.000"}};
    EXPECT_EQ(properties, expectedProperties);
    EXPECT_EQ(joinLines(dimensions, {}),
              L"DIMENSIONS\nLength : 100.00" + mm + L"\nWidth : 20.00" + mm + L"\nDepth : 5.000" + mm)
        << "no line break after the last line";
    EXPECT_EQ(overviewTitle(document), L"Bracket 7");
    EXPECT_EQ(standardViewTitle(1), L"Front View");
    EXPECT_EQ(standardViewTitle(6), L"Left View");
    EXPECT_EQ(standardViewTitle(7), L"");
}

TEST(SlideTexts, AnAssemblySumsThePropertiesOfItsPlacedParts)
{
    // Root > two instances of a small connector (its solids below it carry no properties) and
    // a sub-assembly holding a plate; the root itself has no properties.
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Root");
    for (int i = 0; i < 2; ++i) {
        const int connector = b.addNode(L"Connector", root);
        b.addAttribute(connector, L"Area", L"120.00000 mm\u00B2");
        b.addAttribute(connector, L"Volume", L"369.00000 mm\u00B3");
        b.addAttribute(connector, L"Density", L"7860.00000 Kg/m\u00B3");
        b.addAttribute(connector, L"Mass", L"0.00290 Kg");
        b.addNode(L"Solid", connector);
    }
    const int frame = b.addNode(L"Frame", root);
    const int plate = b.addNode(L"Plate", frame);
    b.addAttribute(plate, L"Area", L"1000.50000 mm\u00B2");
    b.addAttribute(plate, L"Volume", L"5000.00000 mm\u00B3");
    b.addAttribute(plate, L"Density", L"7860.00000 Kg/m\u00B3");
    b.addAttribute(plate, L"Mass", L"0.03930 Kg");
    b.doc().info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    bvxtest::TestDocument td = b.build();
    bvx::IDocument document;
    for (const auto& [id, table] : td.schemas)
        document.setSchema(id, table);
    const std::wstring mm = bvxsgutils::InfoUtils::getUnitName(bvxsg::SCInfo::UNIT_MILLIMETER);
    const TextLines expected = {{L"ATTRIBUTES", L""},
                                {L"Unit : ", mm},
                                {L"Area : ", L"1240.50 mm\u00B2"},
                                {L"Volume : ", L"5738.00 mm\u00B3"},
                                {L"Density : ", L"7860.00Kg/m\u00B3"},
                                {L"Mass : ", L"0.04510 Kg"}};
    EXPECT_EQ(buildPropertyLines(document), expected);
}

TEST(SlideWriterPlugin, TakesPresentationTargetsOnly)
{
    bvxtest::ExporterModule exporter(BVX_BIN_DIR, "slidewriter");
    ASSERT_NE(exporter.get(), nullptr);
    EXPECT_EQ(exporter->getName(), L"PowerPoint Exporter");
    for (const wchar_t* yes : {L"/a.pptx", L"/a.PPT", L"/b/c.Pptx"})
        EXPECT_TRUE(exporter->canExport(yes)) << bvxsys::toUtf8(yes);
    for (const wchar_t* no : {L"/a.ppsx", L"/pptx", L"/a.pptx.bak", L""})
        EXPECT_FALSE(exporter->canExport(no)) << bvxsys::toUtf8(no);
    wchar_t formats[64];
    exporter->getSupportedFormats(formats, 64);
    EXPECT_EQ(std::wstring(formats), L"pptx,Power Presentations and Shows");
    wchar_t shortBuffer[5];
    exporter->getSupportedFormats(shortBuffer, 5);
    EXPECT_EQ(std::wstring(shortBuffer), L"pptx");
    EXPECT_EQ(exporter->loadPreferences(nullptr), nullptr);
}
