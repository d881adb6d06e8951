// What a 3D stream of the PDF carries: the model's tree of nodes (groups for assemblies, a model
// node per placed part), the parts' triangle meshes with one shading per colour, and the
// materials. The stream writer behind IStreamWriter turns it into the bytes libHaru embeds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bvxpdf3d {

struct StreamMesh {
    std::vector<float> positions;        // x, y, z per vertex
    std::vector<float> normals;          // x, y, z per vertex (same count as positions)
    std::vector<std::uint32_t> triangles; // three vertex indices per triangle
    std::vector<std::uint32_t> triangleShadings; // the shading of each triangle; empty: all 0
    // When set, the arrays above are empty and this makes them, just before the mesh is
    // written; the counts are then those of the arrays it makes.
    std::function<StreamMesh()> make;
    std::size_t vertices = 0, faces = 0;
    std::size_t shadings = 1; // the mesh's colours: each names a material per node
    std::size_t vertexCount() const { return make ? vertices : positions.size() / 3; }
    std::size_t triangleCount() const { return make ? faces : triangles.size() / 3; }
};

struct StreamMaterial {
    std::array<float, 3> ambient{};
    std::array<float, 3> diffuse{};
    std::array<float, 3> specular{};
    std::array<float, 3> emissive{};
    float reflectivity = 0.0f;
    float opacity = 1.0f;
};

struct StreamNode {
    static constexpr std::size_t kWorld = SIZE_MAX;
    enum Kind { Group, Model };
    Kind kind = Model;
    std::wstring name;                  // unique within the scene
    std::size_t parent = kWorld;        // index of an earlier node, or the world
    std::size_t mesh = 0;               // model nodes: index into meshes
    std::vector<std::size_t> materials; // model nodes: per shading of the mesh, index into materials
    std::array<float, 16> matrix{};     // column-major, from the node's frame to its parent's
};

struct StreamScene {
    std::vector<StreamMesh> meshes;
    std::vector<StreamMaterial> materials;
    std::vector<StreamNode> nodes;
    double metresPerUnit = 0;           // the length of one unit of the coordinates; 0: not known

    std::size_t triangleCount() const; // over all model nodes
};

// Where a stream writer puts its bytes, in order.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    // False when the bytes were not taken: the writer then stops.
    virtual bool put(const void* data, std::size_t size) = 0;
};

// A writer of one 3D stream format.
class IStreamWriter {
public:
    virtual ~IStreamWriter() = default;
    // The bytes a stream of this format starts with (what the PDF library checks).
    virtual std::string magic() const = 0;
    // The whole stream at once.
    virtual std::vector<std::uint8_t> write(const StreamScene& scene) const = 0;
    // The same bytes handed to the sink a run at a time; false when the sink refused some. The
    // default hands on the whole stream.
    virtual bool writeTo(const StreamScene& scene, StreamSink& sink) const
    {
        const std::vector<std::uint8_t> bytes = write(scene);
        return sink.put(bytes.data(), bytes.size());
    }
};

} // namespace bvxpdf3d
