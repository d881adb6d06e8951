// bvxtest_temp_ends MODE: makes its private temporary folder with files in it, prints the
// folder's path and ends as MODE says: exit, term (SIGTERM), int (SIGINT) or kill (SIGKILL).
#include "platform/TempFiles.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string dir = bvxsys::privateTempDir();
    if (dir.empty())
        return 3;
    std::ofstream(bvxsys::createTempFile(".u3d")) << "unpacked";
    std::filesystem::create_directories(dir + "/import.1/textures");
    std::ofstream(dir + "/import.1/textures/t.png") << "png";
    std::printf("%s\n", dir.c_str());
    std::fflush(stdout);
    const char* mode = argv[1];
    if (std::strcmp(mode, "term") == 0)
        std::raise(SIGTERM);
    else if (std::strcmp(mode, "int") == 0)
        std::raise(SIGINT);
    else if (std::strcmp(mode, "kill") == 0)
        std::raise(SIGKILL);
    return 0;
}
