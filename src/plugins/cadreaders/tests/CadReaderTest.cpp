// The CAD importer plug-ins: every module's identity and file test, preferences and the
// back-end binding.
#include "plugins/cadreaders/common/CadReader.h"
#include "plugins/cadreaders/common/ReaderTable.h"

#include "data/Value.h"
#include "framework/DLLFuncPtrHelper.h"
#include "framework/GUID.h"
#include "framework/IPreferenceUI.h"
#include "framework/IPreferencesRegistry.h"
#include "framework/Preferences.h"
#include "framework/imp/IDocument.h"
#include "platform/TextCodec.h"

#include "testsupport/MemoryPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using bvxcadreader::CadReader;
using bvxcadreader::readerRow;
using bvxcadreader::readerRows;

std::filesystem::path scratch()
{
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "cadreaders";
    std::filesystem::create_directories(dir);
    return dir;
}

// A fixture file whose first word is word.
std::wstring fixture(const std::string& name, const std::string& word)
{
    const std::filesystem::path file = scratch() / name;
    std::ofstream(file, std::ios::binary) << "  \r\n\t" << word << " rest of the file\n";
    return bvxsys::fromUtf8(file.string());
}

class Module {
public:
    explicit Module(const std::string& library)
        : m_binding(bvxsys::fromUtf8(std::string(BVX_BIN_DIR) + "/plugins/importer/" + library + ".so"), "createPlugin",
                    "destroyPlugin")
    {
        m_binding.create(m_plugin);
    }
    ~Module() { m_binding.destroy(m_plugin); }
    bvximp::IImporter* importer() const { return dynamic_cast<bvximp::IImporter*>(m_plugin); }
    bool loaded() const { return m_binding.isValid(); }

private:
    bvx::DLLFuncPtrHelper<bvx::IPlugin> m_binding;
    bvx::IPlugin* m_plugin = nullptr;
};

std::wstring upper(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return s;
}

TEST(CadReaderModules, EveryRowIsItsOwnModuleAcceptingItsExtensions)
{
    ASSERT_EQ(readerRows().size(), 24u);
    for (const bvxcadreader::ReaderRow& row : readerRows()) {
        SCOPED_TRACE(row.library);
        Module module(row.library);
        ASSERT_TRUE(module.loaded());
        bvximp::IImporter* importer = module.importer();
        ASSERT_NE(importer, nullptr);
        EXPECT_EQ(importer->getName(), row.displayName);
        EXPECT_EQ(importer->getType(), bvx::IPlugin::IMPORTER);
        EXPECT_TRUE(importer->id() == bvx::GUID(row.guid));
        wchar_t formats[2600];
        importer->getSupportedFormats(formats, 2600);
        EXPECT_EQ(std::wstring(formats), row.formats);

        const bool requiresUgc = row.firstWord == bvxcadreader::FirstWord::Requires;
        const bool rejectsUgc = row.firstWord == bvxcadreader::FirstWord::Rejects;
        for (const std::wstring& ext : row.extensions) {
            const std::string name = bvxsys::toUtf8(L"model" + ext);
            EXPECT_EQ(importer->canImport(fixture(name, "ISO-10303-21;").c_str()), !requiresUgc) << name;
            EXPECT_EQ(importer->canImport(fixture(bvxsys::toUtf8(L"MODEL" + upper(ext)), "solid").c_str()), !requiresUgc);
            EXPECT_EQ(importer->canImport(fixture(name, "#ugc:2").c_str()), !rejectsUgc) << name;
        }
        EXPECT_FALSE(importer->canImport(fixture("no_extension", "#UGC:2").c_str()));
        EXPECT_FALSE(importer->canImport(fixture("model.bak", "#UGC:2").c_str()));
    }
}

TEST(CadReaderModules, FirstWordAndNameRules)
{
    struct Case {
        const char* file;
        const char* word;
        bool ideas, proe, ug, solidEdge, catia5, osd, stl;
    };
    const Case cases[] = {
        {"Part.PRT", "#UGC:2", false, true, false, false, false, false, false},
        {"Part.PRT", "ISO", true, false, true, false, false, false, false},
        {"housing.asm.7", "#UGC:2", false, true, false, false, false, false, false},
        {"bracket.prt.12", "#UGC:2", false, true, false, false, false, false, false},
        {"BRACKET.PRT.12", "#UGC:2", false, false, false, false, false, false, false},
        {"body.SAB", "x", false, false, true, false, true, false, false},
        {"lib.pkg", "x", true, false, false, false, false, true, false},
        {"lib.pkg", "#UGC:2", false, false, false, false, false, true, false},
        {"model.stl.bak", "solid", false, false, false, false, false, false, false},
        {"shape.STL", "solid", false, false, false, false, false, false, true},
        {"drive.sDaC", "x", false, false, false, false, false, true, false},
    };
    const char* libraries[] = {"ideasreader", "proereader", "ugreader", "solidedgereader", "catia5reader", "osdreader",
                               "stlreader"};
    for (const Case& c : cases) {
        const std::wstring path = fixture(c.file, c.word);
        const bool expected[] = {c.ideas, c.proe, c.ug, c.solidEdge, c.catia5, c.osd, c.stl};
        for (int i = 0; i < 7; ++i) {
            const CadReader reader(readerRow(libraries[i]));
            EXPECT_EQ(reader.canImport(path.c_str()), expected[i]) << c.file << " " << c.word << " " << libraries[i];
        }
    }
    // A file that cannot be opened has an empty first word.
    const std::wstring missing = bvxsys::fromUtf8((scratch() / "gone.prt").string());
    EXPECT_TRUE(CadReader(readerRow("ideasreader")).canImport(missing.c_str()));
    EXPECT_FALSE(CadReader(readerRow("proereader")).canImport(missing.c_str()));
    EXPECT_FALSE(CadReader(readerRow("stlreader")).canImport(nullptr));
}

TEST(CadReaderModules, FirstWordReadsOnlyTheStartOfAFile)
{
    const std::filesystem::path file = scratch() / "blob.prt";
    std::ofstream(file, std::ios::binary) << std::string(1 << 20, 'x');
    const std::string word = bvxcadreader::firstWord(bvxsys::fromUtf8(file.string()).c_str());
    EXPECT_GT(word.size(), 6u);
    EXPECT_LT(word.size(), 100u);
}

TEST(CadReaderModules, SupportedFormatsAreCutToTheBuffer)
{
    const CadReader reader(readerRow("stepigesreader"));
    wchar_t small[6];
    reader.getSupportedFormats(small, 6);
    EXPECT_EQ(std::wstring(small), L"iges;");
}

using MapRegistry = bvxtest::MemoryPreferences;

TEST(CadReaderModules, CheckBoxPreferenceOfFamiliesAAndB)
{
    auto registry = std::make_shared<MapRegistry>();
    for (const char* library : {"proereader", "stepigesreader"}) {
        CadReader reader(readerRow(library));
        std::shared_ptr<bvx::Preferences> prefs = reader.loadPreferences(registry);
        ASSERT_TRUE(prefs);
        ASSERT_EQ(prefs->count(), 1u);
        auto value = std::dynamic_pointer_cast<bvxsg::BoolValue>(prefs->getValue(0));
        ASSERT_TRUE(value);
        EXPECT_STREQ(value->key(), L"Import Hidden Components");   // the key the back end reads
        EXPECT_FALSE(value->get());
        ASSERT_TRUE(prefs->getUI(0));
        EXPECT_TRUE(prefs->getUI(0)->canShow());
        value->set(true);
        reader.savePreferences(registry, prefs);
        ASSERT_EQ(registry->values.size(), 1u);
        EXPECT_EQ(registry->values.begin()->second, 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<bvxsg::BoolValue>(reader.loadPreferences(registry)->getValue(0))->get());
        value->set(false);
        reader.savePreferences(registry, prefs);
        EXPECT_EQ(registry->values.begin()->second, 0u);
    }
    CadReader stl(readerRow("stlreader"));
    EXPECT_FALSE(stl.loadPreferences(registry));
    registry->values.clear();
    stl.savePreferences(registry, std::make_shared<bvx::Preferences>());
    EXPECT_TRUE(registry->values.empty());
}

TEST(CadReaderModules, WithoutABackEndDocumentsAreEmptyAndTheBindingIsKept)
{
    // The program's folder (this test's) has no plugins/etc/cadbridge.so.
    CadReader reader(readerRow("stlreader"));
    EXPECT_EQ(reader.postCompute(), nullptr);
    EXPECT_FALSE(reader.createDocument(nullptr, L"/none/a.stl", false));
    EXPECT_FALSE(reader.createDocument(nullptr, L"/none/b.stl", false));
    EXPECT_EQ(reader.postCompute(), nullptr);
}

} // namespace
