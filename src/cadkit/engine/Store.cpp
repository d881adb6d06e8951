#include "cadkit/engine/Store.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <system_error>

namespace bvxcad::engine {

ModelStore::~ModelStore()
{
    // Give the freed meshes back to the system: large models leave big holes in the heap.
    items.clear();
    itemShapes.clear();
    faces.clear();
    edges.clear();
    doc.Nullify();
    ::malloc_trim(0);
}

namespace {
// The model owns its store through the engine pointer; this marker tells our models apart.
constexpr std::uint64_t kMagic = 0x627678636164'6b74ull;
struct Owned {
    std::uint64_t magic = kMagic;
    std::shared_ptr<ModelStore> store;
};
} // namespace

std::shared_ptr<ModelFile> newModel(const std::shared_ptr<ModelStore>& store,
                                    const std::filesystem::path& source)
{
    auto m = std::make_shared<ModelFile>();
    m->source = source;
    store->filePath = source.u8string();
    m->engine = std::make_shared<Owned>(Owned{kMagic, store});
    return m;
}

ModelStore* storeOf(const ModelFile& model)
{
    // Only models made by newModel() carry an Owned; the kit never sees other engines' models
    // except through the public records, so a failed check falls back to record-only answers.
    if (!model.engine)
        return nullptr;
    const Owned* owned = static_cast<const Owned*>(model.engine.get());
    return owned->magic == kMagic ? owned->store.get() : nullptr;
}

std::uint16_t StyleTable::colour(const Vec3& rgb)
{
    auto& c = m_g.colours;
    auto it = std::find_if(c.begin(), c.end(), [&](const Vec3& v) {
        return std::abs(v[0] - rgb[0]) < 1e-6 && std::abs(v[1] - rgb[1]) < 1e-6 &&
            std::abs(v[2] - rgb[2]) < 1e-6;
    });
    if (it != c.end())
        return static_cast<std::uint16_t>(it - c.begin());
    c.push_back(rgb);
    return static_cast<std::uint16_t>(c.size() - 1);
}

std::uint16_t StyleTable::colourStyle(const Vec3& rgb, double alpha)
{
    const std::int32_t ci = colour(rgb);
    const std::uint8_t opacity = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    auto& s = m_g.styles;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!s[i].isMaterial && s[i].colour == ci && s[i].opacity == opacity)
            return static_cast<std::uint16_t>(i);
    Style st;
    st.colour = ci;
    st.hasOpacity = opacity != 255;
    st.opacity = opacity;
    s.push_back(st);
    return static_cast<std::uint16_t>(s.size() - 1);
}

std::uint16_t StyleTable::layer(const std::string& name)
{
    auto& l = m_g.layers;
    auto it = std::find(l.begin(), l.end(), name);
    if (it != l.end())
        return static_cast<std::uint16_t>(it - l.begin());
    l.push_back(name);
    return static_cast<std::uint16_t>(l.size() - 1);
}

} // namespace bvxcad::engine
