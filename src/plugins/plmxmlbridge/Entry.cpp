// The back end's C entry points "create" and "destroy".
#include "PXBridge.h"

#include <cstdint>
#include <new>

extern "C" __attribute__((visibility("default"))) long create(bvximp::IDelayImporter*& object)
{
    object = new (std::nothrow) bvxplmxml::PXDelayImporter();
    return object ? 0 : static_cast<long>(static_cast<std::int32_t>(0x80004005u));
}

extern "C" __attribute__((visibility("default"))) long destroy(bvximp::IDelayImporter*& object)
{
    delete object;
    object = nullptr;
    return 0;
}
