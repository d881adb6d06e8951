// bvx-open-fixture stl|stepped|step|socket|blocks|blockparts|plates FILE [N]: writes the benchmark models
// of the open benchmark: a torus grid of N x N quads as binary STL (smooth; 1000 by default, 2M
// triangles; 707 make 1M, 1414 make 4M), a stepped grid of N x N square cells of random heights
// as binary STL (about 6 triangles a cell, nearly every edge hard: 408 cells make 1M triangles,
// 816 make 4M), a STEP model of 5000 faces, a STEP solid of about 2000 planar faces (a block with
// 64 pin holes), or N (default 1000) distinct drilled blocks as a flat compound in one part or as
// an assembly of N parts, or N distinct plates of 256 square holes (about 1,030 faces, 4.3 MB
// of STEP a plate) each placed three times, with colours and layers on parts and faces.
#include "cadkit/engine/Fixtures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Cells of heights 0 to 2 in steps of 0.5; each cell's top is two triangles, and a wall joins
// it to its +x and +y neighbour (two triangles each, degenerate where the heights are equal,
// as terrain exports write them). Written beside the target and moved over it when complete.
std::string writeSteppedStl(const std::filesystem::path& file, int cells)
{
    if (cells < 1 || cells > 4000)
        return "cells must be 1 to 4000";
    std::mt19937 random(1);
    std::vector<float> height(std::size_t(cells) * std::size_t(cells));
    for (float& h : height)
        h = float(random() % 5) * 0.5f;
    const auto at = [&](int i, int j) { return height[std::size_t(i) * std::size_t(cells) + std::size_t(j)]; };

    const std::filesystem::path temporary = file.string() + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot write " + temporary.string();
    const std::uint64_t walls = 2ull * std::uint64_t(cells) * std::uint64_t(cells - 1);
    const std::uint32_t count = static_cast<std::uint32_t>(2ull * cells * cells + 2 * walls);
    char header[80] = "stepped grid";
    out.write(header, 80);
    out.write(reinterpret_cast<const char*>(&count), 4);
    std::vector<char> buffer;
    buffer.reserve(50 * 8192);
    typedef float P[3];
    const auto triangle = [&](const float* a, const float* b, const float* c) {
        float record[12] = {0, 0, 0, a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};
        const char* bytes = reinterpret_cast<const char*>(record);
        buffer.insert(buffer.end(), bytes, bytes + 48);
        buffer.push_back(0);
        buffer.push_back(0);
        if (buffer.size() >= 50 * 8192) {
            out.write(buffer.data(), std::streamsize(buffer.size()));
            buffer.clear();
        }
    };
    const auto quad = [&](const P& a, const P& b, const P& c, const P& d) {
        triangle(a, b, c);
        triangle(a, c, d);
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x = float(i), y = float(j), z = at(i, j);
            quad({x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z});
            if (i + 1 < cells) {
                const float z2 = at(i + 1, j);
                quad({x + 1, y, z}, {x + 1, y, z2}, {x + 1, y + 1, z2}, {x + 1, y + 1, z});
            }
            if (j + 1 < cells) {
                const float z2 = at(i, j + 1);
                quad({x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y + 1, z2}, {x, y + 1, z2});
            }
        }
    out.write(buffer.data(), std::streamsize(buffer.size()));
    out.close();
    std::error_code error;
    if (!out)
        error = std::make_error_code(std::errc::io_error);
    else
        std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary);
        return "cannot write " + file.string() + ": " + error.message();
    }
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc >= 3 ? argv[1] : "";
    if (argc != 3 && !(argc == 4 && kind != "step" && kind != "socket")) {
        std::fprintf(stderr, "usage: bvx-open-fixture stl|stepped|step|socket|blocks|blockparts|plates FILE [N]\n");
        return 2;
    }
    std::string error;
    if (kind == "stl") {
        const int cells = argc == 4 ? std::atoi(argv[3]) : 1000;
        error = cells >= 3 && cells <= 4000 ? bvxcad::engine::fixtures::writeTorusStl(argv[2], cells, cells, true)
                                            : "cells must be 3 to 4000";
    } else if (kind == "stepped")
        error = writeSteppedStl(argv[2], argc == 4 ? std::atoi(argv[3]) : 408);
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
    else
        error = "unknown kind " + kind;
    if (!error.empty()) {
        std::fprintf(stderr, "bvx-open-fixture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
