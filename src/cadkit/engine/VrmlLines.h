// VRML text made fit for the engine's reader: long lines broken (it reads a file line by line
// into a fixed buffer and fails on the first line longer than that) and material values in range.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bvxcad::engine {

// The engine reader's longest line, with room to spare.
constexpr std::size_t kVrmlLineLimit = 4096;

// `text` with every line longer than `limit` characters broken at white space outside strings
// and comments (VRML does not care where lines end). A stretch of `limit` characters without
// such white space stays as it is.
std::string breakLongVrmlLines(std::string_view text, std::size_t limit = kVrmlLineLimit);

// Brings the numbers of every Material node into 0..1, the range VRML gives its fields: the
// engine's reader fails on a whole file for one colour of 1.0001 or a shininess of 2, as
// exporters write them.
void clampVrmlMaterials(std::string& text);

} // namespace bvxcad::engine
