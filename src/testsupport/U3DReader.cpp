#include "testsupport/U3DReader.h"

#include <cstring>
#include <stdexcept>

namespace bvxtest::u3d {

namespace {

class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t left() const { return m_size - m_at; }
    std::size_t at() const { return m_at; }
    const std::uint8_t* here() const { return m_data + m_at; }
    void need(std::size_t n) const
    {
        if (n > left())
            throw std::runtime_error("read past the end of a block at byte " + std::to_string(m_at));
    }
    void skip(std::size_t n)
    {
        need(n);
        m_at += n;
    }
    std::uint32_t u32()
    {
        need(4);
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | m_data[m_at + static_cast<std::size_t>(i)];
        m_at += 4;
        return v;
    }
    std::uint16_t u16()
    {
        need(2);
        const std::uint16_t v = static_cast<std::uint16_t>(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return v;
    }
    std::uint64_t u64()
    {
        const std::uint64_t lo = u32();
        return lo | (static_cast<std::uint64_t>(u32()) << 32);
    }
    float f32()
    {
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    std::string string()
    {
        const std::uint16_t n = u16();
        need(n);
        std::string s(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return s;
    }
    template <std::size_t N>
    std::array<float, N> floats()
    {
        std::array<float, N> v{};
        for (float& f : v)
            f = f32();
        return v;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// One block frame at the cursor: header, data, padding (zero), meta data, padding.
Block frame(Cursor& c, std::size_t base, Cursor& data)
{
    Block b;
    b.offset = base + c.at();
    if (c.at() % 4 != 0)
        throw std::runtime_error("a block does not start on four bytes");
    b.type = c.u32();
    b.dataSize = c.u32();
    b.metaSize = c.u32();
    const std::size_t padded = (static_cast<std::size_t>(b.dataSize) + 3) / 4 * 4;
    const std::size_t metaPadded = (static_cast<std::size_t>(b.metaSize) + 3) / 4 * 4;
    c.need(padded + metaPadded);
    data = Cursor(c.here(), b.dataSize);
    for (std::size_t i = b.dataSize; i < padded; ++i)
        if (c.here()[i] != 0)
            throw std::runtime_error("padding that is not zero after block data");
    c.skip(padded + metaPadded);
    b.size = 12 + padded + metaPadded;
    return b;
}

void readBlock(Stream& s, const Block& b, Cursor& d, const std::string& chainName);

void readChain(Stream& s, Cursor& d, std::size_t base)
{
    const std::string name = d.string();
    d.u32(); // chain type
    const std::uint32_t attributes = d.u32();
    if (attributes & 1)
        d.skip(16);
    if (attributes & 2)
        d.skip(24);
    while ((base + d.at()) % 4 != 0) {
        if (*d.here() != 0)
            throw std::runtime_error("chain padding that is not zero");
        d.skip(1);
    }
    const std::uint32_t count = d.u32();
    for (std::uint32_t i = 0; i < count; ++i) {
        Cursor data(nullptr, 0);
        const Block b = frame(d, base, data);
        s.modifierTypes.push_back(b.type);
        readBlock(s, b, data, name);
    }
    if (d.left() != 0)
        throw std::runtime_error("bytes left in a modifier chain");
}

Mesh& meshNamed(Stream& s, const std::string& name)
{
    for (Mesh& m : s.meshes)
        if (m.name == name)
            return m;
    s.meshes.push_back(Mesh());
    s.meshes.back().name = name;
    return s.meshes.back();
}

void readBlock(Stream& s, const Block& b, Cursor& d, const std::string& chainName)
{
    switch (b.type) {
    case 0xFFFFFF14:
        readChain(s, d, b.offset + 12);
        return;
    case 0xFFFFFF21:
    case 0xFFFFFF22: {
        ModelNode n;
        n.group = b.type == 0xFFFFFF21;
        n.chain = chainName;
        n.name = d.string();
        const std::uint32_t parents = d.u32();
        for (std::uint32_t i = 0; i < parents; ++i) {
            n.parents.push_back(d.string());
            n.matrices.push_back(d.floats<16>());
        }
        if (!n.group) {
            n.resource = d.string();
            n.visibility = d.u32();
        }
        s.nodes.push_back(n);
        break;
    }
    case 0xFFFFFF45: {
        ShadingModifier m;
        m.name = d.string();
        m.chainIndex = d.u32();
        m.attributes = d.u32();
        const std::uint32_t lists = d.u32();
        for (std::uint32_t i = 0; i < lists; ++i) {
            std::vector<std::string> list(d.u32());
            for (std::string& name : list)
                name = d.string();
            m.shaders.push_back(list);
        }
        s.shadings.push_back(m);
        break;
    }
    case 0xFFFFFF31: {
        Mesh& m = meshNamed(s, d.string());
        if (d.u32() != 0)
            throw std::runtime_error("a mesh declaration's chain index is not 0");
        m.declared = true;
        m.attributes = d.u32();
        m.faces = d.u32();
        m.positions = d.u32();
        m.normals = d.u32();
        d.u32(); // diffuse colours
        d.u32(); // specular colours
        d.u32(); // texture coordinates
        m.shadings = d.u32();
        for (std::uint32_t i = 0; i < m.shadings; ++i) {
            d.u32();
            const std::uint32_t layers = d.u32();
            d.skip(4 * static_cast<std::size_t>(layers));
            d.u32();
        }
        m.minResolution = d.u32();
        m.maxResolution = d.u32();
        d.skip(3 * 4 + 5 * 4 + 3 * 4); // quality, inverse quantisation, normal parameters
        if (d.u32() != 0)
            throw std::runtime_error("a mesh with bones");
        break;
    }
    case 0xFFFFFF3B: {
        Mesh& m = meshNamed(s, d.string());
        d.u32(); // chain index
        const std::uint32_t faces = d.u32(), positions = d.u32(), normals = d.u32();
        if (d.u32() != 0 || d.u32() != 0 || d.u32() != 0)
            throw std::runtime_error("a base mesh with colours or texture coordinates");
        if (!m.declared || faces > m.faces || positions > m.positions || normals > m.normals)
            throw std::runtime_error("a base mesh larger than its declaration");
        d.need(static_cast<std::size_t>(positions + normals) * 12 + static_cast<std::size_t>(faces) * 28);
        m.base = true;
        for (std::uint32_t i = 0; i < 3 * positions; ++i)
            m.positionData.push_back(d.f32());
        for (std::uint32_t i = 0; i < 3 * normals; ++i)
            m.normalData.push_back(d.f32());
        const bool withNormals = (m.attributes & 1) == 0;
        for (std::uint32_t f = 0; f < faces; ++f) {
            m.faceShadings.push_back(d.u32());
            std::array<std::uint32_t, 3> p{}, n{};
            for (int c = 0; c < 3; ++c) {
                p[static_cast<std::size_t>(c)] = d.u32();
                if (withNormals)
                    n[static_cast<std::size_t>(c)] = d.u32();
                if (p[static_cast<std::size_t>(c)] >= positions || (withNormals && n[static_cast<std::size_t>(c)] >= normals))
                    throw std::runtime_error("a face index outside its mesh");
            }
            m.facePositions.push_back(p);
            m.faceNormals.push_back(n);
        }
        break;
    }
    case 0xFFFFFF53: {
        Shader sh;
        sh.name = d.string();
        sh.attributes = d.u32();
        d.f32();
        d.u32();
        d.u32();
        d.u32();
        if (d.u32() != 0)
            throw std::runtime_error("a shader with texture channels");
        d.u32();
        sh.material = d.string();
        s.shaders.push_back(sh);
        break;
    }
    case 0xFFFFFF54: {
        Material m;
        m.name = d.string();
        m.attributes = d.u32();
        m.ambient = d.floats<3>();
        m.diffuse = d.floats<3>();
        m.specular = d.floats<3>();
        m.emissive = d.floats<3>();
        m.reflectivity = d.f32();
        m.opacity = d.f32();
        s.materials.push_back(m);
        break;
    }
    default:
        s.unknown.push_back(b.type);
        return;
    }
    if (d.left() != 0)
        throw std::runtime_error("bytes left in block " + std::to_string(b.type));
}

} // namespace

namespace {

template <typename T> const T* named(const std::vector<T>& items, const std::string& name)
{
    for (const T& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

} // namespace

const Mesh* Stream::mesh(const std::string& name) const { return named(meshes, name); }

const Shader* Stream::shader(const std::string& name) const { return named(shaders, name); }

const Material* Stream::material(const std::string& name) const { return named(materials, name); }

const ModelNode* Stream::node(const std::string& name) const { return named(nodes, name); }

const ShadingModifier* Stream::shading(const std::string& name) const { return named(shadings, name); }

std::size_t Stream::placedTriangles() const
{
    std::size_t n = 0;
    for (const ModelNode& node : nodes)
        if (const Mesh* m = mesh(node.resource))
            n += m->facePositions.size() * node.parents.size();
    return n;
}

Stream read(const std::vector<std::uint8_t>& bytes)
{
    Stream s;
    try {
        Cursor c(bytes.data(), bytes.size());
        Cursor header(nullptr, 0);
        const Block first = frame(c, 0, header);
        if (first.type != 0x00443355)
            throw std::runtime_error("the stream does not start with a file header");
        s.blocks.push_back(first);
        s.major = static_cast<std::int16_t>(header.u16());
        s.minor = static_cast<std::int16_t>(header.u16());
        s.profile = header.u32();
        s.declarationSize = header.u32();
        s.fileSize = header.u64();
        s.encoding = header.u32();
        if (s.profile & 8)
            header.skip(8);
        std::size_t declared = first.size;
        while (c.left() > 0) {
            Cursor data(nullptr, 0);
            const Block b = frame(c, 0, data);
            s.blocks.push_back(b);
            if (b.type != 0xFFFFFF3B && b.type != 0xFFFFFF3C)
                declared += b.size;
            readBlock(s, b, data, std::string());
        }
        if (s.fileSize != bytes.size())
            throw std::runtime_error("the header's file size is not the stream's");
        if (s.declarationSize != declared)
            throw std::runtime_error("the header's declaration size is not the declarations'");
    } catch (const std::exception& e) {
        s.error = e.what();
    }
    return s;
}

} // namespace bvxtest::u3d
