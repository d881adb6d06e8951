// Writes the sample models into the folder given as the only argument.
#include "cadkit/engine/Fixtures.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cadkit-samples FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::u8path(argv[1]);
    const std::string err = bvxcad::engine::fixtures::writeSampleAssembly(folder / "sample-assembly.step");
    if (!err.empty()) {
        std::fprintf(stderr, "cadkit-samples: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
