// The back end's C entry points "create" and "destroy".
#include "PXBridge.h"

#include "platform/ModuleEntry.h"

BVX_MODULE_ENTRY(create, destroy, bvximp::IDelayImporter, bvximp::IDelayImporter*,
                 new bvxplmxml::PXDelayImporter())
