/*
 * Turns a U3D byte buffer into a Scene by walking its blocks in file order. file() checks and
 * reads the header, then cuts the rest into frames, and block() picks the decoding for each frame
 * by its type. A modifier chain holds blocks of its own, so modifierChain() cuts up its data the
 * same way and calls block() again with a Chain that ties shading to the node or resource read
 * before it. Order matters: the header settles how later blocks are read, and a continuation needs
 * its declaration to come first. Malformed input ends the read with a U3dError.
 */
#include "cadkit/u3d/Scene.h"

#include "cadkit/u3d/BitReader.h"
#include "cadkit/u3d/Clod.h"

namespace bvxcad::u3d {

namespace {

enum Block : std::uint32_t {
    kFileHeader = 0x00443355,
    kModifierChain = 0xFFFFFF14,
    kGroupNode = 0xFFFFFF21,
    kModelNode = 0xFFFFFF22,
    kLightNode = 0xFFFFFF23,
    kViewNode = 0xFFFFFF24,
    kMeshDeclaration = 0xFFFFFF31,
    kPointSet = 0xFFFFFF36,
    kLineSet = 0xFFFFFF37,
    kBaseMesh = 0xFFFFFF3B,
    kResolutionUpdates = 0xFFFFFF3C,
    kPointSetContinuation = 0xFFFFFF3E,
    kLineSetContinuation = 0xFFFFFF3F,
    kShadingModifier = 0xFFFFFF45,
    kLitTextureShader = 0xFFFFFF53,
    kMaterial = 0xFFFFFF54,
    kTexture = 0xFFFFFF55,
    kTextureContinuation = 0xFFFFFF5C,
};

constexpr std::uint32_t kProfileNoCompression = 0x4;
constexpr std::uint32_t kProfileUnits = 0x8;

struct Frame {
    std::uint32_t type = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    std::uint64_t offset = 0; // of the block, from the start of what holds it
};

// Builds the value byte by byte, so neither host byte order nor alignment matters: 55 33 44 00
// gives 0x00443355, the file header type. The caller must have checked that four bytes are there.
std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The block at `at` of [data, data + size): its header, data and meta data, each padded to four
// bytes. Moves `at` past it.
Frame frame(const std::uint8_t* data, std::uint64_t size, std::uint64_t& at)
{
    // `at` must not exceed `size`, because the unsigned subtraction would wrap.
    if (size - at < 12)
        throw U3dError("a block at byte " + std::to_string(at) + " is cut off");
    Frame f;
    f.offset = at;
    f.type = le32(data + at);
    f.size = le32(data + at + 4);
    const std::uint64_t meta = le32(data + at + 8);
    // Summed in 64 bits, since sizes near the 32-bit limit would wrap. Data of 5 bytes and no meta
    // data give 12 + 8 + 0 = 20.
    const std::uint64_t whole = 12 + (static_cast<std::uint64_t>(f.size) + 3) / 4 * 4 + (meta + 3) / 4 * 4;
    if (whole > size - at)
        throw U3dError("a block at byte " + std::to_string(at) + " claims " + std::to_string(whole) +
                       " bytes, more than the " + std::to_string(size - at) + " left");
    // Points into the caller's buffer; nothing is copied, so the buffer must outlive the frame.
    f.data = data + at + 12;
    at += whole;
    return f;
}

Mat4f matrix(BitReader& in)
{
    Mat4f m{};
    for (float& v : m)
        v = in.f32();
    return m;
}

class Reader {
public:
    Reader(Scene& scene, const Limits& limits) : m_scene(scene), m_limits(limits) {}

    void file(const std::uint8_t* data, std::size_t size)
    {
        std::uint64_t at = 0;
        if (size < 4 || le32(data) != kFileHeader)
            throw U3dError("the file does not start with a U3D file header");
        const Frame first = frame(data, size, at);
        // The header is read as uncompressed whatever the file uses, since the profile that says
        // so is inside it.
        BitReader h(first.data, first.size, true);
        h.u16(); // major version
        h.u16(); // minor version
        m_scene.profile = h.u32();
        h.u32(); // declaration size
        h.u64(); // file size
        h.u32(); // character encoding (UTF-8)
        if (m_scene.profile & kProfileUnits) {
            m_scene.hasUnits = true;
            m_scene.metresPerUnit = h.f64();
            // Written as a negated comparison so that NaN is refused too; the upper bound also
            // stops infinity.
            if (!(m_scene.metresPerUnit > 0) || m_scene.metresPerUnit > 1e12)
                throw U3dError("the file header gives a unit that is not a positive length");
        }
        m_noCompression = (m_scene.profile & kProfileNoCompression) != 0;
        // Ends for any input, because frame() either throws or moves `at` on by at least 12 bytes.
        while (at < size) {
            block(frame(data, size, at), nullptr);
            if (m_limits.cancelled && m_limits.cancelled())
                throw ReadCancelled{};
            if (m_limits.reached)
                m_limits.reached(static_cast<double>(at) / static_cast<double>(size));
        }
    }

private:
    // What the blocks of one chain have declared so far, for a later shading modifier among them.
    // The pointers go to elements of the scene's maps, which stay in place when more are inserted.
    struct Chain {
        std::string name;
        std::uint32_t type = 0; // 0 node, 1 model resource, 2 texture
        bool hasNode = false;
        Mesh* mesh = nullptr;
        PointLineSet* set = nullptr;
    };

    // `chain` is null for a block at the top level of the file. A type without a case needs no
    // skipping here, since frame() has already moved past it.
    void block(const Frame& f, Chain* chain)
    {
        BitReader in(f.data, f.size, m_noCompression);
        switch (f.type) {
        case kModifierChain: modifierChain(f, in); break;
        case kGroupNode: node(in, Node::Group, chain); break;
        case kModelNode: node(in, Node::Model, chain); break;
        case kLightNode: node(in, Node::Light, chain); break;
        case kViewNode: node(in, Node::View, chain); break;
        case kMeshDeclaration: {
            const std::string name = in.string();
            // Meshes and sets share one space of names, so a name used by either is refused.
            if (m_scene.meshes.count(name) || m_scene.sets.count(name))
                throw U3dError("the mesh \"" + name + "\" is declared twice");
            Mesh& mesh = m_scene.meshes[name];
            mesh.name = name;
            readMeshDeclaration(in, mesh);
            if (chain)
                chain->mesh = &mesh;
            break;
        }
        case kBaseMesh: readBaseMesh(in, declared(in.string()), m_limits); break;
        case kResolutionUpdates: readResolutionUpdates(in, declared(in.string()), m_limits); break;
        case kShadingModifier: shading(in, chain); break;
        case kLitTextureShader: {
            const std::string name = in.string();
            in.u32(); // attributes
            in.f32(); // alpha test reference
            in.u32(); // alpha test function
            in.u32(); // colour blend function
            in.u32(); // render passes
            if (in.u32() != 0)  // texture channels
                leftOut("textures");
            in.u32(); // alpha texture channels
            m_scene.shaderMaterial[name] = in.string();
            break;
        }
        case kMaterial: {
            const std::string name = in.string();
            Material m;
            m.attributes = in.u32();
            // The braces evaluate their reads left to right, which keeps the three components in
            // file order.
            for (Vec3f* c : {&m.ambient, &m.diffuse, &m.specular, &m.emissive})
                *c = {in.f32(), in.f32(), in.f32()};
            m.reflectivity = in.f32();
            m.opacity = in.f32();
            // A repeated material name replaces the earlier entry, unlike a repeated mesh or set,
            // which throws.
            m_scene.materials[name] = m;
            break;
        }
        case kPointSet:
        case kLineSet: {
            const std::string name = in.string();
            if (m_scene.sets.count(name) || m_scene.meshes.count(name))
                throw U3dError("the resource \"" + name + "\" is declared twice");
            PointLineSet& set = m_scene.sets[name];
            set.name = name;
            set.lines = f.type == kLineSet;
            readSetDeclaration(in, set);
            if (chain)
                chain->set = &set;
            break;
        }
        case kPointSetContinuation:
        case kLineSetContinuation: {
            const std::string name = in.string();
            auto it = m_scene.sets.find(name);
            // The kind has to match as well: a point set continuation that names a line set is
            // refused.
            if (it == m_scene.sets.end() || it->second.lines != (f.type == kLineSetContinuation))
                throw U3dError("a point or line set continuation names \"" + name +
                               "\", which is not declared before it as such");
            readSetUpdates(in, it->second, m_limits);
            break;
        }
        case kTexture:
        case kTextureContinuation: leftOut("textures"); break;
        default: break; // lights, views, motions, priority updates, extensions: nothing to show
        }
    }

    void leftOut(const std::string& what)
    {
        for (const std::string& s : m_scene.leftOut)
            if (s == what)
                return;
        m_scene.leftOut.push_back(what);
    }

    Mesh& declared(const std::string& name)
    {
        auto it = m_scene.meshes.find(name);
        if (it == m_scene.meshes.end())
            throw U3dError("a mesh continuation names the mesh \"" + name + "\", which is not declared before it");
        return it->second;
    }

    // A nested chain gets a Chain of its own, so what it declares is not recorded in the outer
    // one. Four levels are accepted and the fifth throws.
    void modifierChain(const Frame& f, BitReader& in)
    {
        if (++m_depth > 4)
            throw U3dError("modifier chains are nested too deeply");
        Chain chain;
        chain.name = in.string();
        chain.type = in.u32();
        const std::uint32_t attributes = in.u32();
        if (attributes & 1)
            for (int i = 0; i < 4; ++i)
                in.f32(); // bounding sphere
        if (attributes & 2)
            for (int i = 0; i < 6; ++i)
                in.f32(); // bounding box
        in.alignTo4();
        const std::uint32_t count = in.u32();
        std::uint64_t at = in.bytePosition();
        // Each modifier needs at least a 12-byte header, so this bounds the count before the loop.
        // With 24 bytes left it lets 3 through, and frame() then throws on the third.
        if (count > (f.size - at) / 12 + 1)
            throw U3dError("the modifier chain \"" + chain.name + "\" claims more modifiers than it holds");
        // Frames are cut from this chain's data alone, so a nested block cannot reach past its
        // chain.
        for (std::uint32_t i = 0; i < count; ++i)
            block(frame(f.data, f.size, at), &chain);
        --m_depth;
    }

    void node(BitReader& in, Node::Kind kind, Chain* chain)
    {
        Node n;
        n.kind = kind;
        n.name = in.string();
        const std::uint32_t parents = in.u32();
        // The least a parent can take: 64 bytes for sixteen floats and 2 for its name. Multiplied
        // in 64 bits so a huge count cannot wrap.
        in.need(static_cast<std::uint64_t>(parents) * 66);
        for (std::uint32_t i = 0; i < parents; ++i) {
            Parent p;
            p.name = in.string();
            p.matrix = matrix(in);
            n.parents.push_back(std::move(p));
        }
        // A group carries no resource name, and lights and views keep the default visibility.
        if (kind != Node::Group) {
            n.resource = in.string();
            if (kind == Node::Model)
                n.visibility = in.u32();
        }
        m_scene.nodes.push_back(std::move(n));
        // Only the first node of a node chain is remembered as the target for its shading.
        if (chain && chain->type == 0 && !chain->hasNode) {
            chain->hasNode = true;
            // Kept as an index because a later push_back may move the nodes.
            m_chainNode = m_scene.nodes.size() - 1;
        }
    }

    // Reads all lists before storing them, so a second modifier for the same target replaces the
    // first one's lists whole. They are dropped when there is no chain, or when the chain has not
    // yet declared its node or resource.
    void shading(BitReader& in, Chain* chain)
    {
        in.string(); // name
        in.u32();    // chain index
        in.u32();    // attributes
        const std::uint32_t lists = in.u32();
        in.need(static_cast<std::uint64_t>(lists) * 4);
        std::vector<std::vector<std::string>> shaders;
        for (std::uint32_t i = 0; i < lists; ++i) {
            const std::uint32_t n = in.u32();
            in.need(static_cast<std::uint64_t>(n) * 2);
            std::vector<std::string> list;
            for (std::uint32_t k = 0; k < n; ++k)
                list.push_back(in.string());
            shaders.push_back(std::move(list));
        }
        // A node chain's shading applies to its node, a resource chain's to every node of it.
        if (chain && chain->type == 0 && chain->hasNode)
            m_scene.nodes[m_chainNode].shaders = std::move(shaders);
        else if (chain && chain->type == 1 && chain->mesh)
            chain->mesh->shaders = std::move(shaders);
        else if (chain && chain->type == 1 && chain->set)
            chain->set->shaders = std::move(shaders);
    }

    Scene& m_scene;
    const Limits& m_limits;
    bool m_noCompression = false;
    int m_depth = 0;
    std::size_t m_chainNode = 0;
};

} // namespace

// The scene is local until it is returned, so a throw, cancelling included, leaves the caller no
// half-read result.
Scene readScene(const std::uint8_t* data, std::size_t size, const Limits& limits)
{
    Scene scene;
    Reader(scene, limits).file(data, size);
    return scene;
}

} // namespace bvxcad::u3d
