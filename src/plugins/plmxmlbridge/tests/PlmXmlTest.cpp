// PLM XML structures written by the tests, read through the plmxmlreader plug-in and its back
// end: nodes, placements, boxes, materials, user values and the JT files they list.
#include "PXBridge.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/BBox.h"
#include "data/ExtFile.h"
#include "data/Materials.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Transform.h"
#include "data/Value.h"
#include "framework/imp/IDocument.h"
#include "framework/imp/IImporter.h"
#include "framework/imp/CopyDocument.h"
#include "testsupport/ImporterModule.h"
#include "platform/Limits.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "testsupport/RecordingStatus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Importer : bvxtest::ImporterModule {
    explicit Importer(const std::string& library) : ImporterModule(BVX_BIN_DIR, library) {}
};

fs::path folder()
{
    const fs::path f = fs::temp_directory_path() / "plmxml";
    fs::create_directories(f / "sub");
    return f;
}

std::string write(const std::string& name, const std::string& body)
{
    const fs::path path = folder() / name;
    std::ofstream(path) << body;
    return path.string();
}

// A structure: root assembly "asm" with two instances of part "bolt" (its JT at sub/bolt.jt),
// the first placed by an inline transform, the second by a referenced one; a third instance
// names a part that does not exist.
const char* const kTwoBolts = R"(<?xml version="1.0" encoding="utf-8"?>
<PLMXML xmlns="http://www.plmxml.org/Schemas/PLMXMLSchema" schemaVersion="6">
  <Transform id="t2">1 0 0 0 0 1 0 0 0 0 1 0 0 20 0 1</Transform>
  <Material id="m1" diffuse="1 0 0" shininess="12"/>
  <ProductDef id="pd">
    <InstanceGraph id="ig" rootRefs="i0">
      <Instance id="i0" partRef="#p0"/>
      <Part id="p0" name="asm" instanceRefs="i1 i2 i3">
        <UserData type="first"><UserValue title="Owner" value="ops"/></UserData>
        <UserData type="second"><UserValue title="Ignored" value="x"/></UserData>
      </Part>
      <Instance id="i1" partRef="#p1" materialRef="#m1"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1</Transform></Instance>
      <Instance id="i2" partRef="p1" transformRef="#t2"/>
      <Instance id="i3" partRef="#missing"/>
      <Part id="p1" name="bolt">
        <Bound values="1 2 3 -1 -2 -3"/>
        <Representation format="JT" location="sub\bolt.jt"/>
      </Part>
    </InstanceGraph>
  </ProductDef>
</PLMXML>
)";

std::shared_ptr<bvximp::IDocument> open(const std::string& path, int& result, bvx::IStatusManager* status = nullptr)
{
    Importer importer("plmxmlreader");
    if (!importer.get())
        return {};
    auto doc = importer->createDocument(bvxsg::createFactory(), bvxsys::fromUtf8(path).c_str(), false);
    if (doc)
        result = doc->load(-1, 0, nullptr, status);
    return doc;
}

// A regular file of a few bytes at the path (its folders made).
void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "JT";
}

} // namespace

TEST(PlmXml, TwoInstancesOfOnePartAreTwoPlacedNodesSharingOneJtFile)
{
    int result = 99;
    const std::string path = write("bolts.plmxml", kTwoBolts);
    touch(folder() / "sub/bolt.jt");
    auto doc = open(path, result);
    ASSERT_TRUE(doc);
    EXPECT_EQ(result, 0);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    const auto ext = bvx::schema<bvxsg::SCExtFile>(doc);
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc);
    const auto info = bvx::schema<bvxsg::SCInfo>(doc);

    ASSERT_EQ(topo->nodes.size(), 3);   // the unresolved part adds nothing
    EXPECT_EQ(std::wstring(topo->nodes.getValue(0).name()), L"asm");
    EXPECT_EQ(std::wstring(topo->nodes.getValue(1).name()), L"bolt");
    EXPECT_EQ(topo->nodeTree.getValue(0), (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(res->transforms.getValue(topo->nodeTransform.getValue(1)).matrix[12], 10.0f);
    EXPECT_FLOAT_EQ(res->transforms.getValue(topo->nodeTransform.getValue(2)).matrix[13], 20.0f);
    EXPECT_FALSE(res->transforms.getValue(topo->nodeTransform.getValue(0)).isSet);
    const bvxsg::BBox& box = res->boxes.getValue(topo->nodeBox.getValue(1));
    EXPECT_TRUE(box.valid);
    EXPECT_FLOAT_EQ(box.min[0], -1.0f);
    EXPECT_FLOAT_EQ(box.max[2], 3.0f);
    // The usage's material, its alpha left as the default; the other bolt has none.
    const bvxsg::MMaterial& m = res->meshMaterials.getValue(topo->nodeMaterial.getValue(1));
    EXPECT_FLOAT_EQ(m.diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(m.diffuse[3], bvxsg::MMaterial().diffuse[3]);
    EXPECT_FLOAT_EQ(m.shininess, 12.0f);

    ASSERT_EQ(ext->files.size(), 1);
    EXPECT_EQ(ext->files.getValue(0).path, bvxsys::fromUtf8((folder() / "sub/bolt.jt").string()));
    EXPECT_EQ(ext->fileNodes.getValue(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(ext->nodeFile.getValue(2), 0);

    // Only the first UserData counts.
    ASSERT_EQ(attributes->owners.getValue(0).size(), 1u);
    EXPECT_EQ(std::wstring(attributes->attributes.getValue(0)->key()), L"Owner");

    EXPECT_EQ(info->viewCode, 8);
    EXPECT_EQ(info->infoValue2, 1);
    EXPECT_EQ(topo->nodeFiles.at(0), bvxsys::fromUtf8(path));
    EXPECT_EQ(doc->load(-1, 0, nullptr, nullptr), 0);   // loaded: nothing added
    EXPECT_EQ(topo->nodes.size(), 3);
}

TEST(PlmXml, PartLocationsResolveInsideTheModelsFolderOnly)
{
    // The rule of every file a model names: below the model's folder; absolute names and names
    // that climb out by their base name there; nothing outside, also not through a link.
    const fs::path dir = fs::canonical(folder());
    const std::string base = dir.string();
    for (const char* name : {"sub/a.jt", "sub/a b.jt", "p.jt"})
        touch(dir / name);
    touch(dir.parent_path() / "outside.jt");
    fs::remove(dir / "link.jt");
    fs::create_symlink("/etc/passwd", dir / "link.jt");
    fs::remove(dir / "fifo.jt");
    ASSERT_EQ(::mkfifo((dir / "fifo.jt").c_str(), 0600), 0);
    struct Case {
        std::string uri;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"sub/a.jt", base + "/sub/a.jt"},
        {"sub%5Ca%20b.jt", base + "/sub/a b.jt"},
        {"SUB/A.JT", base + "/sub/a.jt"},
        {base + "/sub/a.jt", base + "/sub/a.jt"},
        {"file://" + base + "/sub/a.jt", base + "/sub/a.jt"},
        {"../p.jt", base + "/p.jt"},
        {"/opt/parts/p.jt", base + "/p.jt"},
        {"file:///opt/parts/p.jt", base + "/p.jt"},
        {"file://localhost/opt/parts/p.jt", base + "/p.jt"},
        {"C:\\parts\\p.jt", base + "/p.jt"},
        {"\\\\server\\share\\p.jt", base + "/p.jt"},
        {"../outside.jt", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"link.jt", std::nullopt},
        {"fifo.jt", std::nullopt},
        {"missing.jt", std::nullopt},
        {"http://example.org/p.jt", std::nullopt},
        {"sub", std::nullopt},   // a folder
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bvxplmxml::resolveLocation(c.uri, base), c.path) << c.uri;
}

TEST(PlmXml, ALocationThatIsNotReadIsAFailedRecordWithItsReason)
{
    // Two uses of a part whose file is missing and one of a part outside the folder: the nodes
    // stay (empty), and each location is one failed record saying why, for the open to tell.
    const std::string body = R"(<PLMXML><ProductDef><InstanceGraph rootRefs="i0">
<Instance id="i0" partRef="#p0"/><Part id="p0" name="asm" instanceRefs="i1 i2 i3"/>
<Instance id="i1" partRef="#p1"/><Instance id="i2" partRef="#p1"/><Instance id="i3" partRef="#p2"/>
<Part id="p1" name="gone"><Representation format="JT" location="gone.jt"/></Part>
<Part id="p2" name="away"><Representation format="JT" location="http://example.org/away.jt"/></Part>
</InstanceGraph></ProductDef></PLMXML>)";
    int result = 99;
    auto doc = open(write("refused.plmxml", body), result);
    ASSERT_TRUE(doc);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bvx::schema<bvxsg::SCSceneTopo>(doc)->nodes.size(), 4);
    const auto ext = bvx::schema<bvxsg::SCExtFile>(doc);
    ASSERT_EQ(ext->files.size(), 2);
    EXPECT_EQ(ext->files.getValue(0).path, L"gone.jt");
    EXPECT_EQ(ext->files.getValue(0).status, bvxsg::ExtFile::EF_FAILED);
    EXPECT_EQ(ext->files.getValue(0).reason, L"no such file in the model's folder");
    EXPECT_EQ(ext->fileNodes.getValue(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(ext->files.getValue(1).status, bvxsg::ExtFile::EF_FAILED);
    EXPECT_EQ(ext->files.getValue(1).reason, L"another scheme");
}

TEST(PlmXml, BrokenRefusedAndHostileFilesLoadNothing)
{
    const std::string bomb = R"(<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;">]>
<PLMXML><ProductDef><InstanceGraph rootRefs="i"><Instance id="i" partRef="#i"/></InstanceGraph></ProductDef></PLMXML>)";
    const std::string cycle = R"(<PLMXML><ProductDef><InstanceGraph rootRefs="i">
<Instance id="i" partRef="#p"/><Part id="p" name="loop" instanceRefs="i"/></InstanceGraph></ProductDef></PLMXML>)";
    struct Case {
        const char* name;
        std::string body;
        int result;
        int maxNodes;
    };
    const Case cases[] = {
        {"doctype.plmxml", bomb, -1, 0},
        {"broken.plmxml", "<PLMXML><ProductDef>", -1, 0},
        {"empty.plmxml", "", -1, 0},
        {"cycle.plmxml", cycle, 0, 1},   // the part is not entered again
    };
    // A FIFO is refused before it is read (a read would wait for a writer for ever; the alarm
    // ends the test if it does).
    const fs::path fifo = folder() / "fifo.plmxml";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(30);
    bvxtest::RecordingStatus status;
    int fifoResult = 99;
    auto fifoDoc = open(fifo.string(), fifoResult, &status);
    ::alarm(0);
    EXPECT_EQ(fifoResult, -1);
    EXPECT_EQ(status.last, L"The PLM XML file is not a regular file.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = 99;
        auto doc = open(write(c.name, c.body), result);
        ASSERT_TRUE(doc);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(doc->isLoaded());
        EXPECT_LE(bvx::schema<bvxsg::SCSceneTopo>(doc)->nodes.size(), c.maxNodes);
    }
}

TEST(PlmXml, TheJtFilesOfAStructureLoadUnderTheirNodes)
{
    const char* conrod = "/usr/share/assimp/models/JT/conrod.jt";
    if (!fs::exists(conrod))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    fs::copy_file(conrod, folder() / "sub/bolt.jt", fs::copy_options::overwrite_existing);
    int result = 99;
    auto structure = open(write("bolts.plmxml", kTwoBolts), result);
    ASSERT_TRUE(structure);
    const auto ext = bvx::schema<bvxsg::SCExtFile>(structure);
    ASSERT_EQ(ext->files.size(), 1);

    // As the program's external-file display does: the JT document works on the structure's
    // tables and places its model under the file's first node.
    Importer jt("jtreader");
    auto part = jt->createDocument(bvxsg::createFactory(), ext->files.getValue(0).path.c_str(), true);
    ASSERT_TRUE(part);
    bvximp::copy(structure, part, true);
    const int target = ext->fileNodes.getValue(0).front();
    EXPECT_EQ(part->load(target, 0, nullptr, nullptr), 0);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(structure);
    ASSERT_GT(topo->nodes.size(), 3);
    EXPECT_EQ(topo->nodeTree.getValue(target).size(), 1u);
    EXPECT_EQ(std::wstring(topo->nodes.getValue(3).name()), L"conrod.asm");
    // The structure's own file stays the document's file.
    EXPECT_EQ(bvx::schema<bvxsg::SCInfo>(structure)->viewCode, 8);
}

TEST(PlmXml, SharedPartsPastThePartLimitEndWithAMessageAndAddNothing)
{
    // 30 parts, each used twice by the one before: 2^30 nodes when walked path by path. The
    // limit is read from the settings: 4 such parts make 15 nodes.
    auto nested = [](int levels) {
        std::string body = "<PLMXML><ProductDef><InstanceGraph rootRefs=\"i0\"><Instance id=\"i0\" partRef=\"#p0\"/>";
        for (int k = 0; k < levels; ++k) {
            const std::string a = "a" + std::to_string(k), b = "b" + std::to_string(k), next = "#p" + std::to_string(k + 1);
            body += "<Part id=\"p" + std::to_string(k) + "\" name=\"level\" instanceRefs=\"" + a + " " + b + "\"/>";
            body += "<Instance id=\"" + a + "\" partRef=\"" + next + "\"/><Instance id=\"" + b + "\" partRef=\"" + next + "\"/>";
        }
        body += "<Part id=\"p" + std::to_string(levels) + "\" name=\"bolt\"/></InstanceGraph></ProductDef></PLMXML>";
        return body;
    };
    const std::string deep = write("nested30.plmxml", nested(30));
    const std::string small = write("nested3.plmxml", nested(3));
    struct Case {
        const std::string& path;
        std::uint32_t limit;
        int result;
        int nodes;
        const wchar_t* message;
    };
    const Case cases[] = {
        {deep, 0, -1, 0, L"The model has more than 1000000 parts"},
        {small, 14, -1, 0, L"The model has more than 14 parts"},
        {small, 15, 0, 15, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ModelMaxParts", c.limit));
        bvxtest::RecordingStatus status;
        int result = 99;
        auto doc = open(c.path, result, &status);
        ASSERT_TRUE(doc);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(status.last, c.message);
        EXPECT_EQ(bvx::schema<bvxsg::SCSceneTopo>(doc)->nodes.size(), c.nodes);
    }
}
