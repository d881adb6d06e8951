// The C entry points a loadable module exports (plug-ins, canvases, back ends) and what they
// answer: 0 on success, kEFail otherwise. No exception leaves an entry point: the host calls it
// through a C function pointer, where an exception would end the program.
//
//   BVX_MODULE_ENTRY(create, destroy, Interface, Slot, new MyObject(args))
//
// defines `long create(Slot& object)`, which stores the object the expression makes (as
// Interface*), or null and answers kEFail when it made none or threw, and
// `long destroy(Slot& object)`, which deletes it (nothing for null) and stores null. Slot is the
// reference the host hands in: Interface* or, where the host passes untyped storage, void*.
#pragma once

#include <cstdint>

namespace bvxsys {

// The failure answer of every entry point (the hosts' E_FAIL).
constexpr std::int32_t kEFail = static_cast<std::int32_t>(0x80004005u);

// Stores what make() returns in object: 0, or kEFail with null stored when it made nothing.
template <class Interface, class Make> long createModuleObject(Interface*& object, Make make) noexcept
{
    object = nullptr;
    try {
        object = make();
    } catch (...) {
        object = nullptr;
    }
    return object ? 0 : kEFail;
}

template <class Interface> long destroyModuleObject(Interface*& object) noexcept
{
    delete object;
    object = nullptr;
    return 0;
}

} // namespace bvxsys

#define BVX_MODULE_ENTRY(CREATE, DESTROY, Interface, Slot, ...)                                              \
    extern "C" __attribute__((visibility("default"))) long CREATE(Slot& object) noexcept                     \
    {                                                                                                        \
        Interface* made = nullptr;                                                                           \
        const long answer =                                                                                  \
            bvxsys::createModuleObject(made, [] { return static_cast<Interface*>(__VA_ARGS__); });           \
        object = made;                                                                                       \
        return answer;                                                                                       \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) long DESTROY(Slot& object) noexcept                    \
    {                                                                                                        \
        Interface* made = static_cast<Interface*>(object);                                                   \
        object = nullptr;                                                                                    \
        return bvxsys::destroyModuleObject(made);                                                            \
    }
