// The back end's C entry points "create" and "destroy". The first back end that finds the JT
// library uninitialised initialises it, and finishes it again when it is destroyed.
#include "JTReadBridge.h"

#include "jtkit/KitSession.h"

extern "C" __attribute__((visibility("default"))) long create(bvximp::IDelayImporter*& object)
{
    return bvxjt::createBackEnd<bvxjtread::JTReadBridge>(object);
}

extern "C" __attribute__((visibility("default"))) long destroy(bvximp::IDelayImporter*& object)
{
    return bvxjt::destroyBackEnd<bvxjtread::JTReadBridge>(object);
}
