// The back end's C entry points "create" and "destroy". The first back end that finds the JT
// library uninitialised initialises it, and finishes it again when it is destroyed.
#include "JTWriteBridge.h"

#include "jtkit/KitSession.h"

extern "C" __attribute__((visibility("default"))) long create(bvxexp::IDelayExporter*& object)
{
    return bvxjt::createBackEnd<bvxjtwrite::JTWriteBridge>(object);
}

extern "C" __attribute__((visibility("default"))) long destroy(bvxexp::IDelayExporter*& object)
{
    return bvxjt::destroyBackEnd<bvxjtwrite::JTWriteBridge>(object);
}
