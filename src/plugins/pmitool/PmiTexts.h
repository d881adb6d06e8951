// The PMI browser's texts.
#pragma once

#include <string>

namespace bvxpmi {

enum : unsigned int {
    T_FILTER_TIP = 111, T_NODE = 116, T_MODELS = 127, T_SEARCH_CUE = 129, T_DEFAULT = 130, T_OTHER = 131, T_PAGE = 140,
    T_REFERENCE_PLANE = 141, T_COLOR = 142, T_TRANSPARENCY = 143, T_ALL_VISIBLE = 144, T_FILTER_FIRST = 150, T_TAB = 4011
};

std::wstring text(unsigned int id);

} // namespace bvxpmi
