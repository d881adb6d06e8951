#pragma once
// The open and save dialog filters the loader thread builds from its importers and exporters.
// Owned by the loader thread; the application reads it after the filter answers and the file
// dialogs store the filter chosen last in the two index fields.
#include <string>
#include <vector>

struct FilterStrings {
    std::wstring importFilter;               // description and pattern items, each NUL-ended
    int importFilterCount = 0;               // number of open filters
    int importFilterIndex = -1;              // 1-based, -1 while none was chosen
    std::wstring exportFilter;
    std::vector<std::wstring> exportExtensions; // one per save filter, without dot
    int exportFilterCount = 0;
    int exportFilterIndex = -1;

    void clear() { *this = FilterStrings(); }
    // The NUL-separated items of importFilter, up to the end of the text.
    std::vector<std::wstring> importItems() const;
};
