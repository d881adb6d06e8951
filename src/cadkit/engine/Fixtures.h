// Model files written through the engine's writers: the sample models shipped in
// bin/share/samples, and the fixtures of the tests and the benchmark. No engine header here.
// Each function answers an empty text on success, else what went wrong.
#pragma once

#include "bvxcad/kit.h"

namespace bvxcad::engine::fixtures {

// A coloured STEP assembly: a named base plate, a bracket, six bolt instances of one part and a
// gear-train sub-assembly with two gear instances; part, instance and face colours; layers
// "Frame", "Fasteners" and "Drive"; some 300 faces.
std::string writeSampleAssembly(const std::filesystem::path& file);
// A STEP assembly "Pair" of two instances ("Left", "Right") of one box part "Block" (red, layer
// "Blocks"), the right one blue as an instance colour.
std::string writeTwoInstanceAssembly(const std::filesystem::path& file);
// A box part of the given size in the given length unit ("MM", "INCH", ...), as STEP or, by
// the file's extension, IGES.
std::string writeBox(const std::filesystem::path& file, Vec3 size, const char* unit = "MM");
// A 10 mm box part with a material "Steel" of the given density (g/cm3) and validation
// properties (volume 1000, area 600, centroid 5 5 5) in STEP.
std::string writeMaterialBox(const std::filesystem::path& file, double gramsPerCm3);
// A cylinder part (radius, height) in STEP, IGES or BREP, chosen by the file's extension.
std::string writeCylinder(const std::filesystem::path& file, double radius, double height);
// One part of about `faces` faces (separate boxes and cylinders) in STEP.
std::string writeManyFaces(const std::filesystem::path& file, int faces);
// `blocks` distinct solids side by side in STEP: blocks of varying size, each drilled through by
// four holes of varying radius, named "Block 1", "Block 2", ... and coloured. Either one part
// "Blocks" holding them as a flat compound (no assembly) with each block a named sub-shape, or
// (asParts) an assembly "Blocks" of one instance of each block as a part of its own. With
// markedFaces each block is also on layer "Blocks" and its first face coloured and on layer "Marked".
std::string writeDrilledBlocks(const std::filesystem::path& file, int blocks, bool asParts = false,
                               bool markedFaces = false);
// An assembly "Plates" of `parts` distinct plates ("Plate 1", ...), each drilled through by
// `holes` square holes in a square grid (pitch and size vary per plate; about 4 holes + 6 faces) and
// placed `placements` times ("Plate 1 #1", ...; each turned a little more). Each plate coloured
// and on layer "Plates"; its first three faces coloured each, the first on layer "Marked", the
// others on layer "Faces".
std::string writePlacedPlates(const std::filesystem::path& file, int parts, int holes, int placements);
// `levels` + 1 nested assemblies in STEP, each placing the one below twice, the lowest a box
// part: a small file whose tree places 2^(levels + 2) - 1 occurrences.
std::string writeDoubledLevels(const std::filesystem::path& file, int levels);
// One solid part "Socket" in STEP: a 60 x 5 x 8 mm block with two rows of 32 pin holes, each a
// cross-shaped hole through with a square counterbore and chamfer at either end (30 planar
// faces a hole, 1926 in all).
std::string writeSocketBlock(const std::filesystem::path& file);
// An AP242 STEP box part "Box" of the given size from the origin with GD&T: a linear
// dimension "Length" between its -x and +x faces (value size[0], +-0.1) presented by two
// polylines, and a diameter dimension of 20 without presentation whose text sits at (10, 0, 30)
// in the XZ plane, referring to the +z face.
std::string writeDimensionedBox(const std::filesystem::path& file, Vec3 size);
// The 100 x 50 x 20 dimensioned box with a saved view "Front view" added by hand: a camera whose
// view reference system sits at (100, 0, 0) looking along -x (up +z) onto a view plane 50 away,
// with one clipping plane through (5, 0, 0) of normal +x.
std::string writeViewedBox(const std::filesystem::path& file);
// A torus of n x m quads (2 n m triangles) as binary or ASCII STL.
std::string writeTorusStl(const std::filesystem::path& file, int n, int m, bool binary);
// A STEP file `from` written again as `to` with faces of its first closed shell turned over
// (each face's sense against its surface flipped): its first face (the shell then no longer uses
// each edge both ways) or all of them (the solid inside out).
std::string writeTurnedFaces(const std::filesystem::path& from, const std::filesystem::path& to, bool all);

} // namespace bvxcad::engine::fixtures
