// The back end's C entry points "create" and "destroy". The first back end that finds the JT
// library uninitialised initialises it, and finishes it again when it is destroyed.
#include "JTReadBridge.h"

#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"

#include <cstdint>
#include <new>

namespace {
constexpr long kFail = static_cast<long>(static_cast<std::int32_t>(0x80004005u));
}

extern "C" __attribute__((visibility("default"))) long create(bvximp::IDelayImporter*& object)
{
    bool initialised = false;
    if (bvxjt::JtkEntityFactory::initCount() == 0) {
        bvxjt::JtkEntityFactory::init(1, 0, nullptr);
        bvxjt::JtkInfo::removeFilter(1);
        bvxjt::JtkCADExporter* probe = bvxjt::JtkEntityFactory::createCADExporter();
        if (!probe) {
            bvxjt::JtkEntityFactory::fini();
            object = nullptr;
            return kFail;
        }
        probe->ref();
        probe->unref();
        initialised = true;
    }
    object = new (std::nothrow) bvxjtread::JTReadBridge(initialised);
    if (!object && initialised)
        bvxjt::JtkEntityFactory::fini();
    return object ? 0 : kFail;
}

extern "C" __attribute__((visibility("default"))) long destroy(bvximp::IDelayImporter*& object)
{
    auto* bridge = dynamic_cast<bvxjtread::JTReadBridge*>(object);
    if (!bridge)
        return 0;
    const bool owns = bridge->ownsKitInit;
    delete bridge;
    object = nullptr;
    if (owns)
        bvxjt::JtkEntityFactory::fini();
    return 0;
}
