// The back end's C entry points "create" and "destroy".
#include "PDFWriteBridge.h"

#include "platform/ModuleEntry.h"

BVX_MODULE_ENTRY(create, destroy, bvxexp::IDelayExporter, bvxexp::IDelayExporter*,
                 new bvxpdf3d::PDFWriteBridge())
