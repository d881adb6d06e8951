// Settings in the store, colour conversions and the file dialogs' filter logic.
#include "app/core/AppSettings.h"
#include "app/core/AppUtils.h"
#include "app/core/DocManager.h"
#include "app/core/FilterStrings.h"

#include "platform/Registry.h"
#include "rendermodel/Settings.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(Colours, ConvertBetweenStoredAndRendererForm)
{
    EXPECT_EQ(toColorRef({1.f, 1.f, 1.f, 0.f}), 0xFFFFFFu);
    EXPECT_EQ(toColorRef({0.5f, 0.f, 0.f, 1.f}), 0x7Fu);
    EXPECT_EQ(toColorRef({2.f, -1.f, 0.f, 1.f}), 0xFFu); // out of range is clamped
    const auto t = toColorTuple(0xFFC0A0);
    EXPECT_FLOAT_EQ(t[0], 0xA0 / 255.f);
    EXPECT_FLOAT_EQ(t[1], 0xC0 / 255.f);
    EXPECT_FLOAT_EQ(t[2], 1.f);
    EXPECT_FLOAT_EQ(t[3], 1.f);
    EXPECT_EQ(toColorRef(toColorTuple(0x123456)), 0x123456u);
}

TEST(Settings, AnEmptyStoreGivesTheDefaultsAndSavedValuesComeBack)
{
    bvxgl::Settings s;
    bvxapp::LoadCustomState(s);
    EXPECT_EQ(toColorRef(s.bkgTopColor), 0xFFC0A0u);
    EXPECT_EQ(toColorRef(s.bkgBtmColor), 0xFFFFFFu);
    EXPECT_EQ(toColorRef(s.bkgSheetColor), 0u);
    EXPECT_EQ(toColorRef(s.highlightColor), 0x7DFFu);
    EXPECT_TRUE(s.shadow);
    EXPECT_TRUE(s.showOnStartup);
    EXPECT_EQ(bvxapp::readUpdateDays(), 15);

    s.bkgTopColor = toColorTuple(0x102030);
    s.shadow = false;
    bvxapp::SaveCustomState(s);
    bvxapp::writeUpdateDays(7);
    bvxgl::Settings back;
    bvxapp::LoadCustomState(back);
    EXPECT_EQ(toColorRef(back.bkgTopColor), 0x102030u);
    EXPECT_FALSE(back.shadow);
    EXPECT_EQ(bvxapp::readUpdateDays(), 7);
    bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace").writeText(L"UpdateDays", L"soon");
    EXPECT_EQ(bvxapp::readUpdateDays(), 0);
}

TEST(FileDialogs, FiltersArePreselectedRememberedAndGiveTheirExtension)
{
    FilterStrings f;
    f.importFilter = L"A (*.a)\0*.a\0All Supported File Formats\0*.a\0"s;
    f.importFilterCount = 2;
    f.exportFilter = L"PNG (*.png)\0*.png\0JT (*.jt)\0*.jt\0"s;
    f.exportFilterCount = 2;
    f.exportExtensions = {L"png", L"jt"};
    DocManager dm;
    EXPECT_FALSE(dm.prepare(true, L"").useFilters); // before the filters came
    dm.SetFilterRecord(&f);

    DocManager::Setup open = dm.prepare(true, L"");
    EXPECT_EQ(open.filter, L"A (*.a)|*.a|All Supported File Formats|*.a");
    EXPECT_EQ(open.filterIndex, 1); // "All Supported File Formats"
    dm.accept(true, L"/m/x.a", 0);
    EXPECT_EQ(dm.prepare(true, L"").filterIndex, 0);

    DocManager::Setup save = dm.prepare(false, L"/m/gear.stp");
    EXPECT_EQ(save.fileName, L"gear.jt");
    EXPECT_EQ(save.filterIndex, 1);
    EXPECT_EQ(dm.accept(false, L"/m/gear", 1), L"/m/gear.jt");
    EXPECT_EQ(dm.accept(false, L"/m/GEAR.JT", 1), L"/m/GEAR.JT");
    EXPECT_EQ(f.exportFilterIndex, 2);
    // The type changed without editing the name: the offered name's extension follows the type.
    EXPECT_EQ(dm.accept(false, L"/m/sample.png", 1), L"/m/sample.jt");
    EXPECT_EQ(dm.accept(false, L"/m/sample.JT", 0), L"/m/sample.png");
    // An extension that is no save type's stays part of the name.
    EXPECT_EQ(dm.accept(false, L"/m/gear.v2", 1), L"/m/gear.v2.jt");

    f.exportFilterCount = 0;
    EXPECT_FALSE(dm.prepare(false, L"/m/gear.stp").show); // no exporter: no dialog
}
