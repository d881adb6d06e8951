// The back end's C entry points: "create" and "destroy" of the importer object,
// "createDocComparer" and "destroyDocComparer" of the comparer.
#include "DelayImporter.h"
#include "DocComparer.h"
#include "KitModule.h"

#include "platform/Module.h"
#include "platform/ModuleEntry.h"
#include "platform/TextCodec.h"

namespace {

std::string ownFolder()
{
    return bvxsys::Module::containing(reinterpret_cast<const void*>(&ownFolder)).folder();
}

// A new Object over the kit beside this module, with the program's "Lang" folder (two levels
// above plugins/etc); kEFail and null when the kit does not load or the object cannot be made.
template <class Object, class Interface>
long make(Interface*& object)
{
    return bvxsys::createModuleObject(object, []() -> Interface* {
        std::string error;
        const std::string folder = ownFolder();
        std::shared_ptr<bvxcad::Kit> kit = bvxcadbridge::KitModule::acquire(folder, error);
        if (!kit)
            return nullptr;
        return new Object(std::move(kit), bvxsys::fromUtf8(folder + "/../../Lang"));
    });
}

template <class Interface> long release(Interface*& object) { return bvxsys::destroyModuleObject(object); }

} // namespace

extern "C" __attribute__((visibility("default"))) long create(bvximp::IDelayImporter*& object)
{
    return make<bvxcadbridge::DelayImporter>(object);
}

extern "C" __attribute__((visibility("default"))) long destroy(bvximp::IDelayImporter*& object)
{
    return release(object);
}

extern "C" __attribute__((visibility("default"))) long createDocComparer(bvximp::IDocComparer*& object)
{
    return make<bvxcadbridge::DocComparer>(object);
}

extern "C" __attribute__((visibility("default"))) long destroyDocComparer(bvximp::IDocComparer*& object)
{
    return release(object);
}
