// The module's only exports: counted start and stop of the CAD kit. Nothing thrown inside
// crosses into the caller: a kit that cannot be made is answered with null.
#include "cadkit/engine/Engine.h"

extern "C" __attribute__((visibility("default"))) bvxcad::Kit* bvxcad_open(std::uint32_t apiVersion) noexcept
{
    try {
        return bvxcad::engine::openKit(apiVersion);
    } catch (...) {
        return nullptr;
    }
}

extern "C" __attribute__((visibility("default"))) void bvxcad_close(bvxcad::Kit* kit) noexcept
{
    try {
        bvxcad::engine::closeKit(kit);
    } catch (...) { }
}
