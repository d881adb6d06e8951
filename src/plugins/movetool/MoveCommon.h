// What the move tool's classes share: the document's tables by type id, the tool's texts and
// the value types of its motion work.
#pragma once

#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "math/Tuple.h"

#include <memory>
#include <string>

namespace bvxmc {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::Tuple<float, 4> Colour;
typedef bvxmath::Tuple<float, 16> Matrix;
typedef std::shared_ptr<bvx::IDocument> DocumentPtr;

using bvx::schema;

// The tool's module file, whose string table holds its texts.
constexpr const wchar_t* kModuleFile = L"movetool.so";
// The hint a motion sends.
constexpr short kComponentMoved = 17807;

// The tool's text of id in the user's language (empty where the module is not loaded).
std::wstring text(unsigned int id);

} // namespace bvxmc
