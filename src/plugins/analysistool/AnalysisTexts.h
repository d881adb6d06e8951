// The analysis tool's texts (its own string table, read through the resource loader) and the
// ids the sections and the dialog use.
#pragma once

#include <string>

namespace bvxanalysis {

enum TextId : unsigned int {
    T_ANALYZE = 110, T_ATTRIBUTES = 111, T_BOM = 112, T_DIMENSIONS = 113, T_TOOLS = 114,
    T_INSTANCES = 115, T_NOT_AVAILABLE = 116, T_DEPTH = 117, T_WIDTH = 118, T_LENGTH = 119,
    T_NO_DATA = 120, T_CG = 121, T_CG_X = 122, T_CG_Y = 123, T_CG_Z = 124, T_MASS = 125,
    T_DENSITY = 126, T_VOLUME = 127, T_AREA = 128, T_UNIT = 129, T_SHOW_BOUNDS = 130,
    T_SHOW_INSTANCES = 131, T_SHOW_CG = 132, T_KG = 133, T_G = 134, T_MG = 135,
    T_DENSITY_UNIT = 136, T_OK = 137, T_TOOLTIP = 138, T_CUBED = 144
};

// The module file whose table holds these texts.
constexpr const wchar_t* kModuleFile = L"analysistool.so";

std::wstring text(unsigned int id);

} // namespace bvxanalysis
