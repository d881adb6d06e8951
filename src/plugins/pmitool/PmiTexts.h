// The PMI browser's texts.
#pragma once

#include <string>

namespace bvxpmi {

enum : unsigned int { T_NODE = 116, T_MODELS = 127, T_SEARCH_CUE = 129, T_TAB = 4011 };

std::wstring text(unsigned int id);

} // namespace bvxpmi
