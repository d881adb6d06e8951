// What the Analytics pane shows of a usage table: groups of (name, count) rows in the order the
// grid adds them, widget-free so that it is tested without a window.
#pragma once

#include "data/SCAnalytics.h"

#include <string>
#include <utility>
#include <vector>

namespace bvxusage {

struct PaneGroup {
    enum Kind { General, Imported, Exported, Measure };
    Kind kind;
    std::vector<std::pair<std::wstring, std::wstring>> rows;
};

// Imported, exported and measure events under their groups (named by the text after the first
// "-" for files), every other event under General, "fileexported-anlt" left out; each of the
// three groups ends with its total ("Total" rows are added Measure, Exported, Imported, a group
// made for its total alone when it had no row); General comes last. totalLabel names the rows.
std::vector<PaneGroup> paneRows(const bvxsg::SCAnalytics::EventMap& events, const std::wstring& totalLabel);

} // namespace bvxusage
