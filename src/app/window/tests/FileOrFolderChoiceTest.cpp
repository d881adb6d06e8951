// The file-or-folder rules on a folder tree written by the test.
#include "app/window/FileOrFolderChoice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using bvxview::Choice;
using bvxview::chooseFileOrFolder;

class FileOrFolderChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "choice";
        fs::create_directories(root / "sub");
        std::ofstream(root / "a.stp") << "x";
        folder = root.wstring();
    }
    fs::path root;
    std::wstring folder;
};

TEST_F(FileOrFolderChoiceTest, Rules)
{
    struct Row
    {
        const wchar_t* typed;
        std::vector<std::wstring> selected;
        Choice::Kind kind;
        std::wstring path;
        bool clear;
    };
    const std::wstring a = (root / "a.stp").wstring();
    const std::wstring sub = (root / "sub").wstring();
    const Row rows[] = {
        {L"", {}, Choice::Selected, folder, false},               // nothing: the folder itself
        {L"", {L"a.stp"}, Choice::Selected, a, true},             // the selected item
        {L"a.stp", {L"sub"}, Choice::Selected, a, false},         // a typed existing file
        {L"sub", {L"a.stp"}, Choice::Navigate, sub, true},        // a typed folder opens it
        {L"missing.stp", {}, Choice::KeepOpen, L"", true},        // a name of nothing: stays
        {L"missing.stp", {L"a.stp"}, Choice::KeepOpen, L"", true},
        {L"a.stp", {}, Choice::Selected, folder, false},          // typed but nothing selected
    };
    for (const Row& r : rows) {
        const Choice c = chooseFileOrFolder(folder, r.typed, r.selected);
        EXPECT_EQ(c.kind, r.kind) << r.typed;
        EXPECT_EQ(c.path, r.path) << r.typed;
        EXPECT_EQ(c.clearName, r.clear) << r.typed;
    }
}

} // namespace
