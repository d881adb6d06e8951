// The JT exporter plug-in as the program loads it: its texts, its options in the settings
// store in every interface language, and saves handed to the back end.
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "framework/IPreferenceUI.h"
#include "framework/Preferences.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/ImporterModule.h"
#include "testsupport/InterfaceLanguage.h"
#include "testsupport/MemoryPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The tests reach the plug-in through the module in BVX_BIN_DIR and include none of its headers,
// so loading and the entry points are exercised too.
struct Exporter : bvxtest::ExporterModule {
    Exporter() : ExporterModule(BVX_BIN_DIR, "jtwriter") {}
};

// Returns the options in list order, so one comparison with an expected vector checks their
// number, order and values together. The entries must be BoolValue, because the result of the cast
// is dereferenced directly.
std::vector<bool> values(const bvx::Preferences& p)
{
    std::vector<bool> out;
    for (unsigned i = 0; i < p.count(); ++i)
        out.push_back(std::dynamic_pointer_cast<bvxsg::BoolValue>(p.getValue(i))->get());
    return out;
}

} // namespace

TEST(JTWriterPlugin, FormatsAndTargets)
{
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    EXPECT_EQ(e->getName(), L"JT Exporter");
    wchar_t buffer[32];
    e->getSupportedFormats(buffer, 32);
    EXPECT_EQ(std::wstring(buffer), L"jt,JT");
    // Size 3 has room for two characters and the terminator, so the list is cut after its first
    // entry.
    e->getSupportedFormats(buffer, 3);
    EXPECT_EQ(std::wstring(buffer), L"jt");
    // Only the last extension counts, in any case: "a.jt.tmp" ends in tmp and is refused, and
    // "/m/jt" is a bare file name without an extension.
    const struct {
        const wchar_t* path;
        bool accepted;
    } rows[] = {{L"/m/a.jt", true}, {L"/m/a.JT", true}, {L"/m/a.Jt", true}, {L"/m/a.jt.tmp", false},
                {L"/m/a.jtx", false}, {L"/m/jt", false}, {L"", false}};
    for (const auto& r : rows)
        EXPECT_EQ(e->canExport(r.path), r.accepted) << bvxsys::toUtf8(r.path);
    EXPECT_FALSE(e->canExport(nullptr));
}

TEST(JTWriterPlugin, OptionsKeptInTheSettingsStore)
{
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    auto registry = std::make_shared<bvxtest::MemoryPreferences>();
    // The store is still empty here, so the values that come back are the defaults of the option
    // table: the first off, the other five on.
    auto prefs = e->loadPreferences(registry);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(values(*prefs), (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(std::wstring(prefs->getUI(1)->getDisplayName()), L"Export PMI");
    EXPECT_EQ(prefs->getUI(1)->getType(), bvx::IPreferenceUI::CHECKBOX);
    // This changes the list only. The store follows when savePreferences is called.
    std::dynamic_pointer_cast<bvxsg::BoolValue>(prefs->getValue(1))->set(false);
    e->savePreferences(registry, prefs);
    // Six entries show that a save writes the untouched options as well as the changed one.
    EXPECT_EQ(registry->values.size(), 6u);
    // The keys of the memory store join the settings path and the value name with a bar. Options
    // are stored as 0 or 1.
    EXPECT_EQ(registry->values.at(L"JT Export|Export PMI"), 0u);
    EXPECT_EQ(registry->values.at(L"JT Export|Export Combine Files"), 1u);
    // Loaded again: the stored values, six entries.
    auto again = e->loadPreferences(registry);
    EXPECT_EQ(values(*again), (std::vector<bool>{false, false, true, true, true, true}));
}

// The parameter pairs a language code with the label expected for the first option in that
// language. The code also serves as the name of the test case.
class JTWriterLanguage : public ::testing::TestWithParam<std::pair<const wchar_t*, const wchar_t*>> {};

INSTANTIATE_TEST_SUITE_P(Languages, JTWriterLanguage,
                         ::testing::Values(std::make_pair(L"en", L"Export Hidden Component"),
                                           std::make_pair(L"de", L"Ausgeblendete Komponente exportieren"),
                                           std::make_pair(L"fr", L"Exporter les composants masqués"),
                                           std::make_pair(L"ja", L"非表示コンポーネントをエクスポート"),
                                           std::make_pair(L"ko", L"숨겨진 구성 요소 내보내기"),
                                           std::make_pair(L"zh", L"导出隐藏组件")),
                         [](const auto& info) { return bvxsys::toUtf8(info.param.first); });

// In every language the hidden-component check box (stored off by default) reaches the back
// end: a model whose nodes are all hidden is then not written.
TEST_P(JTWriterLanguage, HiddenComponentOptionReachesTheBackEnd)
{
    // The language has to be set before loadPreferences runs, because the labels are fetched from
    // the resources at that moment and kept in the list.
    const bvxtest::InterfaceLanguage language(GetParam().first);
    Exporter e;
    ASSERT_NE(e.get(), nullptr);
    auto prefs = e->loadPreferences(std::make_shared<bvxtest::MemoryPreferences>());
    EXPECT_EQ(std::wstring(prefs->getUI(0)->getDisplayName()), GetParam().second);

    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Part", root);
    // One triangle is enough to give the part something to export once it is visible.
    b.addTriangles(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    bvxtest::TestDocument td = b.build();
    td.info->setFile(L"/models/source.stp");
    auto doc = std::make_shared<bvx::IDocument>();
    for (const auto& [id, schema] : td.schemas)
        doc->setSchema(id, schema);
    const char* tmp = std::getenv("TMPDIR");
    const fs::path target = fs::path(tmp ? tmp : "/tmp") / "language.jt";
    fs::remove(target); // the case of another language in this process wrote it
    const std::wstring path = bvxsys::fromUtf8(target.string());
    // One flag for each of the two nodes, Root and Part. The flags are changed through td.rt after
    // the schemas went to doc, so the test relies on both referring to the same objects. With
    // everything hidden and the option off, save reports -1 and leaves no file.
    td.rt->visibility.nodeVisible.assign(2, false);
    EXPECT_EQ(e->save(path.c_str(), doc, prefs, nullptr), -1);
    EXPECT_FALSE(fs::exists(target));
    // Document, options and path stay the same and only the visibility changes, so a success here
    // shows that the hidden nodes caused the earlier result.
    td.rt->visibility.nodeVisible.assign(2, true);
    EXPECT_EQ(e->save(path.c_str(), doc, prefs, nullptr), 0);
    EXPECT_TRUE(fs::exists(target));
}
