// A plain pair: the reference to one entity (kind, key), or a matrix with an integer.
#pragma once

namespace bvxsg {

// No ordering or comparison of its own. The default constructor value-initialises both
// members: an enumeration's 0, a byte 0, an all-zero tuple, and 0 for the int.
template <typename A, typename B>
struct PairT
{
    A first;
    B second;

    PairT() : first(), second() {}
    PairT(const A& a, const B& b) : first(a), second(b) {}
    PairT(const PairT&) = default;
    PairT& operator=(const PairT&) = default;
};

} // namespace bvxsg
