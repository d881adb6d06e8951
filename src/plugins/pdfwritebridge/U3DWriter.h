// The U3D writer (ECMA-363) in its no-compression profile: every field plain little-endian, so
// indices are 32-bit and positions 32-bit floats. The stream holds, in order: the file header;
// per node a node modifier chain, of a group node or of a model node and its shading modifier
// (one shader list per shading of the mesh), each under its parent with the matrix to it; per
// mesh a model resource chain with a CLOD mesh declaration (base mesh only, no progressive
// updates); a lit texture shader and a material per material; then the base mesh continuations. There are no
// lights or views in the stream: the PDF view gives camera, lighting and background.
#pragma once

#include "StreamScene.h"

namespace bvxpdf3d {

namespace u3d {
constexpr std::uint32_t kFileHeader = 0x00443355;
constexpr std::uint32_t kModifierChain = 0xFFFFFF14;
constexpr std::uint32_t kGroupNode = 0xFFFFFF21;
constexpr std::uint32_t kModelNode = 0xFFFFFF22;
constexpr std::uint32_t kMeshDeclaration = 0xFFFFFF31;
constexpr std::uint32_t kBaseMeshContinuation = 0xFFFFFF3B;
constexpr std::uint32_t kShadingModifier = 0xFFFFFF45;
constexpr std::uint32_t kLitTextureShader = 0xFFFFFF53;
constexpr std::uint32_t kMaterialResource = 0xFFFFFF54;
constexpr std::uint32_t kProfileNoCompression = 0x00000004;
constexpr std::uint32_t kProfileDefinedUnits = 0x00000008;
constexpr std::uint32_t kUtf8 = 106;
// Names the writer gives resources.
std::wstring meshName(std::size_t index);
std::wstring shaderName(std::size_t index);
std::wstring materialName(std::size_t index);
} // namespace u3d

class U3DWriter : public IStreamWriter {
public:
    std::string magic() const override { return std::string("U3D\0", 4); }
    std::vector<std::uint8_t> write(const StreamScene& scene) const override;
    // The declarations are made first (they are small); each mesh's base mesh goes to the sink
    // in runs as it is encoded. A scene whose nodes name a parent after them, a mesh or material
    // it lacks, or not one material per shading of their mesh gives no byte and false.
    bool writeTo(const StreamScene& scene, StreamSink& sink) const override;
};

} // namespace bvxpdf3d
