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
    // An extension of another save type typed by the user is the type written (and remembered);
    // one that is no save type's stays part of the name.
    const struct {
        const wchar_t* typed;
        int filter;
        const wchar_t* written;
        int remembered;
    } names[] = {
        {L"/m/sample.png", 1, L"/m/sample.png", 1},
        {L"/m/sample.JT", 0, L"/m/sample.JT", 2},
        {L"/m/gear.v2", 1, L"/m/gear.v2.jt", 2},
    };
    for (const auto& n : names) {
        EXPECT_EQ(dm.accept(false, n.typed, n.filter), n.written) << n.typed;
        EXPECT_EQ(f.exportFilterIndex, n.remembered) << n.typed;
    }

    f.exportFilterCount = 0;
    EXPECT_FALSE(dm.prepare(false, L"/m/gear.stp").show); // no exporter: no dialog
}

// The save question's dialog lists the types the program reads back (the edits are kept),
// whatever type an export chose last, and preselects the model's own type where it is written,
// else JT, else the first model type.
TEST(FileDialogs, TheSaveQuestionOffersOnlyModelTypes)
{
    FilterStrings f;
    // A 3D PDF is read back too, but as a page it keeps no notes, views or attributes.
    f.importFilter =
        L"STEP (*.stp)\0*.stp;*.step\0STL (*.stl)\0*.stl\0JT (*.jt)\0*.jt\0OBJ (*.obj)\0*.obj\0PDF (*.pdf)\0*.pdf\0"s;
    f.importFilterCount = 5;
    f.exportFilter = L"PNG (*.png)\0*.png\0STL (*.stl)\0*.stl\0Slides (*.pptx)\0*.pptx\0OBJ (*.obj)\0*.obj\0"
                     L"PDF (*.pdf)\0*.pdf\0JT (*.jt)\0*.jt\0"s;
    f.exportExtensions = {L"png", L"stl", L"pptx", L"obj", L"pdf", L"jt"};
    f.exportFilterCount = 6;
    f.exportFilterIndex = 3; // a slide deck was exported last
    DocManager dm;
    dm.SetFilterRecord(&f);
    const std::wstring models = L"STL (*.stl)|*.stl|OBJ (*.obj)|*.obj|JT (*.jt)|*.jt";
    const struct {
        const wchar_t* model;
        int preselected;
        const wchar_t* offered;
    } cases[] = {
        {L"/m/gear.step", 2, L"gear.jt"},
        {L"/m/part.STL", 0, L"part.stl"},
        {L"/m/part.obj", 1, L"part.obj"},
        {L"/m/shot.png", 2, L"shot.jt"},
    };
    for (const auto& c : cases) {
        const DocManager::Setup s = dm.prepare(false, c.model, DocManager::SaveTypes::Models);
        ASSERT_TRUE(s.show);
        EXPECT_EQ(s.filter, models) << c.model;
        EXPECT_EQ(s.filterIndex, c.preselected) << c.model;
        EXPECT_EQ(s.fileName, c.offered) << c.model;
    }
    // Indexes are those of the list shown; a picture's extension is not a type there.
    const DocManager::Setup s = dm.prepare(false, L"/m/gear.step", DocManager::SaveTypes::Models);
    EXPECT_EQ(dm.accept(false, L"/m/gear", 2, s), L"/m/gear.jt");
    EXPECT_EQ(f.exportFilterIndex, 6);
    EXPECT_EQ(dm.accept(false, L"/m/gear.obj", 2, s), L"/m/gear.obj");
    EXPECT_EQ(f.exportFilterIndex, 4);
    EXPECT_EQ(dm.accept(false, L"/m/gear.png", 0, s), L"/m/gear.png.stl");
    EXPECT_EQ(f.exportFilterIndex, 2);

    // Without JT the first model type; without a model type nothing to save to.
    f.exportExtensions[5] = L"xyz";
    EXPECT_EQ(dm.prepare(false, L"/m/gear.step", DocManager::SaveTypes::Models).fileName, L"gear.stl");
    f.importFilter = L"STEP (*.stp)\0*.stp\0"s;
    EXPECT_FALSE(dm.prepare(false, L"/m/gear.step", DocManager::SaveTypes::Models).show);
    EXPECT_TRUE(dm.prepare(false, L"/m/gear.step").show);
}

// The name box follows the save dialog's type: an extension of one of its types becomes the
// new type's, any other name is left as typed.
TEST(FileDialogs, ChangingTheTypeRenamesTheExtensionInTheNameBox)
{
    const std::wstring filter =
        L"STL (*.stl)|*.stl|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Slides (*.ppt*)|*.ppt*|JT (*.jt)|*.jt";
    const struct {
        const wchar_t* name;
        int index;
        const wchar_t* shown;
    } cases[] = {
        {L"gear.stl", 3, L"gear.jt"},       {L"gear.JPEG", 0, L"gear.stl"},
        {L"gear.v2", 3, L"gear.v2"},        {L"gear", 3, L"gear"},
        {L"gear.jt", 2, L"gear.jt"},        {L"gear.jt", 1, L"gear.jpg"},
        {L"my.part.jt", 0, L"my.part.stl"}, {L".jt", 0, L".jt"},
        {L"gear.stl", 7, L"gear.stl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocManager::nameForFilter(c.name, filter, c.index), c.shown) << c.name << " " << c.index;
}
