// The entry points every plug-in module writes with BVX_PLUGIN_ENTRY: an object and 0, or no
// object and the one failure answer, whatever the plug-in's constructor does.
#include "framework/PluginEntry.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

enum class Construct { Normally, Throws, OutOfMemory };
Construct g_construct = Construct::Normally;
int g_alive = 0;

class EntryPlugin : public bvx::IPlugin {
public:
    explicit EntryPlugin(int tag) : m_tag(tag)
    {
        if (g_construct == Construct::Throws)
            throw std::runtime_error("the plug-in's kit could not be started");
        if (g_construct == Construct::OutOfMemory)
            throw std::bad_alloc();
        ++g_alive;
    }
    ~EntryPlugin() override { --g_alive; }
    std::wstring getName() const override { return L"entry"; }
    PluginType getType() const override { return GUI; }
    std::shared_ptr<bvx::Preferences>
    loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return nullptr;
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>&) override
    { }
    int tag() const { return m_tag; }

private:
    int m_tag;
};

} // namespace

// The module's exports as a plug-in writes them (constructor arguments passed on).
BVX_PLUGIN_ENTRY(EntryPlugin, 7)

namespace {

// A pointer the host forgot to clear, which a failed create must not leave behind.
bvx::IPlugin* stale() { return reinterpret_cast<bvx::IPlugin*>(0x10); }

TEST(PluginEntry, CreateMakesTheObjectWithItsArgumentsAndDestroyDeletesIt)
{
    g_construct = Construct::Normally;
    bvx::IPlugin* plugin = stale();
    ASSERT_EQ(createPlugin(plugin), 0);
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(plugin, stale());
    EXPECT_EQ(dynamic_cast<EntryPlugin*>(plugin)->tag(), 7);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(destroyPlugin(plugin), 0);
    EXPECT_EQ(plugin, nullptr);
    EXPECT_EQ(g_alive, 0);
    // Destroying nothing is harmless.
    EXPECT_EQ(destroyPlugin(plugin), 0);
    EXPECT_EQ(plugin, nullptr);
}

TEST(PluginEntry, AConstructorThatFailsGivesNoObjectAndTheFailureAnswer)
{
    for (const Construct how : {Construct::Throws, Construct::OutOfMemory}) {
        g_construct = how;
        bvx::IPlugin* plugin = stale();
        EXPECT_EQ(createPlugin(plugin), bvx::kPluginNotCreated);
        EXPECT_EQ(plugin, nullptr);
        EXPECT_EQ(g_alive, 0);
    }
    g_construct = Construct::Normally;
}

TEST(PluginEntry, AMakeFunctionThatAnswersNullIsAFailure)
{
    bvx::IPlugin* plugin = stale();
    EXPECT_EQ(bvxsys::createModuleObject(plugin, []() -> bvx::IPlugin* { return nullptr; }),
              bvx::kPluginNotCreated);
    EXPECT_EQ(plugin, nullptr);
    EXPECT_NE(bvx::kPluginNotCreated, 0);
    // The failure answer is the one the back ends give (E_FAIL).
    EXPECT_EQ(static_cast<std::uint32_t>(bvx::kPluginNotCreated), 0x80004005u);
}

} // namespace
