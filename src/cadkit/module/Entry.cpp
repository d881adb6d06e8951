// The module's only exports: counted start and stop of the CAD kit.
#include "cadkit/engine/Engine.h"

extern "C" __attribute__((visibility("default"))) bvxcad::Kit* bvxcad_open(std::uint32_t apiVersion)
{
    return bvxcad::engine::openKit(apiVersion);
}

extern "C" __attribute__((visibility("default"))) void bvxcad_close(bvxcad::Kit* kit)
{
    bvxcad::engine::closeKit(kit);
}
