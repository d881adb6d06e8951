// Where the PMI table keeps the lists the markup and view code works with (not exported).
// The table names them by position only; this header is the one place that says which is which.
#pragma once

#include "data/SCPmi.h"

namespace bvxglutils {
namespace pmicolumns {

// PMI keys that are markups.
inline bvxsg::Container<int, int>& markupKeys(bvxsg::SCPmi& p) { return p.pmiInts1; }
// Keys of the views made by the user from the current display.
inline bvxsg::Container<int, int>& createdViews(bvxsg::SCPmi& p) { return p.pmiInts2; }
// View -> the sections it applies.
inline bvxsg::Hierarchy& viewSections(bvxsg::SCPmi& p) { return p.viewLists2; }
// View -> the further per-view value (-1 for a view made here).
inline bvxsg::Container<int, int>& viewValue(bvxsg::SCPmi& p) { return p.viewSetKey; }
// PMI key -> index of its markup entity.
inline std::map<int, std::int32_t>& markupIndex(bvxsg::SCPmi& p) { return p.map1; }

} // namespace pmicolumns
} // namespace bvxglutils
