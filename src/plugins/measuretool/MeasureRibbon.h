// The measuring tool's ribbon: a "Measure" panel in the active category and, except in the 2D
// viewer, a second one with the settings and the report two categories further on. The
// snapping filters are check items of the Filters drop-down.
#pragma once

#include <functional>

class wxRibbonBar;

namespace bvxmeasure {

class MeasureRibbon
{
public:
    // Maps a local command id to the program-wide one.
    using CommandIds = std::function<unsigned int(unsigned int)>;

    // Nothing when window is not a ribbon bar.
    static void build(void* window, const CommandIds& commandId, bool twoD);
};

} // namespace bvxmeasure
