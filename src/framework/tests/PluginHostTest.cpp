#include "FixturePaths.h"
#include "datatools/ResourceLoader.h"
#include "framework/auto/AutomationHelper.h"
#include "framework/auto/AutomationManager.h"
#include "framework/exp/ExportHelper.h"
#include "framework/exp/ExportManager.h"
#include "framework/imp/ImportHelper.h"
#include "framework/imp/ImportManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An importer or exporter that only offers a formats text and counts setParent calls.
template <class Base>
class FormatsOnly : public Base {
public:
    explicit FormatsOnly(std::wstring formats) : m_formats(std::move(formats)) {}
    std::wstring getName() const override { return L"formats"; }
    bvx::IPlugin::PluginType getType() const override { return bvx::IPlugin::IMPORTER; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return {};
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&, const std::shared_ptr<bvx::Preferences>&) override {}
    void setParent(bvx::HINSTANCE parent) override
    {
        ++parents;
        bvx::IPlugin::setParent(parent);
    }
    void getSupportedFormats(wchar_t* buffer, int size) const override
    {
        const std::wstring t = m_formats.substr(0, static_cast<std::size_t>(size) - 1);
        std::copy(t.begin(), t.end(), buffer);
        buffer[t.size()] = L'\0';
    }
    int parents = 0;

protected:
    std::wstring m_formats;
};

class FakeImporter : public FormatsOnly<bvximp::IImporter> {
public:
    using FormatsOnly::FormatsOnly;
    bool canImport(const wchar_t*) const override { return true; }
    std::shared_ptr<bvximp::IDocument> createDocument(std::shared_ptr<bvxsg::IFactory>, const wchar_t*, bool) override
    {
        return {};
    }
    bvx::IBackgroundTask* postCompute() override { return nullptr; }
};

class FakeExporter : public FormatsOnly<bvxexp::IExporter> {
public:
    using FormatsOnly::FormatsOnly;
    bool canExport(const wchar_t*) const override { return true; }
    Status save(const wchar_t*, const std::shared_ptr<bvx::IDocument>&, std::shared_ptr<bvx::Preferences>,
                bvx::IStatusManager*) override
    {
        return SUCCESS;
    }
};

// The NUL-separated items of a filter text (the empty item after the last NUL pair dropped).
std::vector<std::wstring> items(const std::wstring& filter)
{
    std::vector<std::wstring> out;
    std::wstring::size_type start = 0;
    while (start < filter.size()) {
        const auto nul = filter.find(L'\0', start);
        out.push_back(filter.substr(start, nul - start));
        start = nul + 1;
    }
    return out;
}

std::shared_ptr<bvx::DLLFuncPtrHelper<bvx::IPlugin>> bindPlugin(const wchar_t* kind, const wchar_t* file)
{
    return std::make_shared<bvx::DLLFuncPtrHelper<bvx::IPlugin>>(fwtest::pluginFile(kind, file), "createPlugin",
                                                                 "destroyPlugin");
}

} // namespace

TEST(ImportManager, OpenFilterReversesPairsAndEndsWithAllFormats)
{
    struct Case {
        std::vector<std::wstring> texts;
        std::vector<std::wstring> items;
        int count;
    };
    const Case cases[] = {
        {{L"stl,STL Files", L"iges;*.igs,IGES Files,stp;*.step,STEP Files"},
         {L"STL Files", L"*.stl", L"STEP Files", L"*.stp;*.step", L"IGES Files", L"*.iges;*.igs",
          L"All Supported File Formats", L"*.stl;*.stp;*.step;*.iges;*.igs;", L""},
         4},
        {{}, {L"All Supported File Formats", L"", L""}, 1},
        {{L"", L"obj,Wavefront Obj"}, {L"Wavefront Obj", L"*.obj", L"All Supported File Formats", L"*.obj;", L""}, 2},
    };
    for (const Case& c : cases) {
        bvximp::ImportManager manager;
        for (const auto& t : c.texts)
            manager.push_back(std::make_shared<FakeImporter>(t));
        std::wstring filter = L"keep";
        int count = -5;
        manager.populateFilterString(filter, count);
        ASSERT_EQ(filter.substr(0, 4), L"keep"); // appended, not replaced
        EXPECT_EQ(items(filter.substr(4)), c.items);
        EXPECT_EQ(filter.back(), L'\0');
        EXPECT_EQ(count, c.count);
    }
}

TEST(ExportManager, SaveFilterPutsJTLast)
{
    struct Case {
        std::vector<std::wstring> texts;
        std::vector<std::wstring> items;
        std::vector<std::wstring> extensions;
        int count;
    };
    const Case cases[] = {
        {{L"bmp,Windows Bitmap,png,PNG"}, {L"PNG", L"*.png", L"Windows Bitmap", L"*.bmp", L"", L""}, {L"png", L"bmp"}, 2},
        {{L"jt,JT", L"stl,STL"}, {L"STL", L"*.stl", L"JT", L"*.jt", L"", L""}, {L"stl", L"jt"}, 2},
        {{}, {L"", L""}, {}, 0},
    };
    for (const Case& c : cases) {
        bvxexp::ExportManager manager;
        for (const auto& t : c.texts)
            manager.push_back(std::make_shared<FakeExporter>(t));
        std::wstring filter;
        int count = -1;
        std::vector<std::wstring> extensions;
        manager.populateFilterString(filter, count, extensions);
        EXPECT_EQ(items(filter), c.items);
        EXPECT_EQ(extensions, c.extensions);
        EXPECT_EQ(count, c.count);
    }
}

TEST(PluginHost, PushBackSetsParentFirstAndKeepsOrder)
{
    const bvxsys::Module host = fwtest::hostModule();
    bvximp::ImportManager manager(host);
    auto a = std::make_shared<FakeImporter>(L"a,A");
    auto b = std::make_shared<FakeImporter>(L"b,B");
    manager.push_back(a);
    manager.push_back(b);
    manager.push_back(a);
    EXPECT_EQ(a->parents, 2);
    EXPECT_EQ(b->parents, 1);
    std::vector<bvximp::IImporter*> order;
    for (const auto& p : manager)
        order.push_back(p.get());
    EXPECT_EQ(order, (std::vector<bvximp::IImporter*>{a.get(), b.get(), a.get()}));
    EXPECT_EQ(manager.rbegin()->get(), a.get());
    auto next = manager.erase(manager.begin());
    EXPECT_EQ(next->get(), b.get());
    EXPECT_EQ(manager.size(), 2u);
}

TEST(ImportManager, FirstAcceptingBoundImporterWins)
{
    int destroyedA = 0;
    {
        bvximp::ImportManager manager;
        for (const wchar_t* file : {L"fw_imp_a.so", L"fw_imp_b.so"}) {
            auto binding = bindPlugin(L"importer", file);
            if (file == std::wstring(L"fw_imp_a.so"))
                fwtest::setDestroyCounter(*binding, &destroyedA);
            manager.push_back(std::make_shared<bvximp::ImportHelper>(binding));
        }
        auto both = manager.getPlugin(L"/m/part.fix");
        ASSERT_TRUE(both);
        EXPECT_EQ(both->getName(), L"Fixture A");
        auto second = manager.getPlugin(L"/m/part.fx2");
        ASSERT_TRUE(second);
        EXPECT_EQ(second->getName(), L"Fixture B");
        EXPECT_FALSE(manager.getPlugin(L"/m/part.stl"));
        EXPECT_EQ(manager.getLoadedImporter(),
                  (std::vector<std::wstring>{fwtest::pluginFile(L"importer", L"fw_imp_a.so"),
                                             fwtest::pluginFile(L"importer", L"fw_imp_b.so")}));
        std::wstring filter;
        int count = 0;
        manager.populateFilterString(filter, count);
        EXPECT_EQ(count, 3);
    }
    EXPECT_EQ(destroyedA, 1); // destroying the host destroys the wrappers
}

TEST(ExportManager, BoundExportersAndFilter)
{
    bvxexp::ExportManager manager;
    manager.push_back(std::make_shared<bvxexp::ExportHelper>(bindPlugin(L"exporter", L"fw_exp_jt.so")));
    manager.push_back(std::make_shared<bvxexp::ExportHelper>(bindPlugin(L"exporter", L"fw_exp_img.so")));
    ASSERT_TRUE(manager.getPlugin(L"/x/a.jt"));
    EXPECT_EQ(manager.getPlugin(L"/x/a.bmp")->getName(), L"Fixture Images");
    EXPECT_FALSE(manager.getPlugin(L"/x/a.stl"));
    EXPECT_EQ(manager.getLoadedExporter().size(), 2u);
    std::wstring filter;
    int count = 0;
    std::vector<std::wstring> extensions;
    manager.populateFilterString(filter, count, extensions);
    EXPECT_EQ(items(filter), (std::vector<std::wstring>{L"PNG", L"*.png", L"Windows Bitmap", L"*.bmp", L"JT", L"*.jt",
                                                        L"", L""}));
    EXPECT_EQ(extensions, (std::vector<std::wstring>{L"png", L"bmp", L"jt"}));
    EXPECT_EQ(count, 3);
}

TEST(AutomationManager, FindsByIdentityAndByNameIgnoringCase)
{
    bvxauto::AutomationManager manager;
    EXPECT_FALSE(manager.canAutomate());
    manager.push_back(std::make_shared<bvxauto::AutomationHelper>(bindPlugin(L"automation", L"fw_auto.so")));
    EXPECT_TRUE(manager.canAutomate());
    EXPECT_TRUE(manager.getPlugin(bvx::GUID(L"{5b2d7c41-0e3a-4f7b-9c11-2a6e8d4f3b10}")));
    EXPECT_FALSE(manager.getPlugin(bvx::GUID(L"{5b2d7c41-0e3a-4f7b-9c11-2a6e8d4f3b11}")));
    EXPECT_FALSE(manager.getPlugin(bvx::GUID(nullptr)));
    EXPECT_TRUE(manager.getPlugin(L"FIXTURE automation"));
    EXPECT_FALSE(manager.getPlugin(L"Fixture"));
    EXPECT_FALSE(manager.getPlugin(static_cast<const wchar_t*>(nullptr)));
}

TEST(ImportManager, CollectiveEntryInTheUsersLanguage)
{
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    if (bvxsgutils::ResourceLoader::getCurrentLocaleID() != L"de")
        GTEST_SKIP() << "the interface language was fixed earlier in this process";
    bvximp::ImportManager manager;
    std::wstring filter;
    int count = 0;
    manager.populateFilterString(filter, count);
    EXPECT_EQ(items(filter).front(), L"Alle unterstützten Dateiformate");
}
