// The 3D PDF exporter plug-in as the program loads it: its identity and targets, its options
// from a fresh and a filled store, the binding of its back end (once, and a missing one), and
// a save through the real back end.
#include "plugins/pdfwritebridge/PdfOptions.h"

#include "data/SCSceneRT.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "framework/IPreferenceUI.h"
#include "framework/Preferences.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/ImporterModule.h"
#include "testsupport/InterfaceLanguage.h"
#include "testsupport/MemoryPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Exporter : bvxtest::ExporterModule {
    Exporter() : ExporterModule(BVX_BIN_DIR, "pdfwriter") {}
};

fs::path folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp ? tmp : "/tmp");
}

std::shared_ptr<bvx::IDocument> triangleDocument()
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Part", root);
    b.addTriangles(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, b.addMaterial(1, 1, 1));
    const bvxtest::TestDocument td = b.build();
    auto doc = std::make_shared<bvx::IDocument>();
    for (const auto& [id, schema] : td.schemas)
        doc->setSchema(id, schema);
    return doc;
}

std::uint32_t colourOf(const bvx::Preferences& p)
{
    return std::dynamic_pointer_cast<bvxsg::UInt32Value>(p.getValue(2))->get();
}

} // namespace

TEST(PDFWriterPlugin, FormatsAndTargets)
{
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    EXPECT_EQ(e->getName(), L"PDF Exporter");
    EXPECT_EQ(e->getType(), bvx::IPlugin::EXPORTER);
    wchar_t buffer[32];
    e->getSupportedFormats(buffer, 32);
    EXPECT_EQ(std::wstring(buffer), L"pdf,PDF");
    e->getSupportedFormats(buffer, 4);
    EXPECT_EQ(std::wstring(buffer), L"pdf");
    const struct {
        const wchar_t* path;
        bool accepted;
    } rows[] = {{L"/m/a.pdf", true},     {L"/m/a.PDF", true},   {L"/m/a.Pdf", true}, {L"/m/a.bompdf", false},
                {L"/m/a.pdf.tmp", false}, {L"/m/pdf", false}, {L"", false}};
    for (const auto& r : rows)
        EXPECT_EQ(e->canExport(r.path), r.accepted) << bvxsys::toUtf8(r.path);
    EXPECT_FALSE(e->canExport(nullptr));
}

TEST(PDFWriterPlugin, OptionsFromAFreshAndAFilledStore)
{
    ASSERT_TRUE(bvxweb::setServiceSetting(bvxweb::setting::kMakerUrl, L"https://maker.example/"));
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    auto registry = std::make_shared<bvxtest::MemoryPreferences>();
    auto prefs = e->loadPreferences(registry);
    ASSERT_TRUE(prefs);
    ASSERT_EQ(prefs->count(), 3u);
    // The link address first (no control), the caption, the colour.
    const auto url = std::dynamic_pointer_cast<bvxsg::StringValue>(prefs->getValue(0));
    ASSERT_TRUE(url);
    EXPECT_EQ(std::wstring(url->key()), L"URL");
    EXPECT_EQ(std::wstring(url->get().get()), L"https://maker.example/");
    EXPECT_FALSE(prefs->getUI(0));
    EXPECT_EQ(prefs->getUI(1)->getType(), bvx::IPreferenceUI::STATIC_GROUP);
    EXPECT_EQ(prefs->getUI(2)->getType(), bvx::IPreferenceUI::COLORBUTTON_GROUP);
    EXPECT_TRUE(prefs->getUI(2)->canShow());
    EXPECT_EQ(std::wstring(prefs->getValue(2)->key()), L"Background Color");
    EXPECT_EQ(colourOf(*prefs), 16760992u); // 160, 192, 255
    EXPECT_TRUE(registry->values.empty());

    // A stored colour is read back, and written again unchanged.
    registry->values[L"PDF EXPORT|Background Color"] = 0x00336699;
    auto again = e->loadPreferences(registry);
    EXPECT_EQ(colourOf(*again), 0x00336699u);
    registry->values.clear();
    e->savePreferences(registry, again);
    EXPECT_EQ(registry->values, (std::map<std::wstring, std::uint32_t>{{L"PDF EXPORT|Background Color", 0x00336699u}}));
}

class PDFWriterLanguage : public ::testing::TestWithParam<std::pair<const wchar_t*, const wchar_t*>> {};

INSTANTIATE_TEST_SUITE_P(Languages, PDFWriterLanguage,
                         ::testing::Values(std::make_pair(L"en", L"Background Color"),
                                           std::make_pair(L"de", L"Hintergrundfarbe"),
                                           std::make_pair(L"fr", L"Couleur d’arrière-plan"),
                                           std::make_pair(L"ja", L"背景色"), std::make_pair(L"ko", L"배경색"),
                                           std::make_pair(L"zh", L"背景颜色")),
                         [](const auto& info) { return bvxsys::toUtf8(info.param.first); });

TEST_P(PDFWriterLanguage, CaptionTranslatedKeysUnchanged)
{
    const bvxtest::InterfaceLanguage language(GetParam().first);
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    auto registry = std::make_shared<bvxtest::MemoryPreferences>();
    auto prefs = e->loadPreferences(registry);
    EXPECT_EQ(std::wstring(prefs->getUI(1)->getDisplayName()), GetParam().second);
    EXPECT_EQ(std::wstring(prefs->getValue(0)->key()), L"URL");
    EXPECT_EQ(std::wstring(prefs->getValue(2)->key()), L"Background Color");
    e->savePreferences(registry, prefs);
    EXPECT_EQ(registry->values.count(L"PDF EXPORT|Background Color"), 1u);
}

// The plug-in finds its back end in plugins/etc beside its parent module: a host folder with a
// counting back end shows one binding for two saves; a folder without one fails every save.
TEST(PDFWriterPlugin, BackEndBoundOnceAndMissingOneFails)
{
    const fs::path host = folder() / "host";
    fs::create_directories(host / "plugins" / "etc");
    const fs::path counting = fs::path(BVX_TEST_BIN_DIR) / "pdfwriter_countingbackend.so";
    fs::copy_file(counting, host / "plugins" / "etc" / "pdfwritebridge.so");
    fs::copy_file(counting, host / "anchor.so");
    const bvxsys::Module anchor = bvxsys::Module::load((host / "anchor.so").string());
    ASSERT_FALSE(anchor.isNull());
    {
        Exporter e;
        ASSERT_NE(e.get(), nullptr);
        e->setParent(anchor);
        const std::wstring target = (folder() / "a.pdf").wstring();
        EXPECT_EQ(e->save(target.c_str(), nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(e->save(target.c_str(), nullptr, nullptr, nullptr), 0);
        void* bound = ::dlopen((host / "plugins" / "etc" / "pdfwritebridge.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(reinterpret_cast<int (*)()>(::dlsym(bound, "countedCreates"))(), 1);
        EXPECT_EQ(reinterpret_cast<int (*)()>(::dlsym(bound, "countedSaves"))(), 2);
        ::dlclose(bound);
    }

    const fs::path empty = folder() / "nohost";
    fs::create_directories(empty);
    fs::copy_file(counting, empty / "anchor.so");
    const bvxsys::Module lone = bvxsys::Module::load((empty / "anchor.so").string());
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    e->setParent(lone);
    const std::wstring target = (folder() / "b.pdf").wstring();
    EXPECT_EQ(e->save(target.c_str(), triangleDocument(), nullptr, nullptr), -1);
    EXPECT_EQ(e->save(target.c_str(), triangleDocument(), nullptr, nullptr), -1);
    EXPECT_FALSE(fs::exists(folder() / "b.pdf"));
}

// Through the real back end, with the plug-in's own options.
TEST(PDFWriterPlugin, SavesThroughTheBackEnd)
{
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    auto prefs = e->loadPreferences(std::make_shared<bvxtest::MemoryPreferences>());
    const fs::path target = folder() / "Part.pdf";
    EXPECT_EQ(e->save(target.wstring().c_str(), triangleDocument(), prefs, nullptr), 0);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_GT(fs::file_size(target), 1000u);
    // Nothing shown: -1, nothing written.
    const fs::path none = folder() / "None.pdf";
    EXPECT_EQ(e->save(none.wstring().c_str(), std::make_shared<bvx::IDocument>(), prefs, nullptr), -1);
    EXPECT_FALSE(fs::exists(none));
}
