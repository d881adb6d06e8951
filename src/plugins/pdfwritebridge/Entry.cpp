// The back end's C entry points "create" and "destroy".
#include "PDFWriteBridge.h"

#include <new>

extern "C" __attribute__((visibility("default"))) long create(bvxexp::IDelayExporter*& object)
{
    object = new (std::nothrow) bvxpdf3d::PDFWriteBridge();
    return 0;
}

extern "C" __attribute__((visibility("default"))) long destroy(bvxexp::IDelayExporter*& object)
{
    if (dynamic_cast<bvxpdf3d::PDFWriteBridge*>(object)) {
        delete object;
        object = nullptr;
    }
    return 0;
}
