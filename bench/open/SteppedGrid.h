// The stepped grid of the open benchmark: a mesh whose edges are nearly all hard, as terrain,
// scanned and CAD-exported meshes often are.
#pragma once

#include <filesystem>
#include <string>

namespace bvxopen {

// Cells of heights 0 to 2 in steps of 0.5; each cell's top is two triangles, and a wall joins
// it to its +x and +y neighbour (two triangles each, degenerate where the heights are equal,
// as terrain exports write them). Written beside the target and moved over it when complete.
std::string writeSteppedStl(const std::filesystem::path& file, int cells);

} // namespace bvxopen
