#include "data/Value.h"
#include "framework/IPlugin.h"
#include "framework/PreferenceControls.h"
#include "framework/PreferenceManager.h"
#include "framework/Preferences.h"
#include "framework/PreferencesRegistry.h"
#include "framework/RegistryManager.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Plugin : public bvx::IPlugin {
public:
    explicit Plugin(PluginType type) : m_type(type) {}
    std::wstring getName() const override { return L"p"; }
    PluginType getType() const override { return m_type; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return {};
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&, const std::shared_ptr<bvx::Preferences>&) override {}

private:
    PluginType m_type;
};

std::shared_ptr<bvxsg::BoolValue> flag(const wchar_t* name, bool v)
{
    return std::make_shared<bvxsg::BoolValue>(name, v);
}

std::shared_ptr<bvx::CheckBoxPrefUI> box(const wchar_t* label)
{
    return std::make_shared<bvx::CheckBoxPrefUI>(label, true);
}

} // namespace

TEST(PreferenceManager, MergesImportersByNameInAddOrder)
{
    auto first = std::make_shared<bvx::Preferences>();
    auto a = flag(L"A", true), b1 = flag(L"B", true);
    auto b1ui = box(L"B first");
    first->add(a, box(L"A"));
    first->add(b1, b1ui);
    auto second = std::make_shared<bvx::Preferences>();
    auto b2 = flag(L"B", true), c = flag(L"C", false);
    second->add(b2, box(L"B second"));
    second->add(c, box(L"C"));
    auto exporterPrefs = std::make_shared<bvx::Preferences>();
    exporterPrefs->add(flag(L"X", true), box(L"X"));

    // Added in load order; the merge must not depend on where the objects sit in memory.
    std::vector<std::shared_ptr<bvx::IPlugin>> plugins;
    for (int i = 0; i < 3; ++i)
        plugins.push_back(std::make_shared<Plugin>(i == 1 ? bvx::IPlugin::EXPORTER : bvx::IPlugin::IMPORTER));
    bvx::PreferenceManager manager;
    manager.add(plugins[2], first);
    manager.add(plugins[1], exporterPrefs);
    manager.add(plugins[0], second);
    manager.add(plugins[2], second); // keeps its first list
    EXPECT_EQ(manager.size(), 3u);
    EXPECT_EQ(manager.get(plugins[2]), first);
    EXPECT_FALSE(manager.get(std::make_shared<Plugin>(bvx::IPlugin::IMPORTER)));

    auto merged = std::make_shared<bvx::Preferences>();
    manager.getImport(merged);
    ASSERT_EQ(merged->count(), 3u);
    EXPECT_EQ(merged->getValue(0), a);
    EXPECT_EQ(merged->getValue(1), b1); // the first importer's value and control
    EXPECT_EQ(merged->getUI(1), b1ui);
    EXPECT_EQ(merged->getValue(2), c);

    b1->set(false);
    manager.setImport();
    EXPECT_FALSE(b2->get());
    EXPECT_FALSE(c->get());
}

TEST(PreferenceManager, SetImportCarriesOnlyBooleans)
{
    auto first = std::make_shared<bvx::Preferences>();
    auto intFirst = std::make_shared<bvxsg::IntValue>(L"N", 7);
    auto boolFirst = flag(L"M", true);
    first->add(intFirst, nullptr);
    first->add(boolFirst, nullptr);
    auto second = std::make_shared<bvx::Preferences>();
    auto intSecond = std::make_shared<bvxsg::IntValue>(L"M", 3); // same name, other type
    auto boolSecond = flag(L"N", false);                        // merged value is an int
    second->add(intSecond, nullptr);
    second->add(boolSecond, nullptr);
    bvx::PreferenceManager manager;
    manager.add(std::make_shared<Plugin>(bvx::IPlugin::IMPORTER), first);
    manager.add(std::make_shared<Plugin>(bvx::IPlugin::IMPORTER), second);
    manager.setImport();
    EXPECT_EQ(intSecond->get(), 3);
    EXPECT_FALSE(boolSecond->get());
}

TEST(PreferenceControls, TypesAndOptions)
{
    bvx::ComboBoxPrefUI combo(L"Check for Update", true);
    combo.addOption(L"15 Days");
    combo.addOption(L"30 Days");
    EXPECT_EQ(combo.getType(), bvx::IPreferenceUI::COMBOBOX);
    EXPECT_EQ(combo.numOptions(), 2);
    EXPECT_EQ(std::wstring(combo.getOptionNames(1)), L"30 Days");
    EXPECT_EQ(combo.getOptionNames(2), nullptr);
    EXPECT_EQ(bvx::RadioBtnGrpPrefUI(L"r", false).getType(), bvx::IPreferenceUI::RADIOBUTTON_GROUP);
    EXPECT_FALSE(bvx::ColorBtnGrpPrefUI(L"c", false).canShow());
    EXPECT_EQ(bvx::StaticCtrlGrpPrefUI(L"s", true).getType(), bvx::IPreferenceUI::STATIC_GROUP);
    EXPECT_EQ(std::wstring(bvx::CheckBoxPrefUI(L"Display Shadow", true).getDisplayName()), L"Display Shadow");
}

TEST(PreferencesRegistry, ReadsAndWritesNumbersBelowTheBaseKey)
{
    const wchar_t* base = L"Software\\Brimvex\\brimvex\\Settings\\";
    bvx::PreferencesRegistry registry(base);
    std::uint32_t value = 42;
    EXPECT_FALSE(registry.read(L"Importer", L"Missing", value));
    EXPECT_EQ(value, 42u);
    EXPECT_TRUE(bvxsys::Registry::keyExists(L"Software\\Brimvex\\brimvex\\Settings\\Importer")); // made by read
    registry.write(L"Importer", L"Heal", 0xFFFFFFFFu);
    EXPECT_TRUE(registry.read(L"Importer", L"Heal", value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    // A value of another type is not read.
    bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Settings\\Importer").writeText(L"Text", L"1");
    EXPECT_FALSE(registry.read(L"Importer", L"Text", value));
}

TEST(RegistryManager, OpensOneKey)
{
    {
        bvx::RegistryManager manager(L"Software\\Brimvex\\brimvex\\Workspace");
        ASSERT_TRUE(manager.isOpen());
        std::uint32_t v = 5;
        EXPECT_FALSE(manager.read(L"Count", v));
        EXPECT_EQ(v, 5u);
        manager.write(L"Count", 9);
    }
    bvx::RegistryManager again(L"Software\\Brimvex\\brimvex\\Workspace");
    std::uint32_t v = 0;
    EXPECT_TRUE(again.read(L"Count", v));
    EXPECT_EQ(v, 9u);
    bvx::RegistryManager bad(L"");
    EXPECT_FALSE(bad.isOpen());
    EXPECT_FALSE(bad.read(L"Count", v));
    bad.write(L"Count", 1); // silently nothing
}
