/*
 * Writes a height field as binary STL, the same for a given cell count, passing its triangles
 * through a buffer into a temporary file that takes the target's name only once complete. An empty
 * string means success, any other is the error text.
 */
#include "SteppedGrid.h"

#include <cstdint>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

namespace bvxopen {

std::string writeSteppedStl(const std::filesystem::path& file, int cells)
{
    if (cells < 1 || cells > 4000)
        return "cells must be 1 to 4000";
    // The fixed seed and plain modulo give the same heights with every standard library; a
    // standard distribution could differ between them.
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
    // The count precedes the triangles in the file, so it must match what the loops below emit.
    // For 2 cells there are 4 walls, giving 8 + 8 = 16 triangles; for 4000 it is 95,984,000, which
    // still fits 32 bits.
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
        // Each record is 48 bytes of floats and 2 attribute bytes, so this flushes after exactly
        // 8192 triangles.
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
    // Closing flushes what is left, so a late write error shows in the stream before the rename
    // could replace the target.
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

} // namespace bvxopen
