// Small JT files that ask for much: meta data that many nodes share, meta data bombs, and
// partition files that name each other. Each import ends at once (an alarm ends a test that
// hangs), with the data it can keep or with a message.
#include "JtBytes.h"

#include "jtkit/JtkHierarchy.h"
#include "jtkit/reader/Model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace bvxjt;
using namespace bvxjt::detail;

namespace {

namespace fs = std::filesystem;

// Ends the test process when an import runs far longer than it ever should.
struct Deadline {
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
};

fs::path folder()
{
    const fs::path f = fs::temp_directory_path() / "jt-amplification";
    fs::create_directories(f);
    return f;
}

void write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::string property(JtkHierarchy& h, const std::string& key)
{
    for (int i = 0; i < h.numProperties(); ++i) {
        std::string k, value;
        JtkProperty* p = nullptr;
        if (h.getProperty(i, k, p) && k == key && p->getString(value))
            return value;
    }
    return {};
}

// A group of `parts` parts that all name the segment the file makes.
template <class MakeSegment>
std::vector<std::uint8_t> sharedMetaData(int parts, MakeSegment makeSegment)
{
    jtbytes::File f;
    const int root = f.group("root");
    const int segment = makeSegment(f);
    for (int i = 0; i < parts; ++i) {
        const int part = f.part("part" + std::to_string(i));
        f.addChild(root, part);
        f.giveMetaData(part, segment);
    }
    return f.bytes();
}

} // namespace

TEST(JtAmplification, SharedMetaDataIsInflatedOnceAndABombLosesOnlyItsProperties)
{
    Deadline deadline(30);
    // 300 parts share a segment of one property and 200 MB of zeros (about 200 KB in the file),
    // and a small one with a real property: the first is past the size a meta data segment may
    // inflate to (read again for every part, it took minutes).
    for (const bool bomb : {true, false}) {
        SCOPED_TRACE(bomb ? "bomb" : "small");
        const auto bytes = sharedMetaData(300, [&](jtbytes::File& f) {
            return f.metaData("Owner", "ops", bomb ? std::size_t(200) << 20 : 64);
        });
        std::string error;
        JtkHierarchy* root = importJtBytes(bytes, (folder() / "meta.jt").string(), ImportOptions(), error);
        ASSERT_TRUE(root) << error;
        JtkHandle<JtkHierarchy> hold(root);
        ASSERT_EQ(root->numChildren(), 300);
        for (int i = 0; i < root->numChildren(); ++i)
            EXPECT_EQ(property(*root->getChild(i), "Owner"), bomb ? "" : "ops") << i;
    }
}

TEST(JtAmplification, MetaDataGivenToMoreNodesThanItsBudgetEndsTheImport)
{
    Deadline deadline(60);
    // 100 parts share 20,000 properties (about 1 MB): 100 MB given out, past the budget of a
    // file this small. Below the budget, every part gets them all.
    struct Case {
        int parts;
        bool loads;
    };
    for (const Case c : {Case{100, false}, Case{4, true}}) {
        SCOPED_TRACE(c.parts);
        const auto bytes =
            sharedMetaData(c.parts, [](jtbytes::File& f) { return f.metaData("key", "a value", 0, 20000); });
        std::string error;
        JtkHierarchy* root = importJtBytes(bytes, (folder() / "many.jt").string(), ImportOptions(), error);
        JtkHandle<JtkHierarchy> hold(root);
        if (!c.loads) {
            EXPECT_FALSE(root);
            EXPECT_NE(error.find("the meta data of the model inflates to more than"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(root) << error;
        for (int i = 0; i < root->numChildren(); ++i) {
            EXPECT_EQ(root->getChild(i)->numProperties(), 20000 + 1) << i;  // and the name
            EXPECT_EQ(property(*root->getChild(i), "key19999"), "a value");
        }
    }
}

TEST(JtAmplification, PartitionFilesAreReadOnceInsideTheFolderAndACycleEndsTheImport)
{
    Deadline deadline(60);
    const fs::path dir = folder();
    // a.jt and b.jt name each other four times each (read again for every name, 4^8 reads).
    for (const char* name : {"a", "b"}) {
        jtbytes::File f;
        const int root = f.group(std::string(name) + ".asm");
        for (int i = 0; i < 4; ++i)
            f.addChild(root, f.partition("p" + std::to_string(i), name[0] == 'a' ? "b.jt" : "a.jt"));
        write(dir / (std::string(name) + ".jt"), f.bytes());
    }
    std::string error;
    JtkHierarchy* root = importJtFile((dir / "a.jt").string(), ImportOptions(), error);
    JtkHandle<JtkHierarchy> hold(root);
    EXPECT_FALSE(root);
    EXPECT_EQ(error, "the partition files name each other in a cycle (a.jt -> b.jt -> a.jt)");

    // top.jt names leaf.jt four times: one read, its structure shared by the four. A fifth
    // partition names a link to a file outside the folder: not read.
    jtbytes::File leaf;
    const int leafRoot = leaf.group("leaf.asm");
    leaf.addChild(leafRoot, leaf.part("bolt"));
    write(dir / "leaf.jt", leaf.bytes());
    const fs::path outside = dir.parent_path() / "jt-amplification-outside";
    fs::create_directories(outside);
    write(outside / "leaf.jt", leaf.bytes());
    fs::remove(dir / "escape.jt");
    fs::create_symlink(outside / "leaf.jt", dir / "escape.jt");
    jtbytes::File top;
    const int topRoot = top.group("top.asm");
    for (int i = 0; i < 4; ++i)
        top.addChild(topRoot, top.partition("p" + std::to_string(i), "leaf.jt"));
    top.addChild(topRoot, top.partition("escape", "escape.jt"));
    write(dir / "top.jt", top.bytes());
    root = importJtFile((dir / "top.jt").string(), ImportOptions(), error);
    JtkHandle<JtkHierarchy> held(root);
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(root->numChildren(), 5);
    EXPECT_EQ(root->getChild(4)->numChildren(), 0);
    JtkHierarchy* first = root->getChild(0)->numChildren() == 1 ? root->getChild(0)->getChild(0) : nullptr;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "leaf.asm");
    for (int i = 1; i < 4; ++i) {
        ASSERT_EQ(root->getChild(i)->numChildren(), 1);
        EXPECT_EQ(root->getChild(i)->getChild(0), first) << i;
    }
}
