// The package exporter module as the program's export road binds it: its face, its options
// and what its saves answer.
#include "data/IValue.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "framework/IPlugin.h"
#include "framework/IPreferenceUI.h"
#include "framework/Preferences.h"
#include "framework/exp/IExporter.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/InterfaceLanguage.h"
#include "testsupport/MemoryPreferences.h"
#include "testsupport/RecordingStatus.h"

#include <zip.h>

#include "testsupport/ImporterModule.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The tests reach the exporter through the inherited operator->; the first test checks it for null
// before using it.
struct Exporter : bvxtest::ExporterModule {
    Exporter() : ExporterModule(BVX_BIN_DIR, "packagewriter") {}
};

// One preference flattened with its widget, so that a test can compare key, value, kind and label
// by position.
struct Option {
    std::wstring key;
    bool value;
    bool checkBox;
    std::wstring label;
};

// An entry that holds no BoolValue comes out with the key "?" and the value false, one without a
// widget as no check box with an empty label. A wrong entry thus shows up as a failed comparison,
// not as a null pointer in the middle of the loop.
std::vector<Option> optionsOf(const bvx::Preferences& p)
{
    std::vector<Option> all;
    for (unsigned int i = 0; i < p.count(); ++i) {
        const auto v = std::dynamic_pointer_cast<bvxsg::BoolValue>(p.getValue(i));
        const auto ui = p.getUI(i);
        all.push_back({v ? v->key() : L"?", v && v->get(), ui && ui->getType() == bvx::IPreferenceUI::CHECKBOX,
                       ui ? ui->getDisplayName() : L""});
    }
    return all;
}

// A root with one part whose strip of four points makes two triangles, the unit square at z = 0.
// With shown false the model keeps its geometry and merely has each node's visibility flag
// cleared, which separates "nothing shown" from "nothing there".
std::shared_ptr<bvx::IDocument> smallModel(bool shown = true)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Part", root);
    for (int n : {root, part}) {
        b.setUnsetTransform(n);
        b.setBox(n, {0, 0, 0}, {1, 1, 0});
    }
    b.addTriangleStrip(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, -1, b.addMaterial(1, 0, 0));
    auto d = b.build();
    // The vector keeps its length, so there is still one flag for each node.
    if (!shown)
        d.rt->visibility.nodeVisible.assign(d.rt->visibility.nodeVisible.size(), false);
    auto doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : d.schemas)
        doc->setSchema(entry.first, entry.second);
    return doc;
}

// Names in the order they are stored in the archive. An archive that cannot be opened gives an
// empty list, so callers check for that before they use front() or back().
std::vector<std::string> entriesOf(const fs::path& archive)
{
    std::vector<std::string> names;
    int error = 0;
    if (zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error)) {
        // The names are copied into strings here because the pointers belong to the open archive
        // and end with zip_close.
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            names.emplace_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
        zip_close(z);
    }
    return names;
}

} // namespace

TEST(PackageWriter, TakesBrimvexPathsAndOffersItsFormat)
{
    Exporter exporter;
    ASSERT_NE(exporter.operator->(), nullptr);
    EXPECT_EQ(exporter->getName(), L"Brimvex Mobile Exporter");
    EXPECT_EQ(exporter->getType(), bvx::IPlugin::EXPORTER);
    // The last extension of the last path part decides, in any case: a second extension after it,
    // a bare name without a dot and a folder that carries the extension are all turned down.
    const struct {
        const wchar_t* path;
        bool takes;
    } cases[] = {{L"/a/model.BRIMVEX", true}, {L"/a/model.brimvex", true}, {L"/a/model.brimvex.zip", false},
                 {L"/a/model", false},        {L"/a/brimvex", false},      {L"/a.brimvex/model", false}};
    for (const auto& c : cases)
        EXPECT_EQ(exporter->canExport(c.path), c.takes) << c.path;
    EXPECT_FALSE(exporter->canExport(nullptr));
    // The "x" shows that the buffer is overwritten, not appended to.
    wchar_t formats[2600] = L"x";
    exporter->getSupportedFormats(formats, 2600);
    EXPECT_EQ(std::wstring(formats), L"brimvex,Brimvex Mobile");
    // Eight characters hold the seven letters of "brimvex" and the terminator, so the text is cut
    // to the buffer and still ends properly.
    wchar_t shortBuffer[8];
    exporter->getSupportedFormats(shortBuffer, 8);
    EXPECT_EQ(std::wstring(shortBuffer), L"brimvex");
}

TEST(PackageWriter, AFreshStoreGivesTheDefaultsAndTheStoredValuesComeBack)
{
    auto store = std::make_shared<bvxtest::MemoryPreferences>();
    std::shared_ptr<bvx::Preferences> p;
    {
        // The first exporter ends with this block; the second one further down has to get its
        // values from the store.
        Exporter exporter;
        p = exporter->loadPreferences(store);
        ASSERT_TRUE(p);
        const std::vector<Option> o = optionsOf(*p);
        ASSERT_EQ(o.size(), 5u);
        const std::vector<std::pair<std::wstring, bool>> expected = {{L"Export Hidden Component", false},
                                                                     {L"Export PMI", true},
                                                                     {L"Export Model Views", true},
                                                                     {L"Export Attribute", true},
                                                                     {L"BRIMVEX2_MOBILE_FORMAT", true}};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(o[i].key, expected[i].first);
            EXPECT_EQ(o[i].value, expected[i].second) << i;
            // The first four options are check boxes; the fifth is a value without one.
            EXPECT_EQ(o[i].checkBox, i < 4) << i;
        }
        EXPECT_EQ(o[0].label, L"Export Hidden Component");
        // One option goes from false to true and another from true to false, so neither result can
        // come from the defaults. The option between them is left alone and must still read true.
        std::static_pointer_cast<bvxsg::BoolValue>(p->getValue(0))->set(true);
        std::static_pointer_cast<bvxsg::BoolValue>(p->getValue(2))->set(false);
        exporter->savePreferences(store, p);
    }
    EXPECT_EQ(store->values.at(L"Mobile Export|Export Hidden Component"), 1u);
    EXPECT_EQ(store->values.at(L"Mobile Export|Export Model Views"), 0u);
    Exporter again;
    const std::vector<Option> o = optionsOf(*again->loadPreferences(store));
    EXPECT_TRUE(o[0].value);
    EXPECT_TRUE(o[1].value);
    EXPECT_FALSE(o[2].value);
}

TEST(PackageWriter, GermanLabelsWhileTheStoredNamesStayEnglish)
{
    // Set before the exporter is made and kept to the end of the test, so that loading the
    // preferences already meets German.
    const bvxtest::InterfaceLanguage language(L"de");
    auto store = std::make_shared<bvxtest::MemoryPreferences>();
    // The default of this option is true, so reading false below proves that the stored entry was
    // found.
    store->values[L"Mobile Export|Export PMI"] = 0;
    Exporter exporter;
    auto p = exporter->loadPreferences(store);
    const std::vector<Option> o = optionsOf(*p);
    ASSERT_EQ(o.size(), 5u);
    const wchar_t* labels[] = {L"Ausgeblendete Komponente exportieren", L"PMI exportieren", L"Modellansichten exportieren",
                               L"Attribut exportieren"};
    const wchar_t* names[] = {L"Export Hidden Component", L"Export PMI", L"Export Model Views", L"Export Attribute"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(o[static_cast<std::size_t>(i)].label, labels[i]);
        EXPECT_EQ(o[static_cast<std::size_t>(i)].key, names[i]);
    }
    EXPECT_FALSE(o[1].value) << "read under the English name";
    exporter->savePreferences(store, p);
    // Four keys for five options. The entry put in above is written again under its own name; a
    // key under a German label would raise the count.
    EXPECT_EQ(store->values.size(), 4u);
    EXPECT_EQ(store->values.count(L"Mobile Export|Export Attribute"), 1u);
}

// The order of the saves matters: the first one leaves an archive, and the later ones to the same
// target must fail or be cancelled without touching it.
TEST(PackageWriter, SavesAnswerTheirOutcomeAndTheCompressionSwitchChoosesTheRoad)
{
    Exporter exporter;
    auto p = exporter->loadPreferences(std::make_shared<bvxtest::MemoryPreferences>());
    const fs::path folder = fs::temp_directory_path() / "out";
    fs::create_directories(folder);
    const std::wstring target = bvxsys::fromUtf8((folder / "gear.brimvex").string());

    EXPECT_EQ(exporter->save(target.c_str(), smallModel(), p, nullptr), bvxexp::IDelayExporter::SUCCESS);
    const auto entries = entriesOf(folder / "gear.brimvex");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "meshes");
    EXPECT_EQ(entries.back(), "preview.png");

    // Nothing shown, hidden components not exported (the stored default).
    bvxtest::RecordingStatus status;
    EXPECT_EQ(exporter->save(target.c_str(), smallModel(false), p, &status), bvxexp::IDelayExporter::FAILURE);
    EXPECT_NE(status.last.find(L"Nothing to export"), std::wstring::npos);
    // Set before the save begins and with a visible model, so the answer can't be the failure for
    // an empty one.
    status.cancelled = true;
    EXPECT_EQ(exporter->save(target.c_str(), smallModel(), p, &status), bvxexp::IDelayExporter::CANCELLED);
    // The same failure with no status object to take the message.
    EXPECT_EQ(exporter->save(target.c_str(), smallModel(false), p, nullptr), bvxexp::IDelayExporter::FAILURE);
    EXPECT_EQ(entriesOf(folder / "gear.brimvex"), entries) << "the package of the first save stays";

    // Compression off (any case of the name; the last entry decides): the folder road.
    auto folderRoad = std::make_shared<bvx::Preferences>(*p);
    // The switch goes into a copy of the preferences. If the first entry won, the value would be
    // true and an archive would appear at the target.
    folderRoad->add(std::make_shared<bvxsg::BoolValue>(L"compress_mobile_format", true), nullptr);
    folderRoad->add(std::make_shared<bvxsg::BoolValue>(L"COMPRESS_MOBILE_FORMAT", false), nullptr);
    // A folder of its own: in the other one gear.brimvex exists already and would spoil the check
    // that none is written.
    const fs::path loose = fs::temp_directory_path() / "loose";
    fs::create_directories(loose);
    const std::wstring looseTarget = bvxsys::fromUtf8((loose / "gear.brimvex").string());
    EXPECT_EQ(exporter->save(looseTarget.c_str(), smallModel(), folderRoad, nullptr), bvxexp::IDelayExporter::SUCCESS);
    EXPECT_FALSE(fs::exists(loose / "gear.brimvex"));
    EXPECT_TRUE(fs::exists(loose / "meshes"));
    EXPECT_TRUE(fs::exists(loose / "preview.png"));
}
