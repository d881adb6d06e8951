#include "U3DWriter.h"

#include "platform/TextCodec.h"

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

// The data of one block, little-endian.
class Data {
public:
    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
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
        std::string bytes = bvxsys::toUtf8(text);
        if (bytes.size() > 0xFFFF) {
            std::size_t n = 0xFFFF;
            while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
                --n;
            bytes.resize(n);
        }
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

std::vector<std::uint8_t> modelNode(const StreamNode& node)
{
    Data d;
    d.string(node.name);
    d.u32(1);            // one parent: the world
    d.string(L"");
    d.floats(node.matrix.data(), 16);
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
    d.u32(1);            // one shader list: the mesh's one shading
    d.u32(1);
    d.string(u3d::shaderName(node.material));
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
    d.u32(1);            // shadings
    d.u32(0);            // shading attributes: no vertex colours
    d.u32(0);            // texture layers
    d.u32(0);            // original shading id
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

std::vector<std::uint8_t> baseMesh(std::size_t index, const StreamMesh& mesh)
{
    const auto faces = static_cast<std::uint32_t>(mesh.triangleCount());
    const auto vertices = static_cast<std::uint32_t>(mesh.vertexCount());
    Data d;
    d.bytes().reserve(64 + mesh.positions.size() * 8 + mesh.triangles.size() * 8 + faces * 4);
    d.string(u3d::meshName(index));
    d.u32(0);            // chain index
    d.u32(faces);
    d.u32(vertices);
    d.u32(vertices);
    d.u32(0);
    d.u32(0);
    d.u32(0);
    d.floats(mesh.positions.data(), mesh.positions.size());
    d.floats(mesh.normals.data(), mesh.normals.size());
    for (std::size_t t = 0; t < mesh.triangles.size(); t += 3) {
        d.u32(0);        // shading id
        for (std::size_t c = 0; c < 3; ++c) {
            d.u32(mesh.triangles[t + c]); // position
            d.u32(mesh.triangles[t + c]); // normal
        }
    }
    return block(u3d::kBaseMeshContinuation, d);
}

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

std::vector<std::uint8_t> U3DWriter::write(const StreamScene& scene) const
{
    std::vector<std::vector<std::uint8_t>> declarations;
    for (const StreamNode& n : scene.nodes)
        declarations.push_back(chain(n.name, 0, {modelNode(n), shadingModifier(n)}));
    for (std::size_t m = 0; m < scene.meshes.size(); ++m)
        declarations.push_back(chain(u3d::meshName(m), 1, {meshDeclaration(m, scene.meshes[m])}));
    for (std::size_t m = 0; m < scene.materials.size(); ++m)
        declarations.push_back(litTextureShader(m));
    for (std::size_t m = 0; m < scene.materials.size(); ++m)
        declarations.push_back(material(m, scene.materials[m]));
    std::vector<std::vector<std::uint8_t>> continuations;
    for (std::size_t m = 0; m < scene.meshes.size(); ++m)
        continuations.push_back(baseMesh(m, scene.meshes[m]));

    // The header names the unit when it is known, so that a reader places the model at its size.
    const bool units = scene.metresPerUnit > 0;
    // The block header and its data (a multiple of four), with the unit's scale when named.
    const std::uint64_t headerSize = 12 + 24 + (units ? 8 : 0);
    std::uint64_t declarationSize = headerSize;
    for (const auto& b : declarations)
        declarationSize += b.size();
    std::uint64_t fileSize = declarationSize;
    for (const auto& b : continuations)
        fileSize += b.size();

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
    std::vector<std::uint8_t> out = block(u3d::kFileHeader, header);
    out.reserve(static_cast<std::size_t>(fileSize));
    for (const auto& b : declarations)
        out.insert(out.end(), b.begin(), b.end());
    for (const auto& b : continuations)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace bvxpdf3d
