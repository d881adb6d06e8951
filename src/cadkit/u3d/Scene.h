// A U3D file (ECMA-363) read into plain records: its nodes with their parents and placements,
// the model resources' triangle meshes decoded to their full resolution, the shaders and
// materials, and what the reader left out. Blocks of types the reader does not know are
// skipped by their sizes; anything malformed throws U3dError with the reason.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bvxcad::u3d {

using Vec3f = std::array<float, 3>;
using Mat4f = std::array<float, 16>; // column-major

struct Parent {
    std::string name; // empty: the world
    Mat4f matrix{};
};

struct Node {
    enum Kind { Group, Model, Light, View } kind = Group;
    std::string name;
    std::vector<Parent> parents;
    std::string resource;          // model, light or view resource
    std::uint32_t visibility = 3;  // model nodes: 0 hidden, 1 front, 2 back, 3 both
    std::vector<std::vector<std::string>> shaders; // the shading modifier's lists, per shading id
};

// A face corner's position and normal (its colour and texture indices are read, not kept).
struct Corner {
    std::uint32_t position = 0, normal = 0;
};

struct Face {
    std::uint32_t shading = 0;
    std::array<Corner, 3> corners;
};

struct ShadingDescription {
    std::uint32_t attributes = 0; // 1 diffuse vertex colours, 2 specular vertex colours
    std::vector<std::uint32_t> textureDimensions;
};

struct Mesh {
    std::string name;
    // Declaration.
    std::uint32_t attributes = 0; // 1: no normals
    std::uint32_t maxFaces = 0, maxPositions = 0, maxNormals = 0, maxDiffuse = 0, maxSpecular = 0,
                  maxTextureCoords = 0;
    std::vector<ShadingDescription> shadings;
    std::uint32_t minResolution = 0, maxResolution = 0;
    float positionIq = 1, normalIq = 1, textureIq = 1, diffuseIq = 1, specularIq = 1;
    std::vector<std::vector<std::string>> shaders; // the resource chain's shading modifier
    // Content at the resolution read so far.
    bool hasBase = false;
    std::vector<Vec3f> positions, normals;
    std::vector<std::array<float, 4>> diffuse, specular, textureCoords;
    std::vector<Face> faces;
    std::uint32_t resolution = 0;
    bool updatedNormals = false; // resolution updates gave normals this reader only estimates
    std::vector<std::vector<std::uint32_t>> facesAt; // per position, while updates are read
};

// A point set or a line set: positions added one per resolution update, each with the points
// or the lines to earlier positions it brings.
struct PointLineSet {
    std::string name;
    bool lines = false;
    std::uint32_t maxPrimitives = 0, maxPositions = 0, maxNormals = 0, maxDiffuse = 0, maxSpecular = 0,
                  maxTextureCoords = 0;
    std::vector<ShadingDescription> shadings;
    float positionIq = 1;
    std::vector<std::vector<std::string>> shaders; // the resource chain's shading modifier
    std::vector<Vec3f> positions;
    std::uint32_t normals = 0, diffuse = 0, specular = 0, textureCoords = 0;
    struct Primitive {
        std::uint32_t shading = 0, a = 0, b = 0; // a point's position is a
    };
    std::vector<Primitive> primitives;
};

struct Material {
    std::uint32_t attributes = 0;
    Vec3f ambient{}, diffuse{}, specular{}, emissive{};
    float reflectivity = 0, opacity = 1;
};

struct Scene {
    std::uint32_t profile = 0;
    bool hasUnits = false;
    double metresPerUnit = 1;
    std::vector<Node> nodes;                          // in file order
    std::map<std::string, Mesh> meshes;
    std::map<std::string, PointLineSet> sets;
    std::map<std::string, std::string> shaderMaterial; // lit texture shader → material
    std::map<std::string, Material> materials;
    std::vector<std::string> leftOut;                 // what was skipped (textures), for a message
};

// What a read may build whatever the file's counts say, and whom it tells how far it got.
struct Limits {
    std::uint64_t maxFaces = 200'000'000;
    std::function<void(double)> reached;  // the fraction of the data read, after each block
    std::function<bool()> cancelled;      // asked between blocks and resolution updates
};

// Thrown when `cancelled` answers true.
struct ReadCancelled {};

Scene readScene(const std::uint8_t* data, std::size_t size, const Limits& limits = {});

} // namespace bvxcad::u3d
