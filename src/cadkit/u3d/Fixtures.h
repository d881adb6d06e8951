// U3D files made for tests and the benchmark (the no-compression profile): one box part placed
// many times, and a tree of levels that each place the level above twice.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bvxcad::u3d::fixtures {

using Matrix = std::array<float, 16>;

// Plain little-endian U3D data, as the no-compression profile stores every value.
struct Data {
    std::vector<std::uint8_t> bytes;

    Data& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Data& u16(std::uint16_t v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    Data& f32(float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Data& str(const std::string& s)
    {
        u16(static_cast<std::uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Data& matrix(const Matrix& m)
    {
        for (float v : m)
            f32(v);
        return *this;
    }
    Data& identity() { return matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); }
    Data& pad()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
        return *this;
    }
    // A block of the type holding d, padded to four bytes.
    Data& block(std::uint32_t type, const Data& d)
    {
        u32(type).u32(static_cast<std::uint32_t>(d.bytes.size())).u32(0);
        bytes.insert(bytes.end(), d.bytes.begin(), d.bytes.end());
        return pad();
    }
    // A modifier chain (0 node, 1 model resource) of one modifier block.
    Data& chain(const std::string& name, std::uint32_t type, const Data& modifier)
    {
        Data c;
        c.str(name).u32(type).u32(0).pad();
        c.u32(1);
        c.bytes.insert(c.bytes.end(), modifier.bytes.begin(), modifier.bytes.end());
        return block(0xFFFFFF14, c);
    }
};

// A group "Assembly" holding `placements` placements of one box model "Bolt" (a 12-triangle
// cube of side 1, one mesh resource), side by side in a square grid.
std::vector<std::uint8_t> placedBoxes(int placements);

// Groups "Level 1" to "Level <levels>", each placed twice under the one before (the first twice
// in the world), and the box model "Bolt" once under the last: a file of a few kilobytes whose
// tree places 2^(levels + 1) - 2 groups and 2^levels boxes.
std::vector<std::uint8_t> doubledLevels(int levels);

} // namespace bvxcad::u3d::fixtures
