// The U3D reader (ECMA-363): a U3D file or a 3D PDF's U3D stream, in memory, into the records
// of a model: one occurrence per placement of a group or model node (a node with several
// parents is placed under each), the nodes' names and matrices, one mesh item per model
// resource and shading, and a material style per material its shaders name. Needs no engine.
#pragma once

#include "bvxcad/kit.h"
#include "cadkit/engine/RecordStore.h"

#include <cstdint>
#include <functional>

namespace bvxcad::u3d {

// Ok, or Partial when the file holds what the model leaves out (textures); ReadFailed with the
// reason when the stream is malformed; Cancelled when `cancelled` answered true. `reached`
// hears the fraction of the data read.
Result readU3d(const std::uint8_t* data, std::size_t size, engine::RecordStore& store, ModelFile& model,
               const std::function<void(double)>& reached = {}, const std::function<bool()>& cancelled = {});

} // namespace bvxcad::u3d
