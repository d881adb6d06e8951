// File names that a model names for its companion files (material libraries, texture images).
// They come from outside, so a reader opens one only when it stays inside the model's folder.
#pragma once

#include <string>

namespace bvxmesh {

// True for a relative name without a ".." part (subfolders are fine).
bool staysInFolder(const std::wstring& name);

} // namespace bvxmesh
