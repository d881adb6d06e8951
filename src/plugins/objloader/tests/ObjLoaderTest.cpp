// The OBJ importer plug-in: its format queries, the companion-file scan and the missing back end.
#include "CompanionScan.h"
#include "ObjReader.h"

#include "plugins/meshformats/testing/MeshTestSupport.h"

#include "data/SCExtFile.h"
#include "data/SCFactory.h"
#include "framework/imp/IDocument.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::wstring> scan(const std::string& path)
{
    std::vector<std::wstring> files;
    bvxobjload::scanCompanionFiles(bvxsys::fromUtf8(path), files);
    return files;
}

std::wstring wide(const std::string& s)
{
    return bvxsys::fromUtf8(s);
}

TEST(ObjLoader, FormatQueries)
{
    bvxobjload::ObjReader reader;
    EXPECT_EQ(reader.getName(), L"OBJ Importer");
    EXPECT_EQ(reader.getType(), bvx::IPlugin::IMPORTER);
    for (const wchar_t* yes : {L"/m/Part.OBJ", L"/m/part.obj"})
        EXPECT_TRUE(reader.canImport(yes)) << yes;
    for (const wchar_t* no : {L"/m/part.obj.bak", L"/m/part", L""})
        EXPECT_FALSE(reader.canImport(no)) << no;
    wchar_t buffer[2600];
    reader.getSupportedFormats(buffer, 2600);
    EXPECT_STREQ(buffer, L"obj,Wavefront Obj");
    EXPECT_EQ(reader.postCompute(), nullptr);
    EXPECT_EQ(reader.loadPreferences(nullptr), nullptr);
}

TEST(ObjLoader, CompanionFilesOfTheModel)
{
    meshtest::writeTemp("m/a.mtl", "newmtl x\r\nmap_Kd tex.png\r\nmap_Kd tex.png\r\nmap_Bump bump.png\r\nmap_Bump bump.png\r\n");
    const std::string obj = meshtest::writeTemp("m/a.obj", "# model\r\nmtllib a.mtl\r\nmtllib second.mtl\r\nv 0 0 0\r\n");
    const std::string folder = meshtest::tempDir() + "/m/";
    EXPECT_EQ(scan(obj), (std::vector<std::wstring>{L"a.mtl", wide(folder + "a.mtl"), L"tex.png", L"bump.png",
                                                    L"bump.png"}));
    struct Case {
        const char* line;
        std::vector<std::wstring> expected;
    };
    const std::vector<Case> cases = {
        {"mtllib C:\\my models\\car.mtl\n", {L"car.mtl"}},     // three words: the last path part
        {"mtllib\tcar.mtl\n", {L"car.mtl"}},                     // a tab after the keyword
        {"  mtllib car.mtl\n", {}},                              // not at the first character
        {"MTLLIB car.mtl\n", {}},                                // the keyword in capitals
        {"mtllib\n", {}},
        {"mtllib ../../etc/a.mtl\n", {L"../../etc/a.mtl"}},      // recorded, but not opened
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(meshtest::writeTemp("c/x.obj", c.line)), c.expected) << c.line;
    EXPECT_TRUE(scan(meshtest::tempDir() + "/none.obj").empty());
}

// A FIFO in place of the model or of its material library is not opened: the scan ends at once
// (a blocking open would wait for a writer for ever).
TEST(ObjLoader, AFifoModelOrLibraryIsNotOpened)
{
    const std::string folder = meshtest::tempDir() + "/fifo/";
    std::filesystem::create_directories(folder);
    for (const char* name : {"lib.mtl", "model.obj"}) {
        ::unlink((folder + name).c_str());
        ASSERT_EQ(::mkfifo((folder + name).c_str(), 0600), 0);
    }
    const std::string obj = meshtest::writeTemp("fifo/uses.obj", "mtllib lib.mtl\nv 0 0 0\n");
    struct Case {
        std::string path;
        std::vector<std::wstring> expected;
    };
    for (const Case& c : std::vector<Case>{{obj, {L"lib.mtl"}}, {folder + "model.obj", {}}}) {
        auto done = std::make_shared<std::promise<std::vector<std::wstring>>>();
        std::thread([done, path = c.path] { done->set_value(scan(path)); }).detach();
        auto answer = done->get_future();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.path;
        EXPECT_EQ(answer.get(), c.expected) << c.path;
    }
}

TEST(ObjLoader, MissingBackEndGivesNoDocument)
{
    bvxobjload::ObjReader reader;   // parent: the test program, whose folder has no back end
    const std::string obj = meshtest::writeTemp("b.obj", "mtllib b.mtl\n");
    EXPECT_EQ(reader.createDocument(bvxsg::createFactory(), wide(obj).c_str(), false), nullptr);
    EXPECT_EQ(reader.createDocument(bvxsg::createFactory(), wide(obj).c_str(), false), nullptr);
    EXPECT_EQ(reader.postCompute(), nullptr);
}


} // namespace
