#include "cadkit/u3d/Fixtures.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace bvxcad::u3d::fixtures {

namespace {

Matrix translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

using Parents = std::vector<std::pair<std::string, Matrix>>;

Data node(std::uint32_t type, const std::string& name, const Parents& parents,
          const std::string& resource = {})
{
    Data n;
    n.str(name).u32(static_cast<std::uint32_t>(parents.size()));
    for (const auto& [parent, m] : parents)
        n.str(parent).matrix(m);
    if (type == 0xFFFFFF22)
        n.str(resource).u32(3);
    Data b;
    return b.block(type, n);
}

// The header, the box mesh's resource chain and its base mesh (all of its resolution).
Data withBox(const std::vector<Data>& nodeChains)
{
    Data header;
    header.u16(0).u16(0).u32(0x4).u32(0).u32(0).u32(0).u32(106);
    Data file;
    file.block(0x00443355, header);
    for (const Data& chain : nodeChains)
        file.bytes.insert(file.bytes.end(), chain.bytes.begin(), chain.bytes.end());

    static const float corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    // Two triangles a side, outward, with the side's normal.
    static const std::uint32_t faces[12][4] = {{0, 2, 1, 0}, {0, 3, 2, 0}, {4, 5, 6, 1}, {4, 6, 7, 1},
                                               {0, 1, 5, 2}, {0, 5, 4, 2}, {1, 2, 6, 3}, {1, 6, 5, 3},
                                               {2, 3, 7, 4}, {2, 7, 6, 4}, {3, 0, 4, 5}, {3, 4, 7, 5}};
    Data declaration;
    declaration.str("Bolt").u32(0).u32(0).u32(12).u32(8).u32(6).u32(0).u32(0).u32(0);
    declaration.u32(1).u32(0).u32(0).u32(0); // one shading: no vertex colours, no textures
    declaration.u32(8).u32(8);               // all positions in the base mesh
    declaration.u32(1000).u32(1000).u32(1000);
    for (float iq : {1.0f / 1024, 1.0f / 256, 1.0f, 1.0f, 1.0f})
        declaration.f32(iq);
    for (float p : {0.9f, 0.5f, 0.985f})
        declaration.f32(p);
    declaration.u32(0);
    Data wrapped;
    wrapped.block(0xFFFFFF31, declaration);
    file.chain("Bolt", 1, wrapped);

    Data base;
    base.str("Bolt").u32(0).u32(12).u32(8).u32(6).u32(0).u32(0).u32(0);
    for (const auto& c : corners)
        base.f32(c[0]).f32(c[1]).f32(c[2]);
    for (const auto& n : normals)
        base.f32(n[0]).f32(n[1]).f32(n[2]);
    for (const auto& f : faces) {
        base.u32(0);
        for (int k = 0; k < 3; ++k)
            base.u32(f[k]).u32(f[3]);
    }
    file.block(0xFFFFFF3B, base);
    return file;
}

Data nodeChain(std::uint32_t type, const std::string& name, const Parents& parents,
               const std::string& resource = {})
{
    Data c;
    return c.chain(name, 0, node(type, name, parents, resource));
}

} // namespace

std::vector<std::uint8_t> placedBoxes(int placements)
{
    Parents parents;
    int side = 1;
    while (side * side < placements)
        ++side;
    for (int i = 0; i < placements; ++i)
        parents.emplace_back(
            "Assembly",
            translation(2.0f * static_cast<float>(i % side), 2.0f * static_cast<float>(i / side), 0));
    return withBox({nodeChain(0xFFFFFF21, "Assembly", {{"", translation(0, 0, 0)}}),
                    nodeChain(0xFFFFFF22, "Bolt", parents, "Bolt")})
        .bytes;
}

std::vector<std::uint8_t> doubledLevels(int levels)
{
    std::vector<Data> chains;
    std::string above;
    for (int level = 1; level <= levels; ++level) {
        const std::string name = "Level " + std::to_string(level);
        const float step = static_cast<float>(1 << std::min(level, 20));
        chains.push_back(
            nodeChain(0xFFFFFF21, name, {{above, translation(0, 0, 0)}, {above, translation(step, 0, 0)}}));
        above = name;
    }
    chains.push_back(nodeChain(0xFFFFFF22, "Bolt", {{above, translation(0, 0, 0)}}, "Bolt"));
    return withBox(chains).bytes;
}

} // namespace bvxcad::u3d::fixtures
