#include "FixturePaths.h"
#include "data/SCFactory.h"
#include "data/SchemaIds.h"
#include "framework/IBackgroundTask.h"
#include "framework/auto/AutomationHelper.h"
#include "framework/exp/DelayExportHelper.h"
#include "framework/exp/ExportHelper.h"
#include "framework/imp/DelayImportHelper.h"
#include "framework/imp/DocCompareHelper.h"
#include "framework/imp/IDocument.h"
#include "framework/imp/ImportHelper.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<bvx::DLLFuncPtrHelper<bvx::IPlugin>> bindPlugin(const wchar_t* kind, const wchar_t* file)
{
    return std::make_shared<bvx::DLLFuncPtrHelper<bvx::IPlugin>>(fwtest::pluginFile(kind, file), "createPlugin",
                                                                 "destroyPlugin");
}

} // namespace

TEST(ImportHelper, ForwardsToThePluginAndDestroysItOnce)
{
    const std::wstring path = fwtest::pluginFile(L"importer", L"fw_imp_a.so");
    int destroyed = 0;
    {
        auto binding = bindPlugin(L"importer", L"fw_imp_a.so");
        ASSERT_TRUE(fwtest::setDestroyCounter(*binding, &destroyed));
        auto helper = std::make_shared<bvximp::ImportHelper>(binding);
        binding.reset(); // the wrapper now holds the only reference
        ASSERT_TRUE(helper->isValid());
        EXPECT_EQ(helper->getName(), L"Fixture A");
        EXPECT_EQ(helper->getType(), bvx::IPlugin::IMPORTER);
        EXPECT_EQ(helper->id().toString(), L"{0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9}");
        EXPECT_EQ(std::wstring(helper->file()), path);
        EXPECT_TRUE(helper->canImport(L"/x/model.FIX"));
        EXPECT_FALSE(helper->canImport(L"/x/model.stl"));
        wchar_t small[5];
        helper->getSupportedFormats(small, 5); // never more than the buffer
        EXPECT_EQ(std::wstring(small), L"fix,");

        // The plug-in binds its back end in plugins/etc below the folder of its parent.
        helper->setParent(fwtest::hostModule());
        auto doc = helper->createDocument(bvxsg::createFactory(), L"/x/m.fix", true);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->load(-1, -1, nullptr, nullptr), 0);
        std::unique_ptr<bvx::IBackgroundTask> task(helper->postCompute());
        EXPECT_TRUE(task);
        ASSERT_TRUE(fwtest::setDestroyCounter(bvxsys::Module::findLoaded(std::string("fw_backend.so")), &destroyed));
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 2); // the back end (with the plug-in), then the plug-in
    // Both libraries stay mapped until the process ends.
    EXPECT_TRUE(fwtest::isLoaded(path));
    EXPECT_TRUE(fwtest::isLoaded(fwtest::pluginFile(L"etc", L"fw_backend.so")));
}

TEST(ImportHelper, DocumentOfTheBackEndOutlivesTheImporter)
{
    // The application keeps the document; the importer is released at a rescan or at exit.
    int destroyed = 0;
    std::shared_ptr<bvximp::IDocument> doc;
    std::unique_ptr<bvx::IBackgroundTask> task;
    {
        auto helper = std::make_shared<bvximp::ImportHelper>(bindPlugin(L"importer", L"fw_imp_a.so"));
        ASSERT_TRUE(helper->isValid());
        helper->setParent(fwtest::hostModule());
        doc = helper->createDocument(bvxsg::createFactory(), L"/x/m.fix", true);
        ASSERT_TRUE(doc);
        task.reset(helper->postCompute());
        ASSERT_TRUE(fwtest::setDestroyCounter(bvxsys::Module::findLoaded(std::string("fw_backend.so")), &destroyed));
    }
    EXPECT_EQ(destroyed, 1); // the back end object, once
    // The document's and the task's code is the back end's: still there to run and release.
    EXPECT_EQ(doc->load(-1, -1, nullptr, nullptr), 0);
    EXPECT_TRUE(doc->isLoaded());
    task->execute();
    EXPECT_EQ(task->getStatus(), bvx::IBackgroundTask::SUCCESS);
    task.reset();
    doc.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ImportHelper, MissingBackEndGivesNoDocument)
{
    bvximp::ImportHelper helper(bindPlugin(L"importer", L"fw_imp_b.so"));
    ASSERT_TRUE(helper.isValid());
    helper.setParent(fwtest::hostModule());
    EXPECT_FALSE(helper.createDocument(bvxsg::createFactory(), L"/x/m.fix", true));
    EXPECT_EQ(helper.postCompute(), nullptr);
}

TEST(ImportHelper, LibraryWithoutObjectAnswersEmpty)
{
    for (const wchar_t* file : {L"fw_nocreate.so", L"fw_nodestroy.so", L"fw_createfails.so", L"zz_notalib.so"}) {
        bvximp::ImportHelper helper(bindPlugin(L"importer", file));
        EXPECT_FALSE(helper.isValid()) << file;
        EXPECT_TRUE(helper.getName().empty());
        EXPECT_TRUE(helper.id().isNull());
        EXPECT_FALSE(helper.canImport(L"a.fix"));
        wchar_t buf[8] = L"junk";
        helper.getSupportedFormats(buf, 8);
        EXPECT_EQ(buf[0], L'\0');
        EXPECT_FALSE(helper.createDocument(nullptr, L"a.fix", false));
        EXPECT_EQ(helper.postCompute(), nullptr);
        helper.setParent(bvx::HINSTANCE());
    }
    // A library whose object is another kind is not taken as an importer.
    bvximp::ImportHelper wrongKind(bindPlugin(L"exporter", L"fw_exp_jt.so"));
    EXPECT_FALSE(wrongKind.isValid());
}

TEST(DelayImportHelper, ForwardsToTheBackEnd)
{
    int destroyed = 0;
    auto binding = std::make_shared<bvximp::DelayImportHelper::Binding>(fwtest::pluginFile(L"etc", L"fw_backend.so"),
                                                                       "create", "destroy");
    ASSERT_TRUE(fwtest::setDestroyCounter(*binding, &destroyed));
    {
        bvximp::DelayImportHelper helper(binding);
        ASSERT_TRUE(helper.isValid());
        auto doc = helper.createDocument(bvxsg::createFactory(), L"/x/m.fix", true);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(doc->isLoaded());
        EXPECT_EQ(doc->load(-1, -1, nullptr, nullptr), 0);
        EXPECT_EQ(doc->load(-1, -1, nullptr, nullptr), -1);
        EXPECT_TRUE(doc->getSchema(bvxsg::SID_SCENE));
        std::unique_ptr<bvx::IBackgroundTask> task(helper.postCompute());
        ASSERT_TRUE(task);
        task->execute();
        EXPECT_EQ(task->getStatus(), bvx::IBackgroundTask::SUCCESS);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(DelayHelpers, MissingBackEndFailsEveryTime)
{
    const std::wstring missing = fwtest::fixtureRoot() + L"plugins/etc/none.so";
    bvximp::DelayImportHelper importer(std::make_shared<bvximp::DelayImportHelper::Binding>(missing, "create", "destroy"));
    bvxexp::DelayExportHelper exporter(std::make_shared<bvxexp::DelayExportHelper::Binding>(missing, "create", "destroy"));
    // A library that loads but has no comparer exports.
    bvximp::DocCompareHelper comparer(std::make_shared<bvximp::DocCompareHelper::Binding>(
        fwtest::pluginFile(L"importer", L"fw_imp_a.so"), "createDocComparer", "destroyDocComparer"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(importer.createDocument(nullptr, L"a", false));
        EXPECT_EQ(importer.postCompute(), nullptr);
        EXPECT_EQ(exporter.save(L"/x/a.png", nullptr, nullptr, nullptr), bvxexp::IDelayExporter::FAILURE);
        auto status = static_cast<bvximp::IDocComparer::Status>(-7);
        EXPECT_FALSE(comparer.doComparision(nullptr, L"a", L"b", nullptr, status));
        EXPECT_EQ(status, -7); // left as the caller set it
        comparer.clearData();
    }
}

TEST(DelayHelpers, BackEndResultsPassThroughAndObjectsAreDestroyedOnce)
{
    int destroyed = 0;
    auto exportBinding = std::make_shared<bvxexp::DelayExportHelper::Binding>(
        fwtest::pluginFile(L"etc", L"fw_exp_backend.so"), "create", "destroy");
    auto compareBinding = std::make_shared<bvximp::DocCompareHelper::Binding>(
        fwtest::pluginFile(L"etc", L"fw_backend.so"), "createDocComparer", "destroyDocComparer");
    ASSERT_TRUE(fwtest::setDestroyCounter(*exportBinding, &destroyed));
    ASSERT_TRUE(fwtest::setDestroyCounter(*compareBinding, &destroyed));
    {
        bvxexp::DelayExportHelper exporter(exportBinding);
        ASSERT_TRUE(exporter.isValid());
        const struct {
            const wchar_t* path;
            bvxexp::IDelayExporter::Status status;
        } cases[] = {{L"/x/a.ok", bvxexp::IDelayExporter::SUCCESS},
                     {L"/x/a.cancel", bvxexp::IDelayExporter::CANCELLED},
                     {L"/x/a.png", bvxexp::IDelayExporter::FAILURE}};
        for (const auto& c : cases)
            EXPECT_EQ(exporter.save(c.path, nullptr, nullptr, nullptr), c.status) << c.path;

        bvximp::DocCompareHelper comparer(compareBinding);
        ASSERT_TRUE(comparer.isValid());
        auto status = static_cast<bvximp::IDocComparer::Status>(-7);
        EXPECT_TRUE(comparer.doComparision(nullptr, L"a", L"b", nullptr, status));
        EXPECT_EQ(status, bvximp::IDocComparer::SUCCESS);
        EXPECT_FALSE(comparer.doComparision(nullptr, L"a", nullptr, nullptr, status));
        EXPECT_EQ(status, -3); // the comparer's own failure status is passed through
        comparer.clearData();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 2); // one destroy per object, both while their libraries were loaded
    exportBinding.reset();
    compareBinding.reset();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(fwtest::isLoaded(fwtest::pluginFile(L"etc", L"fw_exp_backend.so"))); // mapped until exit
}

TEST(ExportHelper, ThinExporterWithoutBackEndAnswersFailure)
{
    int destroyed = 0;
    {
        auto binding = bindPlugin(L"exporter", L"fw_exp_img.so");
        ASSERT_TRUE(fwtest::setDestroyCounter(*binding, &destroyed));
        bvxexp::ExportHelper helper(binding);
        ASSERT_TRUE(helper.isValid());
        helper.setParent(fwtest::hostModule());
        EXPECT_TRUE(helper.canExport(L"/x/a.PNG"));
        EXPECT_EQ(helper.save(L"/x/a.png", nullptr, nullptr, nullptr), bvxexp::IDelayExporter::FAILURE);
        EXPECT_EQ(helper.save(L"/x/a.png", nullptr, nullptr, nullptr), bvxexp::IDelayExporter::FAILURE);
    }
    EXPECT_EQ(destroyed, 1);
    bvxexp::ExportHelper empty(bindPlugin(L"exporter", L"missing.so"));
    EXPECT_EQ(empty.save(L"/x/a.png", nullptr, nullptr, nullptr), bvxexp::IDelayExporter::FAILURE);
    EXPECT_FALSE(empty.canExport(L"/x/a.png"));
}

TEST(AutomationHelper, ExecutesThroughThePlugin)
{
    bvxauto::AutomationHelper helper(bindPlugin(L"automation", L"fw_auto.so"));
    ASSERT_TRUE(helper.isValid());
    bvxauto::Variant out;
    EXPECT_EQ(helper.execute(nullptr, nullptr, L"echo", bvxauto::Variant(L"hello"), &out), 0);
    EXPECT_EQ(out.type(), bvxauto::Variant::TEXT);
    EXPECT_EQ(out.toText(), L"hello");
    EXPECT_EQ(out.toInt32(-1), -1); // another type answers the fallback
    EXPECT_NE(helper.execute(nullptr, nullptr, L"other", bvxauto::Variant(), &out), 0);

    bvxauto::AutomationHelper empty(bindPlugin(L"automation", L"missing.so"));
    EXPECT_EQ(empty.execute(nullptr, nullptr, L"echo", bvxauto::Variant(), &out), static_cast<std::int32_t>(0x80004005u));
}
