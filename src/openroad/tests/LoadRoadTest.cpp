// The open road's loader-thread import and the built-in agent's displayers, without a loader
// thread or a view: what the import answers when it reads nothing, which displayer a document
// gets, and each displayer's result for a pass it cannot show.
#include "openroad/ExtFileDisplayer.h"
#include "openroad/ImportFactory.h"
#include "openroad/LoadDisplayHelper.h"
#include "openroad/LoadMessages.h"
#include "openroad/ModelPath.h"
#include "openroad/OpenAnswer.h"
#include "openroad/RunImport.h"

#include "ScratchFifo.h"
#include "testsupport/RecordingStatus.h"

#include "data/SCExtFile.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/imp/IDisplayer.h"
#include "framework/imp/ImportCodes.h"
#include "framework/imp/ImportFactoryManager.h"
#include "platform/MessageQueue.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The answers posted to `queue` now: each pass's status.
std::vector<int> answers(bvxsys::MessageQueue& queue)
{
    std::vector<int> statuses;
    bvxsys::Message message;
    while (queue.get(message, std::chrono::milliseconds(0)))
        if (message.id == WM_LOADER_IMPORTDONE) {
            int status = 0;
            bool more = true;
            bvxopen::LoadDisplayHelper::decodeAnswer(message.wParam, status, more);
            EXPECT_FALSE(more);
            statuses.push_back(status);
        }
    return statuses;
}

} // namespace

TEST(RunImport, AFileNoImporterReadsIsAnsweredOnceWithItsReason)
{
    const ScratchFifo fifo("openroad-run.step");
    ASSERT_TRUE(fifo.made);
    struct Case {
        std::filesystem::path path;
        int status;
        const wchar_t* textHas; // empty: no status text
    } const cases[] = {
        {{}, bvximp::IMPORT_FAILED, L""},
        {"/models/part.step", bvximp::IMPORT_UNSUPPORTED, L""},
        {fifo.path, bvximp::IMPORT_FAILED, L"not a regular file"},
    };
    const auto queue = bvxsys::MessageQueue::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const bvxsys::TargetId target = queue->target();
        auto helper = std::make_shared<bvxopen::LoadDisplayHelper>(
            0, nullptr, std::make_shared<bvximp::ImportFactoryManager>(), [target] { return target; });
        auto status = std::make_shared<bvxtest::RecordingStatus>();
        helper->prepare(nullptr, bvximp::LOAD_MODE_OPEN, nullptr, status, nullptr);
        helper->setPath(c.path);
        bvxopen::runImport(nullptr, *helper, nullptr);
        EXPECT_EQ(answers(*queue), std::vector<int>{c.status});
        EXPECT_EQ(helper->getStatus(), c.status);
        EXPECT_NE(status->last.find(c.textHas), std::wstring::npos) << bvxsys::toUtf8(status->last);
        EXPECT_TRUE(helper->getPreferences()); // the import preferences, even when empty
    }
}

TEST(ModelPath, BothFormsAreMadeFromEitherAndAReloadKeepsThePath)
{
    const std::filesystem::path file = "/models/Gehäuse 1.step";
    const bvxopen::ModelPath fromFile(file);
    const bvxopen::ModelPath fromText(L"/models/Gehäuse 1.step");
    EXPECT_EQ(fromFile.text, L"/models/Gehäuse 1.step");
    EXPECT_EQ(fromText.file, file);
    EXPECT_TRUE(bvxopen::ModelPath(static_cast<const wchar_t*>(nullptr)).empty());

    // A load without a path (a reload) reads the kept one again.
    auto helper = std::make_shared<bvxopen::LoadDisplayHelper>(0, nullptr, nullptr, nullptr);
    helper->loadFile(fromFile, -1);
    helper->load(nullptr, 7);
    EXPECT_EQ(helper->getPath(), fromFile.text);
    EXPECT_EQ(helper->path().file, file);
    EXPECT_EQ(helper->getOption(), 7);
}

TEST(ImportFactory, AnAssemblyOfPartFilesGetsThePartFileDisplayerAndEveryOtherDocumentTheSingleOne)
{
    bvxopen::ImportFactory agent;
    EXPECT_FALSE(agent.createDisplayer(nullptr));
    auto single = std::make_shared<bvx::DocumentImpl>();
    single->setSchema(bvxsg::SID_EXT_FILE, std::make_shared<bvxsg::SCExtFile>()); // no records
    const auto one = agent.createDisplayer(single);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->partFiles(), nullptr);
    auto assembly = std::make_shared<bvx::DocumentImpl>();
    auto ext = std::make_shared<bvxsg::SCExtFile>();
    ext->files.insert(bvxsg::ExtFile());
    assembly->setSchema(bvxsg::SID_EXT_FILE, ext);
    const auto parts = agent.createDisplayer(assembly);
    ASSERT_TRUE(parts);
    EXPECT_NE(parts->partFiles(), nullptr);
}

TEST(Displayers, APassThatCannotBeShownEndsAsTabledTypedAndAsItsNumber)
{
    auto helper = std::make_shared<bvxopen::LoadDisplayHelper>(0, nullptr, nullptr, nullptr);
    struct Case {
        int status;
        bool withLoad;
        bvxopen::DisplayStatus single;
        bvxopen::DisplayStatus parts;
    } const cases[] = {
        // No frame: nothing to show into.
        {bvximp::IMPORT_OK, true, bvxopen::DisplayStatus::Failed, bvxopen::DisplayStatus::Failed},
        {bvximp::IMPORT_CANCELLED, true, bvxopen::DisplayStatus::Interrupted,
         bvxopen::DisplayStatus::Interrupted},
        {bvximp::IMPORT_FAILED, true, bvxopen::DisplayStatus::Failed, bvxopen::DisplayStatus::Failed},
        {bvximp::IMPORT_UNSUPPORTED, true, bvxopen::DisplayStatus::Failed, bvxopen::DisplayStatus::Failed},
        // The part-file displayer asks for the next file through the load helper.
        {bvximp::IMPORT_OK, false, bvxopen::DisplayStatus::Failed, bvxopen::DisplayStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "status " << c.status << (c.withLoad ? "" : " without a load helper"));
        bvximp::ILoadHelper* load = c.withLoad ? helper.get() : nullptr;
        bvxopen::SingleFileDisplayer single;
        EXPECT_EQ(single.show(c.status, helper.get(), nullptr), c.single);
        EXPECT_EQ(single.display(c.status, load, helper.get(), nullptr), bvxopen::displayResult(c.single));
        bvxopen::ExtFileDisplayer parts;
        EXPECT_EQ(parts.show(c.status, load, helper.get(), nullptr), c.parts);
        EXPECT_EQ(parts.display(c.status, load, helper.get(), nullptr), bvxopen::displayResult(c.parts));
    }
    // Without a displayer of its own the helper's pass is not shown.
    EXPECT_EQ(helper->displayPass(bvximp::IMPORT_OK, nullptr), bvxopen::DisplayStatus::Failed);
}
