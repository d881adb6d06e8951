// The usage exporter module as the program's export road binds it.
#include "data/SCAnalytics.h"
#include "data/SchemaIds.h"
#include "testsupport/ImporterModule.h"
#include "framework/IDocument.h"
#include "framework/IPlugin.h"
#include "framework/exp/IExporter.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct Exporter : bvxtest::ExporterModule {
    Exporter() : ExporterModule(BVX_BIN_DIR, "usagewriter") {}
};

} // namespace

TEST(UsageWriter, TakesAnltPathsOnlyAndOffersNoSaveDialogEntry)
{
    Exporter exporter;
    ASSERT_NE(exporter.get(), nullptr);
    EXPECT_EQ(exporter->getName(), L"Analytics Exporter");
    for (const wchar_t* yes : {L"/u/winanalytics.anlt", L"/u/W.ANLT"})
        EXPECT_TRUE(exporter->canExport(yes)) << yes;
    for (const wchar_t* no : {L"/u/w.anlt.bak", L"/u/w.jt", L"/u/anlt"})
        EXPECT_FALSE(exporter->canExport(no)) << no;
    wchar_t formats[64] = L"x";
    exporter->getSupportedFormats(formats, 64);
    EXPECT_EQ(std::wstring(formats), L"");
}

TEST(UsageWriter, WritesTheUsageTableAndNothingWithoutOne)
{
    Exporter exporter;
    ASSERT_NE(exporter.get(), nullptr);
    const fs::path file = fs::temp_directory_path() / "winanalytics.anlt";
    const std::wstring path = bvxsys::fromUtf8(file.string());

    auto bare = std::make_shared<bvx::IDocument>();
    EXPECT_EQ(exporter->save(path.c_str(), bare, nullptr, nullptr), bvxexp::IDelayExporter::SUCCESS);
    EXPECT_FALSE(fs::exists(file));

    auto doc = std::make_shared<bvx::IDocument>();
    auto table = std::make_shared<bvxsg::SCAnalytics>();
    table->addEvent(L"explode");
    doc->setSchema(bvxsg::SID_ANALYTICS, table);
    EXPECT_EQ(exporter->save(path.c_str(), doc, nullptr, nullptr), bvxexp::IDelayExporter::SUCCESS);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(table->eventValue(L"time").empty());
}
