// Inserting into an assembly: the folder search with versioned part files, a single file, and
// the progressive display of the external files that follow.
#include "AppTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "app/core/InsertHelper.h"
#include "openroad/ExtFileDisplayer.h"
#include "openroad/LoadDisplayHelper.h"

#include "data/IPairFunctor.h"
#include "data/NULLDeleter.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "framework/imp/ImportFactoryManager.h"
#include "framework/ui/Frame.h"
#include "platform/Limits.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

struct Assembly {
    std::shared_ptr<bvx::DocumentImpl> doc = std::make_shared<bvx::DocumentImpl>();
    std::shared_ptr<bvxsg::SCInfo> info = std::make_shared<bvxsg::SCInfo>();
    std::shared_ptr<bvxsg::SCSceneTopo> topo = std::make_shared<bvxsg::SCSceneTopo>();
    std::shared_ptr<bvxsg::SCExtFile> ext = std::make_shared<bvxsg::SCExtFile>();
    std::shared_ptr<bvxsg::SCSceneRes> res = std::make_shared<bvxsg::SCSceneRes>();
    std::shared_ptr<bvxsg::SCPmi> pmi = std::make_shared<bvxsg::SCPmi>();

    Assembly()
    {
        doc->setSchema(bvxsg::SID_INFO, info);
        doc->setSchema(bvxsg::SID_SCENE_TOPO, topo);
        doc->setSchema(bvxsg::SID_EXT_FILE, ext);
        doc->setSchema(bvxsg::SID_SCENE_RES, res);
        doc->setSchema(bvxsg::SID_PMI, pmi);
        node(L"root");
    }
    int node(const wchar_t* name)
    {
        bvxsg::Node n;
        n.setName(name);
        const int key = topo->nodes.insert(n);
        if (key > 0)
            topo->nodeTree.addChild(0, key);
        return key;
    }
};

// The program's document that shows an assembly's external files: its renderer has an
// optimiser already, a view records the hints, and a queue stands for the loader thread (it
// takes the requests for the next file). The helper's staging holds the assembly.
struct ShownDocument {
    explicit ShownDocument(const Assembly& a)
    {
        auto renderer = std::make_shared<bvxgl::SCRenderer>();
        renderer->optimizer = optimizer;
        doc.setRenderSchemas(renderer, nullptr);
        doc.addView(&view);
        helper.copyIn(a.doc);
    }
    BvxsDoc doc;
    RecordingView view;
    std::shared_ptr<CountingOptimizer> optimizer = std::make_shared<CountingOptimizer>();
    std::shared_ptr<bvxui::Frame> frame = std::make_shared<bvxui::Frame>(
        nullptr, bvxsg::borrowed<bvx::IDocument>(doc), bvxsg::borrowed<bvx::IUpdater>(doc));
    std::shared_ptr<bvxsys::MessageQueue> loader = bvxsys::MessageQueue::create();
    bvxopen::LoadDisplayHelper helper{
        loader->target(), nullptr, std::make_shared<bvximp::ImportFactoryManager>(), {}};
};

void touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

} // namespace

TEST(Insert, TheHighestVersionOfEveryPartFileWins)
{
    const auto v = InsertHelper::latestVersions({L"a.prt.1", L"a.prt.3", L"A.PRT.2", L"B.ASM.2", L"c.txt.4",
                                                 L"d.prt", L"e.prt.x"});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], std::make_pair(std::wstring(L"a.prt"), std::wstring(L"a.prt.3")));
    EXPECT_EQ(v[1], std::make_pair(std::wstring(L"b.asm"), std::wstring(L"B.ASM.2")));
}

TEST(Insert, AFolderFillsThePartsWithoutContentFromItsTree)
{
    Assembly a;
    a.info->infoValue1 = 1; // an assembly of versioned part files
    const int partA = a.node(L"a.prt");
    const int partB = a.node(L"b.asm");
    const int full = a.node(L"c.prt");
    a.topo->nodeMeshes.addChild(full, 0);
    a.topo->insertNode = partA; // filling existing nodes
    const fs::path root = fs::path(bvxsys::toUtf8(makeProgramFolder({}))) / "parts";
    touch(root / "a.prt.1");
    touch(root / "sub" / "a.prt.3");
    touch(root / "B.ASM.2");
    touch(root / "c.prt");
    InsertHelper helper(a.doc, bvxsys::fromUtf8(root.string()));
    EXPECT_EQ(helper.run(true), 2);
    EXPECT_EQ(helper.missingNodes(), std::vector<int>({partA, partB}));
    ASSERT_EQ(a.ext->files.size(), 2);
    EXPECT_EQ(a.ext->files.getValue(0).path, bvxsys::fromUtf8((root / "sub" / "a.prt.3").string()));
    EXPECT_EQ(a.ext->files.getValue(1).path, bvxsys::fromUtf8((root / "B.ASM.2").string()));
    EXPECT_EQ(a.ext->nodeFile.getValue(partA), 0);
    EXPECT_EQ(a.ext->fileNodes.getValue(1), std::vector<int>({partB}));
}

TEST(Insert, ASingleFileWithoutPendingNodeBecomesANewTopLevelNode)
{
    Assembly a;
    a.topo->insertNode = -1;
    InsertHelper helper(a.doc, L"/models/bracket.fxa");
    EXPECT_EQ(helper.run(false), 1);
    const int node = a.topo->nodes.size() - 1;
    EXPECT_EQ(std::wstring(a.topo->nodes.getValue(node).name()), L"bracket");
    EXPECT_EQ(a.topo->nodeTree.getValue(0).back(), node);
    EXPECT_EQ(a.topo->nodeShown.getValue(node), 1);
    EXPECT_EQ(a.res->boxes.size(), 1);
    EXPECT_EQ(a.ext->files.getValue(0).path, L"/models/bracket.fxa");
}

TEST(Insert, TwentyFiveExternalFilesShowEverySecondFileAndEndWithTheFit)
{
    Assembly a;
    for (int i = 0; i < 25; ++i) {
        const int n = a.node((L"part" + std::to_wstring(i)).c_str());
        InsertHelper(a.doc, L"/parts/p" + std::to_wstring(i) + L".fxa").run(false);
        (void)n;
    }
    // Loaded into a document whose renderer already has its optimiser.
    ShownDocument shown(a);
    BvxsDoc& doc = shown.doc;
    RecordingView& view = shown.view;
    auto& optimizer = shown.optimizer;
    auto& frame = shown.frame;
    auto& loader = shown.loader;
    bvxopen::LoadDisplayHelper& helper = shown.helper;
    helper.setPath(bvxopen::ModelPath("/parts/assembly.fxa"));
    bvxopen::ExtFileDisplayer displayer;

    EXPECT_EQ(displayer.display(0, &helper, &helper, frame), 1); // the tree; then the first file
    EXPECT_EQ(view.count(3), 1);
    EXPECT_EQ(view.count(6), 1);
    int passes = 0;
    int result = 1;
    while (result == 1 && passes < 40) {
        bvxsys::Message m;
        ASSERT_TRUE(loader->peek(m));
        const int status = passes % 5 == 4 ? -1 : 0; // every fifth file fails to load
        result = displayer.display(status, &helper, &helper, frame);
        ++passes;
    }
    EXPECT_EQ(result, 2);
    EXPECT_EQ(passes, 25);
    EXPECT_EQ(view.count(7), 12); // 25 / 10 = 2: a visible update every second file
    EXPECT_EQ(view.count(8), 1);
    auto ext = bvx::schema<bvxsg::SCExtFile>(doc);
    int failed = 0;
    for (int k = 0; k < ext->files.size(); ++k)
        failed += ext->files.getValue(k).status == bvxsg::ExtFile::EF_FAILED;
    EXPECT_EQ(failed, 5);
    EXPECT_EQ(optimizer->keys.back(), -1);
    // The closing text names the files left out with their reasons (the reader said none).
    EXPECT_EQ(displayer.leftOutText(), L"5 part files were left out: p4.fxa (the file does not exist); "
                                       L"p9.fxa (the file does not exist); p14.fxa (the file does not exist); "
                                       L"p19.fxa (the file does not exist); p24.fxa (the file does not exist).");
}

// Accepts the even file keys.
class EvenFiles : public bvxsg::IPairFunctor {
public:
    bool apply(const int& key) const override { return key % 2 == 0; }
};

TEST(Insert, ThePredicateChoosesTheShownFilesAndEachShownNodeGetsItsSubtreeBox)
{
    // Four parts filled in place (a pending node), each with a child whose box is stored; the
    // table's predicate shows the passes of the even files only.
    Assembly a;
    std::vector<int> parts;
    for (int i = 0; i < 4; ++i) {
        const int part = a.node((L"part" + std::to_wstring(i)).c_str());
        parts.push_back(part);
        const int child = a.node((L"body" + std::to_wstring(i)).c_str());
        a.topo->nodeTree.addChild(part, child);
        bvxsg::BBox box;
        box.min = {float(i), 0, 0};
        box.max = {float(i) + 1, 2, 3};
        box.valid = true;
        a.topo->nodeBox.insert(child, a.res->boxes.insert(box), -1);
        bvxsg::ExtFile record;
        record.path = L"/parts/p" + std::to_wstring(i) + L".fxa";
        const int key = a.ext->files.insert(record);
        a.ext->nodeFile.insert(part, key, 0);
        a.ext->fileNodes.addChild(key, part);
    }
    a.ext->functor = std::make_shared<EvenFiles>();
    a.topo->insertNode = parts[0];

    ShownDocument shown(a);
    BvxsDoc& doc = shown.doc;
    RecordingView& view = shown.view;
    auto& frame = shown.frame;
    bvxopen::LoadDisplayHelper& helper = shown.helper;
    helper.setPath(bvxopen::ModelPath("/parts/assembly.fxa"));
    bvxopen::ExtFileDisplayer displayer;
    // The assembly's own pass asks for the first file; each file's pass for the next one.
    int result = displayer.display(0, &helper, &helper, frame);
    for (int passes = 0; result == 1 && passes < 10; ++passes)
        result = displayer.display(0, &helper, &helper, frame);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(view.count(7), 2);   // the files 0 and 2
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    ASSERT_TRUE(topo && res);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int part = parts[static_cast<std::size_t>(i)];
        const int key = part < topo->nodeBox.size() ? topo->nodeBox.getValue(part) : -1;
        if (i % 2 != 0) {
            EXPECT_EQ(key, -1);   // not shown: no box computed
            continue;
        }
        ASSERT_GE(key, 0);
        ASSERT_LT(key, res->boxes.size());
        const bvxsg::BBox& box = res->boxes.getValue(key);
        EXPECT_TRUE(box.valid);
        EXPECT_FLOAT_EQ(box.min[0], float(i));
        EXPECT_FLOAT_EQ(box.max[2], 3.0f);
    }
}

TEST(Insert, EveryFileFilledInPlaceIsSharedWithTheNodesOfItsNameOnEveryPass)
{
    // Twenty-four parts filled in place, each with a child, and for each a second node of the
    // same name elsewhere in the tree that no file fills: every one of them gets the part's
    // children, also on the passes that do not update the view (every second one here).
    Assembly a;
    std::vector<int> parts, twins;
    for (int i = 0; i < 24; ++i) {
        const std::wstring name = L"part" + std::to_wstring(i);
        const int part = a.node(name.c_str());
        parts.push_back(part);
        a.topo->nodeTree.addChild(part, a.node((L"body" + std::to_wstring(i)).c_str()));
        twins.push_back(a.node(name.c_str()));
        bvxsg::ExtFile record;
        record.path = L"/parts/p" + std::to_wstring(i) + L".fxa";
        const int key = a.ext->files.insert(record);
        a.ext->nodeFile.insert(part, key, 0);
        a.ext->fileNodes.addChild(key, part);
    }
    a.topo->insertNode = parts[0];

    ShownDocument shown(a);
    bvxopen::LoadDisplayHelper& helper = shown.helper;
    helper.setPath(bvxopen::ModelPath("/parts/assembly.fxa"));
    bvxopen::ExtFileDisplayer displayer;
    int result = displayer.display(0, &helper, &helper, shown.frame);
    for (int passes = 0; result == 1 && passes < 40; ++passes) {
        // The sixth file fails with the reader's words; its node keeps the child it had.
        displayer.setReason(passes == 5 ? L"The JT file is damaged." : L"");
        result = displayer.display(passes == 5 ? -1 : 0, &helper, &helper, shown.frame);
    }
    EXPECT_EQ(result, 2);
    EXPECT_EQ(shown.view.count(7), 12); // the view was updated on every second file only
    EXPECT_EQ(displayer.leftOutText(), L"The part file p5.fxa was left out: The JT file is damaged.");
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(shown.doc);
    ASSERT_TRUE(topo);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_LT(twins[i], topo->nodeTree.size());
        EXPECT_EQ(topo->nodeTree.getValue(twins[i]), topo->nodeTree.getValue(parts[i]));
        ASSERT_LT(parts[i], topo->nodePeers.size());
        EXPECT_EQ(topo->nodePeers.getValue(parts[i]), std::vector<int>{twins[i]});
    }
}

// The opened document as a single part named `name` with the tables models are inserted into.
std::shared_ptr<bvxsg::SCSceneTopo> singlePart(BvxsDoc& doc, const wchar_t* name)
{
    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    bvxsg::Node root;
    root.setName(name);
    topo->nodes.insert(root);
    doc.setSchema(bvxsg::SID_SCENE_TOPO, topo);
    doc.setSchema(bvxsg::SID_SCENE_RES, std::make_shared<bvxsg::SCSceneRes>());
    return topo;
}

TEST(Insert, SeveralChosenFilesAreEachInsertedAndLoadedOneAfterAnother)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_EQ(s.openAndWait(writeFile("base.fxa", "")), 2);
    BvxsDoc& doc = s.app->document();
    auto topo = singlePart(doc, L"base");
    ASSERT_EQ(s.app->OnInsert(), BvxsApp::InsertKind::Models);
    const std::vector<std::wstring> chosen = {writeFile("one.fxa", ""), writeFile("two.fxa", "")};
    EXPECT_EQ(s.app->InsertModels(chosen), 2);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.app->OnUpdateFileCommand(); }));
    EXPECT_EQ(*doc.GetLoadState(), 2);
    auto ext = bvx::schema<bvxsg::SCExtFile>(doc);
    ASSERT_TRUE(ext);
    ASSERT_EQ(ext->files.size(), 2);
    EXPECT_EQ(ext->files.getValue(0).path, chosen[0]);
    EXPECT_EQ(ext->files.getValue(1).status, bvxsg::ExtFile::EF_LOADED);
    // The single part got the "Models" root above it.
    ASSERT_GT(topo->nodes.size(), 1);
    EXPECT_EQ(std::wstring(topo->nodes.getValue(1).name()), L"Models");
    EXPECT_EQ(topo->nodeTree.getValue(1).front(), 0);
    EXPECT_EQ(s.view.count(8), 1);
}

// An insert none of whose files can be read leaves the document as it was (no new node, no
// "Models" root, the modified flag as before) and says which file and why instead of
// "opened"; one file read of two keeps the insert.
TEST(Insert, AnInsertWhoseFilesCannotBeReadLeavesTheDocumentAsItWasAndSaysWhy)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_EQ(s.openAndWait(writeFile("kept.fxa", "")), 2);
    BvxsDoc& doc = s.app->document();
    auto names = [&] {
        std::vector<std::wstring> out;
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
        for (int n = 0; topo && n < topo->nodes.size(); ++n)
            out.emplace_back(topo->nodes.getValue(n).name());
        return out;
    };
    singlePart(doc, L"kept");
    const std::vector<std::wstring> before = names();

    ASSERT_EQ(s.app->OnInsert(), BvxsApp::InsertKind::Models);
    EXPECT_EQ(s.app->InsertModels({writeFile("truncated.fxa", "fail 1")}), 1);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.app->OnUpdateFileCommand() && *doc.GetLoadState() != 1; }));
    EXPECT_EQ(*doc.GetLoadState(), 2);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(bvx::schema<bvxsg::SCInfo>(doc)->rootNode, 0);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_FALSE(s.window->texts.empty());
    const std::wstring said = s.window->texts.back();
    EXPECT_EQ(said.find(L"opened"), std::wstring::npos) << said;
    EXPECT_NE(said.find(L"truncated.fxa could not be inserted: "), std::wstring::npos) << said;

    // One of two read: the insert stands, the other is left out with its reason.
    ASSERT_EQ(s.app->OnInsert(), BvxsApp::InsertKind::Models);
    EXPECT_EQ(s.app->InsertModels({writeFile("good.fxa", ""), writeFile("bad.fxa", "fail 1")}), 2);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.app->OnUpdateFileCommand() && *doc.GetLoadState() != 1; }));
    EXPECT_GT(names().size(), before.size());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_NE(s.window->texts.back().find(L"bad.fxa was left out"), std::wstring::npos)
        << s.window->texts.back();
}

// Four nodes "bolt" of an assembly that use one part file, shown; the assembly's own pass has
// asked for the file under the first of them. `load` then stands for the file's importer: it
// adds a root named `root` under that node and below it `levels` levels, each holding the next
// one twice (a shared sub-assembly inside a shared sub-assembly).
struct SharedPartFile {
    explicit SharedPartFile(bool filling)
    {
        bvxsg::ExtFile record;
        record.path = L"/parts/bolt.jt";
        const int file = a.ext->files.insert(record);
        for (int i = 0; i < 4; ++i) {
            users.push_back(a.node(L"bolt"));
            a.ext->nodeFile.insert(users.back(), file, -1);
            a.ext->fileNodes.addChild(file, users.back());
        }
        a.topo->insertNode = filling ? users[0] : -1;
        shown = std::make_unique<ShownDocument>(a);
        first = displayer.display(0, &shown->helper, &shown->helper, shown->frame);
    }
    // The node count of the staged tables after the load.
    int load(int levels, const wchar_t* root)
    {
        auto staged = bvx::schema<bvxsg::SCSceneTopo>(shown->helper.getDocument());
        int below = users[0];
        for (int level = 0; staged && level <= levels; ++level) {
            bvxsg::Node n;
            n.setName(level == 0 ? root : L"level");
            const int next = staged->nodes.insert(n);
            staged->nodeTree.addChild(below, level == 0 ? std::vector<int>{next} : std::vector<int>{next, next});
            below = next;
        }
        return staged ? staged->nodes.size() : -1;
    }
    int next() { return displayer.display(0, &shown->helper, &shown->helper, shown->frame); }
    std::vector<int> children(int node)
    {
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(shown->doc);
        return topo && node < topo->nodeTree.size() ? topo->nodeTree.getValue(node) : std::vector<int>();
    }

    Assembly a;
    std::vector<int> users;
    std::unique_ptr<ShownDocument> shown;
    bvxopen::ExtFileDisplayer displayer;
    int first = 0;
};

// Filled into existing nodes, every other node of a part's name shares the subtree its file
// loaded, so the model has the users times the subtree's nodes (a shared sub-assembly inside
// counted at every use). Past the part limit the display ends with the reason and the other
// users stay empty; below it they share the subtree.
TEST(Insert, SharingALoadedPartPastThePartLimitEndsTheDisplayWithTheReason)
{
    ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ModelMaxParts", 1000));
    struct Case {
        int levels;
        int result;
    };
    for (const Case c : {Case{2, 2}, Case{11, -2}}) {
        SCOPED_TRACE(c.levels);
        SharedPartFile s(true);
        ASSERT_EQ(s.first, 1);
        ASSERT_EQ(s.shown->helper.getOption(), s.users[0]);
        s.load(c.levels, L"bolt.asm");
        EXPECT_EQ(s.next(), c.result);
        const std::vector<int> shared = s.children(s.users[0]);
        for (std::size_t i = 1; i < s.users.size(); ++i)
            EXPECT_EQ(s.children(s.users[i]), c.result == 2 ? shared : std::vector<int>()) << "user " << i;
        EXPECT_EQ(s.displayer.message(), c.result == 2 ? L"" : L"The model has more than 1000 parts");
    }
}

// A structure whose nodes use one part file (not filled into existing nodes): the file loads
// under its first user and every other user gets a copy of what it loaded. Copies that would
// pass the part limit are not made: the display ends with the reason.
TEST(Insert, EveryUseOfALoadedPartFileGetsItsNodesWithinThePartLimit)
{
    struct Case {
        std::uint32_t limit;
        int levels;
        int result;
    };
    for (const Case c : {Case{0, 2, 2}, Case{100, 6, -2}}) {
        SCOPED_TRACE(c.levels);
        ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ModelMaxParts", c.limit));
        SharedPartFile s(false);
        ASSERT_EQ(s.first, 1);
        const int loaded = s.load(c.levels, L"bolt.asm");
        EXPECT_EQ(s.next(), c.result);
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(s.shown->doc);
        ASSERT_TRUE(topo);
        if (c.result == 2) {
            // Each further user: the root, then 2 + 4 nodes, walked path by path.
            EXPECT_EQ(topo->nodes.size(), loaded + 3 * 7);
            for (std::size_t i = 1; i < s.users.size(); ++i) {
                const std::vector<int> copies = s.children(s.users[i]);
                ASSERT_EQ(copies.size(), 1u) << "user " << i;
                EXPECT_STREQ(topo->nodes.getValue(copies.front()).name(), L"bolt.asm");
            }
            EXPECT_EQ(s.displayer.message(), L"");
        } else {
            EXPECT_EQ(topo->nodes.size(), loaded);
            for (std::size_t i = 1; i < s.users.size(); ++i)
                EXPECT_TRUE(s.children(s.users[i]).empty());
            EXPECT_EQ(s.displayer.message(), L"The model has more than 100 parts");
        }
    }
}
