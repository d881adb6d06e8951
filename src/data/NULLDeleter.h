// A deleter that does nothing: hands an object owned elsewhere (on the stack, by the program)
// to an interface that takes a std::shared_ptr, so that the receiver never deletes it.
#pragma once

namespace bvxsg {

template <typename T>
struct NULLDeleter
{
    void operator()(T*) const {}
};

} // namespace bvxsg
