#include "jtkit/KitSession.h"

#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"

namespace bvxjt {

bool openKitSession(bool& initialised)
{
    initialised = false;
    if (JtkEntityFactory::initCount() != 0)
        return true;
    JtkEntityFactory::init(1, 0, nullptr);
    JtkInfo::removeFilter(1);
    JtkCADExporter* probe = JtkEntityFactory::createCADExporter();
    if (!probe) {
        JtkEntityFactory::fini();
        return false;
    }
    if (probe->isOfSubType(JtkREF_COUNTED)) {
        probe->ref();
        probe->unref();
    }
    initialised = true;
    return true;
}

void closeKitSession(bool initialised)
{
    if (initialised)
        JtkEntityFactory::fini();
}

} // namespace bvxjt
