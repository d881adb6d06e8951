// U3D streams from outside (a .u3d file or a 3D PDF's stream): any bytes must read into a model
// or stop with a reason, and what they read into must hold together.
#include "cadkit/engine/RecordStore.h"
#include "cadkit/u3d/U3dReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

void walk(const bvxcad::Occurrence& o, int depth)
{
    if (depth > 100000)
        std::abort();
    if (o.part)
        for (const bvxcad::RepItem* item : o.part->items)
            if (item->tess) {
                const bvxcad::Tess3D& t = *item->tess;
                for (const bvxcad::TessFace& f : t.faces) {
                    const std::uint64_t end = f.firstIndex + 6ull * f.sizes.at(0);
                    if (end > t.indices.size())
                        std::abort();
                    for (std::uint64_t i = f.firstIndex + 1; i < end; i += 2)
                        if (3ull * t.indices[i] + 2 >= t.coords.size())
                            std::abort();
                }
            }
    for (const bvxcad::Occurrence* s : o.sons)
        walk(*s, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bvxcad::engine::RecordStore store;
    bvxcad::ModelFile model;
    const bvxcad::Result r = bvxcad::u3d::readU3d(data, size, store, model);
    if (r.status != bvxcad::Status::Ok && r.status != bvxcad::Status::Partial) {
        if (r.message.empty() || !model.roots.empty())
            std::abort();
        return 0;
    }
    for (const bvxcad::Occurrence* o : model.roots)
        walk(*o, 0);
    return 0;
}
