#include "HostTestSupport.h"
#include "ProductList.h"

#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace bvxhost;

namespace {

const std::string kFixtures = BVX_FIXTURE_DIR;
const wchar_t* const kAlpha = L"{11111111-1111-1111-1111-111111111111}";
const wchar_t* const kBeta = L"{22222222-2222-2222-2222-222222222222}";

std::wstring fixture(const char* name)
{
    return bvxsys::fromUtf8(kFixtures + "/hostfixture_" + name + ".so");
}

int liveObjects(const char* name)
{
    const bvxsys::Module m = bvxsys::Module::findLoaded(std::string("hostfixture_") + name + ".so");
    auto fn = m.function<int (*)()>("fixtureLiveObjects");
    return fn ? fn() : -1;
}

// The installed alpha (2.0.0.0) and beta (1.9.0.0) plug-ins, as the scan finds them.
std::shared_ptr<ProductList> installed()
{
    auto list = std::make_shared<ProductList>();
    const PluginScanner scan(list);
    scan(fixture("alpha"));
    scan(fixture("beta"));
    return list;
}

struct Merged {
    std::vector<std::wstring> names;
    std::vector<int> states;
    std::wstring notice, noticeLink, message;
    std::shared_ptr<ProductList> list;
};

Merged merge(const std::string& xml)
{
    Merged m;
    m.list = installed();
    m.message = mergeProductList(xml, *m.list, m.notice, m.noticeLink);
    for (const auto& e : *m.list) {
        m.names.push_back(e->getName());
        m.states.push_back(e->installState);
    }
    return m;
}

} // namespace

TEST(ProductList, ScanFindsFixturePluginsInFolderOrderWithTheirVersions)
{
    auto list = std::make_shared<ProductList>();
    {
        const PluginScanner scan(list);
        for (const std::wstring& path : listPluginLibraries(bvxsys::fromUtf8(kFixtures)))
            scan(path);
    }
    // Sorted by file name; the viewing plug-in's identity is excluded; a library without a
    // create function is no plug-in binding; one identity twice gives two entries.
    hosttest::loadHostTexts();
    // A library that binds but whose create function makes no object is listed without one,
    // under its file's name.
    std::vector<std::wstring> names;
    for (const auto& e : *list)
        names.push_back(productRow(*e).name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha Tool", L"Beta Reader", L"hostfixture_empty", L"Alpha Twin"}));
    const auto empty = std::next(list->begin(), 2);
    EXPECT_EQ((*empty)->plugin(), nullptr);
    EXPECT_EQ(versionText((*list->begin())->installedVersion), L"2.0.0.0");
    EXPECT_EQ(versionText((*std::next(list->begin()))->version), L"1.9.0.0");
    EXPECT_EQ(liveObjects("alpha"), 1);
    EXPECT_EQ(liveObjects("excluded"), 0) << "the excluded plug-in's object was destroyed at once";
    list.reset();
    EXPECT_EQ(liveObjects("alpha"), 0) << "objects go with the list";
    EXPECT_EQ(liveObjects("twin"), 0);

    // The About dialog's folders: GUI, then importers, then exporters.
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "program";
    for (const char* kind : {"gui", "importer", "exporter"})
        fs::create_directories(root / "plugins" / kind);
    fs::copy_file(kFixtures + "/hostfixture_beta.so", root / "plugins/exporter/b.so");
    fs::copy_file(kFixtures + "/hostfixture_alpha.so", root / "plugins/gui/z.so");
    std::ofstream(root / "plugins/importer/readme.txt") << "not a library";
    const auto libs = installedLibraries(bvxsys::fromUtf8(root.string()));
    ASSERT_EQ(libs.size(), 2u);
    EXPECT_NE(libs[0].find(L"plugins/gui/z.so"), std::wstring::npos);
    EXPECT_NE(libs[1].find(L"plugins/exporter/b.so"), std::wstring::npos);
}

TEST(ProductList, ListFileMergesWithInstalledPlugins)
{
    hosttest::loadHostTexts();
    // Names in any case, a product listed twice, an update of beta (1.10 > 1.9) and alpha at
    // its installed version; installed plug-ins keep state 2 unless the list is newer.
    const Merged m = merge(R"(<?xml version="1.0"?>
<PRODUCTS MSG="New release" link="https://example.com/news">
  <product ID="{22222222-2222-2222-2222-222222222222}" NAME="Beta Reader Pro" Version="1.10.0.0"
           desc="Reads beta" Link="https://example.com/beta"/>
  <Product id="{11111111-1111-1111-1111-111111111111}" name="Alpha" version="2.0.0.0"/>
  <Product id="{44444444-4444-4444-4444-444444444444}" name="Gamma" version="1.0.0.0" Link="https://example.com/g"/>
  <Product id="{44444444-4444-4444-4444-444444444444}" name="Gamma" version="1.0.0.0"/>
  <Product id="{22222222-2222-2222-2222-222222222222}" name="Beta again" version="1.10.0.0"/>
  <Products Product="not a product"/>
</PRODUCTS>)");
    EXPECT_EQ(m.message, L"");
    EXPECT_EQ(m.names, (std::vector<std::wstring>{L"Beta again", L"Alpha", L"Gamma", L"Gamma", L"Beta again"}));
    EXPECT_EQ(m.states, (std::vector<int>{3, 2, 0, 0, 3}));
    EXPECT_EQ(m.notice, L"New release");
    EXPECT_EQ(m.noticeLink, L"https://example.com/news");
    auto it = m.list->begin();
    EXPECT_EQ(it->get(), std::next(it, 4)->get()) << "an installed entry listed twice is the same entry";
    const ProductRow listed = productRow(**std::next(it, 2));
    EXPECT_EQ(listed.status, L"Install Now");
    EXPECT_EQ(listed.message, L"Download");
    EXPECT_EQ(messageTarget(**std::next(it, 2)), L"https://example.com/g");
    // Installed entries say so, with the version that runs; an update is told as one.
    const ProductRow alpha = productRow(**std::next(it, 1));
    EXPECT_EQ(alpha.status, L"Installed");
    EXPECT_EQ(alpha.message, L"Version 2.0.0.0");
    EXPECT_EQ(messageTarget(**std::next(it, 1)), L"") << "a version is no link";
    EXPECT_EQ(productRow(**it).status, L"Update available");
}

TEST(ProductList, UnlistedPluginsLeaveAndBrokenFilesKeepWhatTheyCan)
{
    // A file that names no products empties the list; without a file nothing changes.
    EXPECT_TRUE(merge("<Products/>").names.empty());
    {
        auto list = installed();
        std::wstring notice = L"kept", link;
        EXPECT_EQ(readProductList(L"/nonexistent/products.xml", *list, notice, link), L"");
        EXPECT_EQ(list->size(), 2u);
        EXPECT_EQ(notice, L"kept");
    }
    // A document type declaration is refused: the installed plug-ins stay, with a message.
    const Merged doctype = merge(R"(<?xml version="1.0"?>
<!DOCTYPE Products [<!ENTITY x "xxxxxxxx">]>
<Products><Product id="{44444444-4444-4444-4444-444444444444}" name="&x;"/></Products>)");
    EXPECT_EQ(doctype.names, (std::vector<std::wstring>{L"Alpha Tool", L"Beta Reader"}));
    EXPECT_NE(doctype.message.find(L"document type"), std::wstring::npos);
    // Damaged halfway: the products up to the fault are merged (the one it breaks with the
    // attributes read before it), the installed plug-ins it did not reach are still shown.
    const Merged broken = merge(R"(<Products>
  <Product id="{44444444-4444-4444-4444-444444444444}" name="Gamma"/>
  <Product id="{11111111-1111-1111-1111-111111111111}" name="Alpha" version="3.0.0.0"/>
  <Product id="{55555555-5555-5555-5555-555555555555}" name="Delta" <oops
  <Product id="{66666666-6666-6666-6666-666666666666}" name="Never read"/>
</Products>)");
    EXPECT_EQ(broken.names, (std::vector<std::wstring>{L"Gamma", L"Alpha", L"Delta", L"Beta Reader"}));
    EXPECT_EQ(broken.states, (std::vector<int>{0, 3, 0, 2}));
    EXPECT_NE(broken.message.find(L"damaged"), std::wstring::npos);
}

TEST(ProductList, OnlyWebLinksAreOpened)
{
    Merged m = merge(R"(<Products>
  <Product id="{44444444-4444-4444-4444-444444444444}" name="A" Link="file:///usr/bin/xterm"/>
  <Product id="{55555555-5555-5555-5555-555555555555}" name="B" Link="/usr/bin/xterm"/>
  <Product id="{66666666-6666-6666-6666-666666666666}" name="C" msg="Read this" msgLink="" Link="https://example.com/c"/>
  <Product id="{77777777-7777-7777-7777-777777777777}" name="D" msg="Read" msgLink="https://example.com/m"/>
</Products>)");
    std::vector<std::wstring> targets;
    for (const auto& e : *m.list)
        targets.push_back(messageTarget(*e));
    EXPECT_EQ(targets, (std::vector<std::wstring>{L"", L"", L"https://example.com/c", L"https://example.com/m"}));
}
