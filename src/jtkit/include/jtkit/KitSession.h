#pragma once
// The start of a back end's use of the library: the first user in the process initialises it
// (and checks that it can make an exporter); only that user finishes it again.
#include "jtkit/jtkit_export.h"
#include "platform/ModuleEntry.h"

namespace bvxjt {

// False when the library could not be initialised (it is then finished again). initialised
// tells whether this call did it.
JTKIT_API bool openKitSession(bool& initialised);
// Finishes the library when initialised is true.
JTKIT_API void closeKitSession(bool initialised);

// The "create" and "destroy" entry points of a back end whose object (Bridge, derived from
// Base) takes the init flag in its constructor and keeps it as ownsKitInit.
template <class Bridge, class Base>
long createBackEnd(Base*& object)
{
    bool initialised = false;
    if (!openKitSession(initialised)) {
        object = nullptr;
        return bvxsys::kEFail;
    }
    const long answer =
        bvxsys::createModuleObject(object, [initialised]() -> Base* { return new Bridge(initialised); });
    if (!object)
        closeKitSession(initialised);
    return answer;
}

template <class Bridge, class Base>
long destroyBackEnd(Base*& object)
{
    auto* bridge = dynamic_cast<Bridge*>(object);
    if (!bridge)
        return 0;
    const bool owns = bridge->ownsKitInit;
    delete bridge;
    object = nullptr;
    closeKitSession(owns);
    return 0;
}

} // namespace bvxjt
