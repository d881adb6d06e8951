// wxPropertyGrid keeps its global state in a toolkit module that starts with the toolkit only
// when the program itself links the grid's library. A plug-in that brings the library in with
// its own loading calls this before it makes its first grid (safe to call again).
#pragma once

namespace bvxguitools {

void startPropertyGrid();

} // namespace bvxguitools
