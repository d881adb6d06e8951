// Whether a document holds an assembly. The CAD import records its assembly flag in the
// information table's second open value; documents made elsewhere (tests, other readers)
// mark an assembly with 1 in the first. Either one counts.
#pragma once

#include "data/SCInfo.h"

namespace bvxasm {

inline bool isAssembly(const bvxsg::SCInfo& info) { return info.infoValue1 == 1 || info.infoValue2 == 1; }

} // namespace bvxasm
