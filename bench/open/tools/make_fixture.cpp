// bvx-open-fixture stl|step|socket|blocks|blockparts FILE [N]: writes the benchmark models of the open
// benchmark, a 1000 x 1000 torus grid as binary STL (2M triangles), a STEP model of 5000 faces,
// a STEP solid of about 2000 planar faces (a block with 64 pin holes), or N (default 1000)
// distinct drilled blocks as a flat compound in one part or as an assembly of N parts.
#include "cadkit/engine/Fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bvx-open-fixture stl|step|socket|blocks|blockparts FILE [N]\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::string error;
    if (kind == "stl")
        error = bvxcad::engine::fixtures::writeTorusStl(argv[2], 1000, 1000, true);
    else if (kind == "step")
        error = bvxcad::engine::fixtures::writeManyFaces(argv[2], 5000);
    else if (kind == "blocks" || kind == "blockparts")
        error = bvxcad::engine::fixtures::writeDrilledBlocks(argv[2], argc == 4 ? std::atoi(argv[3]) : 1000,
                                                             kind == "blockparts");
    else if (kind == "socket")
        error = bvxcad::engine::fixtures::writeSocketBlock(argv[2]);
    else
        error = "unknown kind " + kind;
    if (!error.empty()) {
        std::fprintf(stderr, "bvx-open-fixture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
