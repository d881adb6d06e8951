// bvx-open-fixture stl|stepped|step|socket|blocks|blockparts|plates|placed|u3d|u3dlevels FILE [N]: writes the
// benchmark models of the open benchmark: a torus grid of N x N quads as binary STL (smooth; 1000 by default,
// 2M triangles; 707 make 1M, 1414 make 4M), a stepped grid of N x N square cells of random heights as binary
// STL (about 6 triangles a cell, nearly every edge hard: 408 cells make 1M triangles, 816 make 4M), a STEP
// model of 5000 faces, a STEP solid of about 2000 planar faces (a block with 64 pin holes), or N (default
// 1000) distinct drilled blocks as a flat compound in one part or as an assembly of N parts, or N distinct
// plates of 256 square holes (about 1,030 faces, 4.3 MB of STEP a plate) each placed three times, with
// colours and layers on parts and faces; N placements of one box part as U3D, or N levels of U3D groups each
// placing the one above twice.
#include "SteppedGrid.h"

#include "cadkit/engine/Fixtures.h"
#include "cadkit/u3d/Fixtures.h"
#include "platform/SafeReplace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const std::string kind = argc >= 3 ? argv[1] : "";
    if (argc != 3 && !(argc == 4 && kind != "step" && kind != "socket")) {
        std::fprintf(
            stderr,
            "usage: bvx-open-fixture stl|stepped|step|socket|blocks|blockparts|plates|placed|u3d|u3dlevels "
            "FILE [N]\n");
        return 2;
    }
    std::string error;
    if (kind == "stl") {
        const int cells = argc == 4 ? std::atoi(argv[3]) : 1000;
        error = cells >= 3 && cells <= 4000 ? bvxcad::engine::fixtures::writeTorusStl(argv[2], cells, cells, true)
                                            : "cells must be 3 to 4000";
    } else if (kind == "stepped")
        error = bvxopen::writeSteppedStl(argv[2], argc == 4 ? std::atoi(argv[3]) : 408);
    else if (kind == "step")
        error = bvxcad::engine::fixtures::writeManyFaces(argv[2], 5000);
    else if (kind == "blocks" || kind == "blockparts")
        error = bvxcad::engine::fixtures::writeDrilledBlocks(argv[2], argc == 4 ? std::atoi(argv[3]) : 1000,
                                                             kind == "blockparts");
    else if (kind == "socket")
        error = bvxcad::engine::fixtures::writeSocketBlock(argv[2]);
    else if (kind == "plates")
        error = argc == 4 && std::atoi(argv[3]) > 0
            ? bvxcad::engine::fixtures::writePlacedPlates(argv[2], std::atoi(argv[3]), 256, 3)
            : "plates needs the number of plates";
    else if (kind == "placed")
        error = argc == 4 && std::atoi(argv[3]) > 0
            ? bvxcad::engine::fixtures::writePlacedPlates(argv[2], 1, 1, std::atoi(argv[3]))
            : "placed needs the number of placements";
    else if (kind == "u3d" || kind == "u3dlevels") {
        const int n = argc == 4 ? std::atoi(argv[3]) : 0;
        if (kind == "u3d" ? n < 1 : n < 1 || n > 30) {
            error = kind == "u3d" ? "u3d needs the number of placements" : "u3dlevels needs 1 to 30 levels";
        } else {
            const std::vector<std::uint8_t> bytes = kind == "u3d" ? bvxcad::u3d::fixtures::placedBoxes(n)
                                                                  : bvxcad::u3d::fixtures::doubledLevels(n);
            int failure = 0;
            if (!bvxsys::replaceFile(argv[2], bytes.data(), bytes.size(), failure))
                error = std::string("could not write ") + argv[2] + ": " + std::strerror(failure);
        }
    } else
        error = "unknown kind " + kind;
    if (!error.empty()) {
        std::fprintf(stderr, "bvx-open-fixture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
