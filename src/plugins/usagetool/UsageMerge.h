// Usage counts of two instances of the program side by side: each started from the counts
// stored then, and the last to end must not overwrite what the other added meanwhile.
#pragma once

#include "data/SCAnalytics.h"

#include <cstdint>
#include <string>

namespace bvxusage {

// The table to store: the counts stored now plus what this instance added to the counts it
// read at its start (`base`). An entry this instance still holds as it read it keeps the stored
// value (counted or not); one the other instance added is kept; one this instance no longer
// holds, or holds with a smaller count (its counts were emptied after an upload), is stored
// as this instance has it.
bvxsg::SCAnalytics::EventMap mergeUsage(const bvxsg::SCAnalytics::EventMap& stored,
                                        const bvxsg::SCAnalytics::EventMap& base,
                                        const bvxsg::SCAnalytics::EventMap& mine);

// Reads the usage file at `path` into `table` when it is a regular file of at most 1 MB (a
// FIFO or a link to a device is never read); false when nothing was read.
bool readUsageFile(bvxsg::SCAnalytics& table, const std::wstring& path);

} // namespace bvxusage
