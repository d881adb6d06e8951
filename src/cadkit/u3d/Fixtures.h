// U3D files made for tests and the benchmark (the no-compression profile): one box part placed
// many times, and a tree of levels that each place the level above twice.
#pragma once

#include <cstdint>
#include <vector>

namespace bvxcad::u3d::fixtures {

// A group "Assembly" holding `placements` placements of one box model "Bolt" (a 12-triangle
// cube of side 1, one mesh resource), side by side in a square grid.
std::vector<std::uint8_t> placedBoxes(int placements);

// Groups "Level 1" to "Level <levels>", each placed twice under the one before (the first twice
// in the world), and the box model "Bolt" once under the last: a file of a few kilobytes whose
// tree places 2^(levels + 1) - 2 groups and 2^levels boxes.
std::vector<std::uint8_t> doubledLevels(int levels);

} // namespace bvxcad::u3d::fixtures
