// The measuring tool's texts from its own string table (module "measuretool.so"), in the
// user's language. A missing text reads as empty.
#pragma once

#include <functional>
#include <string>

namespace bvxmeasure {

// A text by string id; the tool's own table unless a test hands in another.
using Texts = std::function<std::wstring(unsigned int)>;

std::wstring measureText(unsigned int id);

} // namespace bvxmeasure
