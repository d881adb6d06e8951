// The geometric comparison of two models read by this kit. No engine header here.
#pragma once

#include "bvxcad/kit.h"

namespace bvxcad::engine {

// Group keys and names of a comparison result.
enum CompareGroup : std::uint32_t { kUnchanged = 1, kRemoved = 2, kAdded = 3 };

// Compares the located B-rep faces of a with those of b: a point of a face counts as kept when
// it lies within tol (in a's model units) of a face of b, measured on b's exact surface and
// inside that face's domain, and the other way round. out: a model whose `comparison` is a Set
// holding one Set of groups, each a PolyBrep item keyed kUnchanged (a's kept triangles),
// kRemoved (a's others) or kAdded (b's others); empty groups are left out.
Result compareModels(const ModelFile& a, const ModelFile& b, double tol, Progress* progress,
                     std::shared_ptr<const ModelFile>& out);

} // namespace bvxcad::engine
