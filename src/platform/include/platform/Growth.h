// Growing a list that many runs of elements are appended to, one after another.
#pragma once

#include <algorithm>
#include <cstddef>

namespace bvxsys {

// Room for `more` elements: at least half as much again as the list holds, so that a list
// filled run by run (the faces of a solid, the items of a part, the shapes of a block) grows
// geometrically. Reserving exactly the size plus a run would copy the whole list for every
// run: quadratic in the runs.
template <class List> void reserveMore(List& list, std::size_t more)
{
    if (list.size() + more > list.capacity())
        list.reserve(std::max(list.size() + more, list.capacity() + list.capacity() / 2));
}

} // namespace bvxsys
