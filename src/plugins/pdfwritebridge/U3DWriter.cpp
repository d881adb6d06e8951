#include "U3DWriter.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace bvxpdf3d {

namespace u3d {
std::wstring meshName(std::size_t index)
{
    return L"Mesh" + std::to_wstring(index);
}
std::wstring shaderName(std::size_t index)
{
    return L"Shader" + std::to_wstring(index);
}
std::wstring materialName(std::size_t index)
{
    return L"Material" + std::to_wstring(index);
}
} // namespace u3d

namespace {

// The UTF-8 bytes of a U3D string, cut at a whole character to fit its U16 count.
std::string u3dString(const std::wstring& text)
{
    std::string bytes = bvxsys::toUtf8(text);
    if (bytes.size() > 0xFFFF) {
        std::size_t n = 0xFFFF;
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
        bytes.resize(n);
    }
    return bytes;
}

// The data of one block, little-endian.
class Data {
public:
    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u64(bits);
    }
    void floats(const float* v, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            f32(v[i]);
    }
    // A U3D string: its byte count (U16) and its UTF-8 bytes, cut at a whole character to fit.
    void string(const std::wstring& text)
    {
        const std::string bytes = u3dString(text);
        u16(static_cast<std::uint16_t>(bytes.size()));
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    // Zero bytes up to the next multiple of four of the data so far.
    void align()
    {
        while (m_bytes.size() % 4 != 0)
            u8(0);
    }
    void append(const std::vector<std::uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    void little(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> m_bytes;
};

// A whole block: type, data size, meta data size (none), the data padded to four bytes.
std::vector<std::uint8_t> block(std::uint32_t type, const Data& data)
{
    Data out;
    out.u32(type);
    out.u32(static_cast<std::uint32_t>(data.size()));
    out.u32(0);
    out.append(data.bytes());
    out.align();
    return std::move(out.bytes());
}

// A modifier chain: name, type (0 node, 1 model resource), no bounds, padding to four bytes,
// then its modifiers, each a whole block.
std::vector<std::uint8_t> chain(const std::wstring& name, std::uint32_t type,
                                const std::vector<std::vector<std::uint8_t>>& modifiers)
{
    Data d;
    d.string(name);
    d.u32(type);
    d.u32(0); // attributes: no bounding sphere or box
    d.align();
    d.u32(static_cast<std::uint32_t>(modifiers.size()));
    for (const auto& m : modifiers)
        d.append(m);
    return block(u3d::kModifierChain, d);
}

// The node's name, its one parent (by name; empty: the world) with the matrix to it, and for a
// model node its mesh and both sides shown.
std::vector<std::uint8_t> node(const StreamScene& scene, const StreamNode& node)
{
    Data d;
    d.string(node.name);
    d.u32(1);
    d.string(node.parent < scene.nodes.size() ? scene.nodes[node.parent].name : std::wstring());
    d.floats(node.matrix.data(), 16);
    if (node.kind == StreamNode::Group)
        return block(u3d::kGroupNode, d);
    d.string(u3d::meshName(node.mesh));
    d.u32(3);            // front and back visible
    return block(u3d::kModelNode, d);
}

std::vector<std::uint8_t> shadingModifier(const StreamNode& node)
{
    Data d;
    d.string(node.name);
    d.u32(1);            // after the model node in its chain
    d.u32(1);            // applies to meshes
    // One shader list per shading of the mesh, each of the shader of its material.
    d.u32(static_cast<std::uint32_t>(node.materials.size()));
    for (const std::size_t material : node.materials) {
        d.u32(1);
        d.string(u3d::shaderName(material));
    }
    return block(u3d::kShadingModifier, d);
}

std::vector<std::uint8_t> meshDeclaration(std::size_t index, const StreamMesh& mesh)
{
    const auto faces = static_cast<std::uint32_t>(mesh.triangleCount());
    const auto vertices = static_cast<std::uint32_t>(mesh.vertexCount());
    Data d;
    d.string(u3d::meshName(index));
    d.u32(0);            // chain index
    // Max mesh description.
    d.u32(0);            // attributes: normals present
    d.u32(faces);
    d.u32(vertices);     // positions
    d.u32(vertices);     // normals
    d.u32(0);            // diffuse colours
    d.u32(0);            // specular colours
    d.u32(0);            // texture coordinates
    const auto shadings = static_cast<std::uint32_t>(std::max<std::size_t>(mesh.shadings, 1));
    d.u32(shadings);
    for (std::uint32_t s = 0; s < shadings; ++s) {
        d.u32(0); // shading attributes: no vertex colours
        d.u32(0); // texture layers
        d.u32(s); // original shading id
    }
    // CLOD description: the base mesh is the whole mesh.
    d.u32(vertices);
    d.u32(vertices);
    // Resource description: quality factors, inverse quantisation, normal parameters.
    d.u32(1000);
    d.u32(1000);
    d.u32(1000);
    for (int i = 0; i < 5; ++i)
        d.f32(1.0f);
    d.f32(0.9f);         // crease
    d.f32(0.5f);         // update
    d.f32(0.985f);       // tolerance
    d.u32(0);            // no bones
    return block(u3d::kMeshDeclaration, d);
}

// The base mesh continuation of a mesh, made a run at a time into a buffer that goes to the sink
// whenever it fills: its positions, its normals, then per face the shading id and each
// corner's position and normal index.
class BaseMeshWriter {
public:
    explicit BaseMeshWriter(StreamSink& sink) : m_sink(sink) { m_buffer.reserve(kBuffer); }

    // The block's whole size: header, data, padding.
    static std::uint64_t size(std::size_t index, const StreamMesh& mesh)
    {
        return 12 + padded(dataSize(index, mesh));
    }

    bool write(std::size_t index, const StreamMesh& mesh)
    {
        const auto faces = static_cast<std::uint32_t>(mesh.triangleCount());
        const auto vertices = static_cast<std::uint32_t>(mesh.vertexCount());
        const std::uint64_t data = dataSize(index, mesh);
        const std::string name = u3dString(u3d::meshName(index));
        u32(u3d::kBaseMeshContinuation);
        u32(static_cast<std::uint32_t>(data));
        u32(0);
        u16(static_cast<std::uint16_t>(name.size()));
        bytes(name.data(), name.size());
        for (const std::uint32_t v : {0u, faces, vertices, vertices, 0u, 0u, 0u})
            u32(v);
        floats(mesh.positions);
        floats(mesh.normals);
        const std::vector<std::uint32_t>& shadings = mesh.triangleShadings;
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const std::uint32_t* c = mesh.triangles.data() + t;
            // The shading id, then each corner's position and normal (the same index).
            const std::uint32_t face[7] = {
                t / 3 < shadings.size() ? shadings[t / 3] : 0, c[0], c[0], c[1], c[1], c[2], c[2]};
            words(face, 7);
        }
        for (std::uint64_t n = data; n % 4 != 0; ++n)
            m_buffer.push_back(0);
        return flush();
    }

private:
    static constexpr std::size_t kBuffer = 64 * 1024;

    static std::uint64_t dataSize(std::size_t index, const StreamMesh& mesh)
    {
        return 2 + u3dString(u3d::meshName(index)).size() + 7 * 4 + 24 * static_cast<std::uint64_t>(mesh.vertexCount()) +
            28 * static_cast<std::uint64_t>(mesh.triangleCount());
    }
    static std::uint64_t padded(std::uint64_t n) { return (n + 3) / 4 * 4; }

    bool flush()
    {
        if (!m_ok || m_buffer.empty())
            return m_ok;
        m_ok = m_sink.put(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return m_ok;
    }
    void bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        while (n > 0 && m_ok) {
            const std::size_t take = std::min(n, kBuffer - m_buffer.size());
            m_buffer.insert(m_buffer.end(), b, b + take);
            b += take;
            n -= take;
            if (m_buffer.size() == kBuffer)
                flush();
        }
    }
    void u16(std::uint16_t v)
    {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        bytes(b, 2);
    }
    void u32(std::uint32_t v) { words(&v, 1); }
    // Whole 32-bit words, little-endian.
    void words(const std::uint32_t* v, std::size_t n)
    {
        if constexpr (kLittleEndian) {
            bytes(v, 4 * n);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t b[4] = {static_cast<std::uint8_t>(v[i]), static_cast<std::uint8_t>(v[i] >> 8),
                                           static_cast<std::uint8_t>(v[i] >> 16), static_cast<std::uint8_t>(v[i] >> 24)};
                bytes(b, 4);
            }
        }
    }
    void floats(const std::vector<float>& v)
    {
        static_assert(sizeof(float) == 4, "32-bit floats");
        if constexpr (kLittleEndian) {
            bytes(v.data(), 4 * v.size());
        } else {
            for (const float f : v) {
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                u32(bits);
            }
        }
    }

    static constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

    StreamSink& m_sink;
    std::vector<std::uint8_t> m_buffer;
    bool m_ok = true;
};

std::vector<std::uint8_t> litTextureShader(std::size_t index)
{
    Data d;
    d.string(u3d::shaderName(index));
    d.u32(1);            // lighting on, no alpha test, no vertex colours
    d.f32(0.0f);         // alpha test reference
    d.u32(0x617);        // alpha test: always
    d.u32(0x606);        // colour blend: multiply
    d.u32(1);            // render pass 0
    d.u32(0);            // no texture channels
    d.u32(0);            // no alpha texture channels
    d.string(u3d::materialName(index));
    return block(u3d::kLitTextureShader, d);
}

std::vector<std::uint8_t> material(std::size_t index, const StreamMaterial& m)
{
    Data d;
    d.string(u3d::materialName(index));
    d.u32(0x3F);         // every colour, reflectivity and opacity given
    d.floats(m.ambient.data(), 3);
    d.floats(m.diffuse.data(), 3);
    d.floats(m.specular.data(), 3);
    d.floats(m.emissive.data(), 3);
    d.f32(m.reflectivity);
    d.f32(m.opacity);
    return block(u3d::kMaterialResource, d);
}

} // namespace

namespace {

// Every node under an earlier node or the world; every model node of a mesh of the scene with
// a material of the scene for each shading of that mesh.
bool wellFormed(const StreamScene& scene)
{
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        const StreamNode& n = scene.nodes[i];
        if (n.parent != StreamNode::kWorld && n.parent >= i)
            return false;
        if (n.kind == StreamNode::Group)
            continue;
        if (n.mesh >= scene.meshes.size() ||
            n.materials.size() != std::max<std::size_t>(scene.meshes[n.mesh].shadings, 1))
            return false;
        for (const std::size_t m : n.materials)
            if (m >= scene.materials.size())
                return false;
    }
    return true;
}

} // namespace

bool U3DWriter::writeTo(const StreamScene& scene, StreamSink& sink) const
{
    if (!wellFormed(scene))
        return false;
    std::vector<std::vector<std::uint8_t>> declarations;
    for (const StreamNode& n : scene.nodes)
        declarations.push_back(n.kind == StreamNode::Group
                                   ? chain(n.name, 0, {node(scene, n)})
                                   : chain(n.name, 0, {node(scene, n), shadingModifier(n)}));
    for (std::size_t m = 0; m < scene.meshes.size(); ++m)
        declarations.push_back(chain(u3d::meshName(m), 1, {meshDeclaration(m, scene.meshes[m])}));
    for (std::size_t m = 0; m < scene.materials.size(); ++m)
        declarations.push_back(litTextureShader(m));
    for (std::size_t m = 0; m < scene.materials.size(); ++m)
        declarations.push_back(material(m, scene.materials[m]));

    // The header names the unit when it is known, so that a reader places the model at its size.
    const bool units = scene.metresPerUnit > 0;
    // The block header and its data (a multiple of four), with the unit's scale when named.
    const std::uint64_t headerSize = 12 + 24 + (units ? 8 : 0);
    std::uint64_t declarationSize = headerSize;
    for (const auto& b : declarations)
        declarationSize += b.size();
    std::uint64_t fileSize = declarationSize;
    for (std::size_t m = 0; m < scene.meshes.size(); ++m)
        fileSize += BaseMeshWriter::size(m, scene.meshes[m]);

    Data header;
    header.i16(0);       // major version
    header.i16(0);       // minor version
    header.u32(u3d::kProfileNoCompression | (units ? u3d::kProfileDefinedUnits : 0));
    header.u32(declarationSize > std::numeric_limits<std::uint32_t>::max()
                   ? std::numeric_limits<std::uint32_t>::max()
                   : static_cast<std::uint32_t>(declarationSize));
    header.u64(fileSize);
    header.u32(u3d::kUtf8);
    if (units)
        header.f64(scene.metresPerUnit);
    const std::vector<std::uint8_t> first = block(u3d::kFileHeader, header);
    if (!sink.put(first.data(), first.size()))
        return false;
    for (auto& b : declarations) {
        if (!sink.put(b.data(), b.size()))
            return false;
        b = {};
    }
    BaseMeshWriter meshes(sink);
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const StreamMesh& mesh = scene.meshes[m];
        if (!mesh.make) {
            if (!meshes.write(m, mesh))
                return false;
            continue;
        }
        // Made now and dropped once written; it must be the mesh the declarations counted.
        const StreamMesh made = mesh.make();
        if (made.make || made.vertexCount() != mesh.vertexCount() ||
            made.triangleCount() != mesh.triangleCount() || made.normals.size() != made.positions.size() ||
            made.shadings != mesh.shadings ||
            (!made.triangleShadings.empty() && made.triangleShadings.size() != made.triangleCount()) ||
            !meshes.write(m, made))
            return false;
    }
    return true;
}

std::vector<std::uint8_t> U3DWriter::write(const StreamScene& scene) const
{
    struct Collect : StreamSink {
        std::vector<std::uint8_t> bytes;
        bool put(const void* data, std::size_t size) override
        {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
            return true;
        }
    } collect;
    writeTo(scene, collect);
    return std::move(collect.bytes);
}

} // namespace bvxpdf3d
