// The load step of the open road over a scripted importer: what each pass hands the display
// side, where the load ends, and which files are not read at all.
#include "openroad/ReadFile.h"
#include "openroad/OpenAnswer.h"

#include "ScratchFifo.h"

#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDisplayHelper.h"
#include "framework/imp/IDocument.h"
#include "framework/imp/IImporter.h"
#include "framework/imp/ILoadHelper.h"
#include "framework/imp/ImportCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A document whose passes answer the scripted statuses; a pass that answers 0 adds a table of
// its own (the first the information table, the next the topology), and the last scripted pass
// leaves the document loaded.
class ScriptedDocument : public bvximp::IDocument {
public:
    ScriptedDocument(std::vector<int> script, bool loadedAtOnce) :
        m_script(std::move(script)), m_loaded(loadedAtOnce)
    { }
    int load(const int&, const int&, const std::shared_ptr<bvx::Preferences>&, bvx::IStatusManager*) override
    {
        const int status = m_pass < m_script.size() ? m_script[m_pass] : bvximp::IMPORT_FAILED;
        if (status == bvximp::IMPORT_OK) {
            if (m_pass == 0)
                setSchema(bvxsg::SID_INFO, std::make_shared<bvxsg::SCInfo>());
            else
                setSchema(bvxsg::SID_SCENE_TOPO, std::make_shared<bvxsg::SCSceneTopo>());
        }
        ++m_pass;
        m_loaded = m_loaded || m_pass >= m_script.size();
        return status;
    }
    bool isLoaded() const override { return m_loaded; }
    std::size_t passes() const { return m_pass; }

private:
    std::vector<int> m_script;
    std::size_t m_pass = 0;
    bool m_loaded;
};

class ScriptedImporter : public bvximp::IImporter {
public:
    std::wstring getName() const override { return L"Scripted"; }
    PluginType getType() const override { return IMPORTER; }
    std::shared_ptr<bvx::Preferences>
    loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override
    {
        return {};
    }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>&) override
    { }
    void getSupportedFormats(wchar_t* buffer, int size) const override
    {
        if (size > 0)
            buffer[0] = 0;
    }
    bool canImport(const wchar_t*) const override { return true; }
    std::shared_ptr<bvximp::IDocument> createDocument(std::shared_ptr<bvxsg::IFactory>, const wchar_t* path,
                                                      bool) override
    {
        askedPath = path ? path : L"";
        return document;
    }
    bvx::IBackgroundTask* postCompute() override { return nullptr; }

    std::shared_ptr<ScriptedDocument> document;
    std::wstring askedPath;
};

// The five operations of each side only: the staging operations are the interface's own.
class PlainHelper : public bvximp::ILoadHelper, public bvximp::IDisplayHelper {
public:
    int load(const wchar_t*, const int&) override { return 0; }
    int getLoadMode() const override { return bvximp::LOAD_MODE_OPEN; }
    std::shared_ptr<bvx::IStatusManager> getStatusManager() const override { return nullptr; }
    std::shared_ptr<bvx::Preferences> getPreferences() const override { return nullptr; }
    std::shared_ptr<bvxsg::IFactory> getFactory() const override { return nullptr; }
    void loaded(const int& status) override
    {
        answers.push_back(status);
        // What the display side holds when it hears of the pass.
        tablesAtAnswer.push_back(staging->getSchema(bvxsg::SID_SCENE_TOPO) ? 2
                                     : staging->getSchema(bvxsg::SID_INFO) ? 1
                                                                           : 0);
    }
    bool display(std::shared_ptr<bvx::IFrame>) override { return false; }
    std::shared_ptr<bvx::IDocument> getDocument() const override { return staging; }
    std::wstring getPath() const override { return L"/models/Модель.step"; }
    int getOption() const override { return -1; }

    std::shared_ptr<bvx::IDocument> staging = std::make_shared<bvx::DocumentImpl>();
    std::vector<int> answers;
    std::vector<int> tablesAtAnswer;
};

TEST(ReadFile, EachPassIsAnsweredWithItsTablesAlreadyStagedAndALoadEndsOnAFailedOrInterruptedPass)
{
    using bvximp::IMPORT_CANCELLED;
    using bvximp::IMPORT_FAILED;
    using bvximp::IMPORT_OK;
    struct Case {
        const char* name;
        std::vector<int> script;
        std::vector<int> answers;
        std::vector<int> tablesAtAnswer;
    };
    const Case cases[] = {
        {"one pass", {IMPORT_OK}, {IMPORT_OK}, {1}},
        {"two passes", {IMPORT_OK, IMPORT_OK}, {IMPORT_OK, IMPORT_OK}, {1, 2}},
        {"a failed second pass", {IMPORT_OK, IMPORT_FAILED, IMPORT_OK}, {IMPORT_OK, IMPORT_FAILED}, {1, 1}},
        {"an interrupted first pass", {IMPORT_CANCELLED, IMPORT_OK}, {IMPORT_CANCELLED}, {0}},
        {"an importer's own status goes on", {2, IMPORT_OK}, {2, IMPORT_OK}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto importer = std::make_shared<ScriptedImporter>();
        importer->document = std::make_shared<ScriptedDocument>(c.script, false);
        PlainHelper helper;
        const int last = bvxopen::readFile(importer, helper, helper);
        EXPECT_EQ(helper.answers, c.answers);
        EXPECT_EQ(helper.tablesAtAnswer, c.tablesAtAnswer);
        EXPECT_EQ(last, c.answers.back());
        EXPECT_EQ(importer->document->passes(), c.answers.size());
        EXPECT_EQ(importer->askedPath, L"/models/Модель.step");
    }
}

TEST(ReadFile, NoDocumentOrOneLoadedBeforeItsFirstPassFailsWithOneAnswer)
{
    for (const bool documentMade : {false, true}) {
        SCOPED_TRACE(documentMade);
        auto importer = std::make_shared<ScriptedImporter>();
        if (documentMade)
            importer->document =
                std::make_shared<ScriptedDocument>(std::vector<int>{bvximp::IMPORT_OK}, true);
        PlainHelper helper;
        EXPECT_EQ(bvxopen::readFile(importer, helper, helper), bvximp::IMPORT_FAILED);
        EXPECT_EQ(helper.answers, std::vector<int>{bvximp::IMPORT_FAILED});
        if (documentMade) {
            EXPECT_EQ(importer->document->passes(), 0u);
        }
    }
    PlainHelper helper;
    EXPECT_EQ(bvxopen::readFile(nullptr, helper, helper), bvximp::IMPORT_FAILED);
    EXPECT_EQ(helper.answers, std::vector<int>{bvximp::IMPORT_FAILED});
}

TEST(ReadFile, StagedTablesReachTheImportersDocumentBeforeItsFirstPass)
{
    // A reload hands the shown model's tables to the importer's document first.
    auto importer = std::make_shared<ScriptedImporter>();
    importer->document = std::make_shared<ScriptedDocument>(std::vector<int>{bvximp::IMPORT_FAILED}, false);
    PlainHelper helper;
    const auto shown = std::make_shared<bvxsg::SCSceneTopo>();
    helper.staging->setSchema(bvxsg::SID_SCENE_TOPO, shown);
    bvxopen::readFile(importer, helper, helper);
    EXPECT_EQ(bvx::schema<bvxsg::SCSceneTopo>(*importer->document), shown);
}

TEST(ChooseImporter, AFifoIsNotReadAndWithoutImportersNothingIs)
{
    const ScratchFifo fifo("openroad-fifo.step");
    ASSERT_TRUE(fifo.made);
    const bvxopen::ImporterChoice special = bvxopen::chooseImporter(nullptr, fifo.path);
    EXPECT_FALSE(special.importer);
    EXPECT_EQ(special.status, bvxopen::OpenStatus::Failed);
    EXPECT_NE(special.reason.find(L"not a regular file"), std::wstring::npos);

    const bvxopen::ImporterChoice none =
        bvxopen::chooseImporter(nullptr, bvxopen::ModelPath("/models/part.step"));
    EXPECT_FALSE(none.importer);
    EXPECT_EQ(none.status, bvxopen::OpenStatus::Unsupported);
    EXPECT_TRUE(none.reason.empty());
}

// Every number of `table` has its kind and back; each of `strays` is `other`.
template <class Kind, std::size_t N, class ToKind, class ToNumber>
void expectKinds(const std::pair<int, Kind> (&table)[N], ToKind toKind, ToNumber toNumber,
                 std::initializer_list<int> strays, Kind other)
{
    for (const auto& [number, kind] : table) {
        EXPECT_EQ(toKind(number), kind) << number;
        EXPECT_EQ(toNumber(kind), number) << number;
    }
    for (const int stray : strays)
        EXPECT_EQ(toKind(stray), other) << stray;
}

TEST(OpenAnswer, EveryImportStatusAndDisplayResultHasItsKindAndBack)
{
    const std::pair<int, bvxopen::OpenStatus> imports[] = {
        {bvximp::IMPORT_OK, bvxopen::OpenStatus::Opened},
        {bvximp::IMPORT_CANCELLED, bvxopen::OpenStatus::Cancelled},
        {bvximp::IMPORT_FAILED, bvxopen::OpenStatus::Failed},
        {bvximp::IMPORT_UNSUPPORTED, bvxopen::OpenStatus::Unsupported},
        {bvximp::IMPORT_LOAD_ENDED, bvxopen::OpenStatus::Ended},
        {bvximp::IMPORT_NEW_DOCUMENT, bvxopen::OpenStatus::Renewed},
    };
    expectKinds(imports, bvxopen::openStatus, bvxopen::importStatus, {-7, 4, 99},
                bvxopen::OpenStatus::Failed);
    EXPECT_FALSE(bvxopen::OpenAnswer{}.opened());

    // An agent displayer's own value is none of the results: nothing follows from it.
    const std::pair<int, bvxopen::DisplayStatus> displays[] = {
        {bvximp::DISPLAY_DONE, bvxopen::DisplayStatus::Done},
        {bvximp::DISPLAY_NEXT_FILE, bvxopen::DisplayStatus::NextFile},
        {bvximp::DISPLAY_INTERRUPTED, bvxopen::DisplayStatus::Interrupted},
        {bvximp::DISPLAY_NOTHING, bvxopen::DisplayStatus::Nothing},
        {bvximp::DISPLAY_FAILED, bvxopen::DisplayStatus::Failed},
    };
    expectKinds(displays, bvxopen::displayStatus, bvxopen::displayResult, {-7, 3, 7},
                bvxopen::DisplayStatus::Other);
}

} // namespace
