// The bill-of-materials tool's texts (its own table, read through the resource loader) and the
// one text it takes from the GUI plug-ins' common resource module.
#pragma once

#include <string>

namespace bvxbom {

enum TextId : unsigned int {
    T_TAB = 107, T_TIP_CSV = 108, T_TIP_PDF = 109, T_PART_NUMBER = 110, T_QUANTITY = 111, T_ITEM_NO = 112,
    T_SAVED = 113, T_SAVE_FAILED = 114, T_NO_CHANGES = 115, T_INTERRUPTED = 116, T_PDF_EXT = 117,
    T_CSV_FILTER = 118, T_SUFFIX_PART = 119, T_SUFFIX_TOP = 120, T_SUFFIX_SUB = 121, T_PDF_FILTER = 122,
    T_SAVING = 123, T_CSV_EXT = 124, T_TABLE = 125, T_SETTINGS = 126, T_SAVE_CSV = 127, T_SAVE_PDF = 128,
    T_TOP_LEVEL = 129, T_PART_LEVEL = 130, T_SUB_ASSEMBLY = 131, T_STRUCTURE = 132, T_ALL = 133,
    T_SUFFIX_ALL = 136, T_SUFFIX_STRUCTURE = 137
};

constexpr const wchar_t* kModuleFile = L"bomtool.so";

std::wstring text(unsigned int id);
// The placeholder row of an empty bill of materials (common resource module, string 140).
std::wstring emptyListText();

} // namespace bvxbom
