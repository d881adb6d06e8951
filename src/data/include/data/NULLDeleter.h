// A deleter that does nothing: hands an object owned elsewhere (on the stack, by the program)
// to an interface that takes a std::shared_ptr, so that the receiver never deletes it.
#pragma once

#include <memory>

namespace bvxsg {

template <typename T>
struct NULLDeleter
{
    void operator()(T*) const {}
};

// The object, lent to an interface that takes a shared_ptr of what it only uses during the
// call: nobody deletes it, and it must outlive every copy the receiver keeps.
template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(&object, NULLDeleter<T>());
}

} // namespace bvxsg
