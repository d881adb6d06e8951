// A walker over U3D streams (no-compression profile) for tests: it checks the block frames
// (sizes inside the stream, zero padding to four bytes, header sizes) and reads back the blocks
// the PDF writer emits: modifier chains with group and model nodes and shading modifiers, CLOD mesh
// declarations and base meshes, lit texture shaders and materials. Anything it does not know
// is listed by type and skipped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bvxtest::u3d {

struct Block {
    std::uint32_t type = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t metaSize = 0;
    std::size_t offset = 0;   // of the block in the stream
    std::size_t size = 0;     // the whole block with its padding
};

struct ModelNode {
    bool group = false;       // a group node (no resource), else a model node
    std::string name;         // UTF-8
    std::vector<std::string> parents;
    std::vector<std::array<float, 16>> matrices;
    std::string resource;
    std::uint32_t visibility = 0;
    std::string chain;        // the modifier chain holding it
};

struct ShadingModifier {
    std::string name;
    std::uint32_t chainIndex = 0;
    std::uint32_t attributes = 0;
    std::vector<std::vector<std::string>> shaders;
};

struct Mesh {
    std::string name;
    // Declaration.
    std::uint32_t attributes = 0, faces = 0, positions = 0, normals = 0, shadings = 0;
    std::uint32_t minResolution = 0, maxResolution = 0;
    bool declared = false;
    // Base mesh.
    bool base = false;
    std::vector<float> positionData, normalData;      // x, y, z each
    std::vector<std::array<std::uint32_t, 3>> facePositions, faceNormals;
    std::vector<std::uint32_t> faceShadings;
};

struct Shader {
    std::string name;
    std::uint32_t attributes = 0;
    std::string material;
};

struct Material {
    std::string name;
    std::uint32_t attributes = 0;
    std::array<float, 3> ambient{}, diffuse{}, specular{}, emissive{};
    float reflectivity = 0, opacity = 0;
};

struct Stream {
    std::string error;        // empty when the stream read cleanly
    std::int16_t major = -1, minor = -1;
    std::uint32_t profile = 0, declarationSize = 0, encoding = 0;
    std::uint64_t fileSize = 0;
    std::vector<Block> blocks;                        // top-level blocks in stream order
    std::vector<std::uint32_t> modifierTypes;         // blocks met inside chains, in order
    std::vector<ModelNode> nodes;                     // group and model nodes, in stream order
    std::vector<ShadingModifier> shadings;
    std::vector<Mesh> meshes;
    std::vector<Shader> shaders;
    std::vector<Material> materials;
    std::vector<std::uint32_t> unknown;

    const Mesh* mesh(const std::string& name) const;
    const Shader* shader(const std::string& name) const;
    const Material* material(const std::string& name) const;
    const ModelNode* node(const std::string& name) const;
    const ShadingModifier* shading(const std::string& name) const;
    // Triangles over every model node whose resource has a base mesh.
    std::size_t placedTriangles() const;
};

Stream read(const std::vector<std::uint8_t>& bytes);

} // namespace bvxtest::u3d
