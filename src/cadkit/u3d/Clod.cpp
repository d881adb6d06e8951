/*
 * Decodes progressive meshes, point sets and line sets from U3D blocks, growing Mesh and
 * PointLineSet objects with values pulled from a BitReader. A declaration is read first and sets
 * the counts and shadings that later blocks are checked against. A base mesh, if there is one,
 * must come before the updates; these then add one position at a time by splitting an existing
 * one. Unused values in the middle of a block are still read, because the coder's position and
 * histograms must advance exactly as the stream expects. Damaged input throws U3dError and leaves
 * the object partly filled.
 */
#include "cadkit/u3d/Clod.h"

#include <algorithm>
#include <cmath>

namespace bvxcad::u3d {

namespace {

// Adaptive contexts of the mesh blocks; each names a histogram of its own.
enum Context : std::uint32_t {
    // The numbers only have to be distinct, above 0 (which reads as plain) and below kStaticFull.
    // The entries from R to A and from U to T must also stay adjacent and in order, since readers
    // reach them as the first one plus 0 to 3.
    cShading = 1, cDiffuseCount, cDiffuseColourSign, cColourDiffR, cColourDiffG, cColourDiffB, cColourDiffA,
    cSpecularCount, cSpecularColourSign, cTexCoordCount, cTexCoordSign, cTexDiffU, cTexDiffV, cTexDiffS,
    cTexDiffT, cFaceCount, cFaceOrientation, cThirdPositionType, cLocalThirdPosition, cStayMove0,
    cStayMove1, cStayMove2, cStayMove3, cStayMove4, cPositionDiffSign, cPositionDiffX, cPositionDiffY,
    cPositionDiffZ, cNormalCount, cNormalDiffSign, cNormalDiffX, cNormalDiffY, cNormalDiffZ, cNormalIndex,
    cZero, cPointCount, cLineCount, cDiffuseDup, cSpecularDup, cTexCoordDup
};

// Bit of a mesh's attributes: when set, base mesh corners carry no normal index and resolution
// updates carry no normals, so reading them anyway would lose step with the stream.
constexpr std::uint32_t kNoNormals = 1;
constexpr std::size_t kMaxLayers = 8;

[[noreturn]] void fail(const Mesh& mesh, const std::string& why)
{
    throw U3dError("the mesh \"" + mesh.name + "\" " + why);
}

// Work a compressed stream may ask for per byte of its data at most: a legitimate stream never
// codes this many faces or updates in a byte, while a damaged one could make a loop of billions
// from a few bytes.
std::uint64_t budget(const BitReader& in) { return in.size() * 64 + 1024; }
// The same for the steps a resolution update takes over the faces it touches.
std::uint64_t workBudget(const BitReader& in) { return in.size() * 4096 + (1u << 20); }

// Between resolution updates, now and then: whether the read goes on.
void checkCancel(const Limits& limits, std::uint32_t update)
{
    // The update number is absolute, so the callback is asked at 0, 4096, 8192 and so on, not at
    // the start of a block. An empty callback means the read can't be cancelled.
    if (update % 4096 == 0 && limits.cancelled && limits.cancelled())
        throw ReadCancelled{};
}

std::uint32_t index(BitReader& in, std::uint32_t count, const Mesh& mesh, const char* what)
{
    // For a count of 5 the context is 0x405 and the result 0 to 4. From 0x3FFF entries up the
    // value is a plain U32 that may hold anything, as it may without compression, so the range
    // check below is needed. With a count of 0 no value passes.
    const std::uint32_t v = in.cu32(staticContext(count));
    if (v >= count)
        fail(mesh, std::string("has a face corner outside its list of ") + what);
    return v;
}

float dequantise(bool negative, std::uint32_t q, float iq)
{
    // The sign travels apart from the magnitude: q = 3 with iq = 0.5 gives 1.5, or -1.5 when
    // negative.
    const float v = static_cast<float>(q) * iq;
    return negative ? -v : v;
}

// A new position: sign bits and magnitudes of its difference from the predicted one.
Vec3f newPosition(BitReader& in, Vec3f p, float iq)
{
    // Bit 0 is the sign of x, bit 1 of y and bit 2 of z. From the origin with iq = 0.5, sign 5 and
    // magnitudes 2, 3, 4 give (-1, 1.5, -2).
    const std::uint8_t sign = in.cu8(cPositionDiffSign);
    const std::uint32_t qx = in.cu32(cPositionDiffX), qy = in.cu32(cPositionDiffY), qz = in.cu32(cPositionDiffZ);
    p[0] += dequantise(sign & 1, qx, iq);
    p[1] += dequantise(sign & 2, qy, iq);
    p[2] += dequantise(sign & 4, qz, iq);
    return p;
}

void readColours(BitReader& in, std::vector<std::array<float, 4>>& out, std::uint32_t countContext,
                 std::uint32_t signContext, std::uint32_t first, std::uint32_t max, const Mesh& mesh)
{
    // The three magnitudes after the first use the contexts that follow it. The stored entries are
    // bare magnitudes without sign or scale; what matters is that the list grows by n, so that its
    // size can be held against the declared maximum.
    const std::uint32_t n = in.cu16(countContext);
    if (out.size() + n > max)
        fail(mesh, "has more colours or texture coordinates than it declares");
    for (std::uint32_t i = 0; i < n; ++i) {
        // Differences from a prediction that only vertex-coloured faces use (which this reader
        // does not take): read to stay in step.
        in.cu8(signContext);
        std::array<float, 4> v{};
        for (std::uint32_t k = 0; k < 4; ++k)
            v[k] = static_cast<float>(in.cu32(first + k));
        out.push_back(v);
    }
}

bool plainShading(const Mesh& mesh, std::uint32_t shading)
{
    // The caller must have checked the shading index. Bits 0 and 1 are the same ones that make
    // readBaseMesh read a diffuse and a specular index per corner.
    const ShadingDescription& s = mesh.shadings[shading];
    return (s.attributes & 3) == 0 && s.textureDimensions.empty();
}

// +1 when the face runs from a to b, -1 from b to a, 0 when it has no such edge.
int edge(const Face& f, std::uint32_t a, std::uint32_t b)
{
    // The edge from the last corner back to the first counts too: for corners 4, 7, 9, the pair
    // (4, 7) gives 1, (7, 4) gives -1 and (9, 4) gives 1.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t p = f.corners[k].position, q = f.corners[(k + 1) % 3].position;
        if (p == a && q == b)
            return 1;
        if (p == b && q == a)
            return -1;
    }
    return 0;
}

// Whether a corner of the face carries the mark.
bool touches(const Face& f, const std::vector<std::uint8_t>& marks, std::uint8_t mark)
{
    for (const Corner& c : f.corners)
        if (marks[c.position] & mark)
            return true;
    return false;
}

void link(Mesh& mesh, std::uint32_t face)
{
    // Needs facesAt to be as long as positions will be. The search keeps a face that names one
    // position twice from being listed twice there, which would make the update loop read a move
    // flag and a normal index too many.
    for (const Corner& c : mesh.faces[face].corners) {
        std::vector<std::uint32_t>& list = mesh.facesAt[c.position];
        if (std::find(list.begin(), list.end(), face) == list.end())
            list.push_back(face);
    }
}

void insertDescending(std::vector<std::uint32_t>& list, std::uint32_t v)
{
    // With descending order this finds the first entry not greater than v. Into 9, 5, 2 a 7 goes
    // between 9 and 5, while a second 5 is dropped. The stream picks neighbours by their place in
    // this list, so order and uniqueness are part of the decoding.
    auto it = std::lower_bound(list.begin(), list.end(), v, std::greater<std::uint32_t>());
    if (it == list.end() || *it != v)
        list.insert(it, v);
}

Vec3f faceNormal(const Mesh& mesh, const Face& f)
{
    const Vec3f& a = mesh.positions[f.corners[0].position];
    const Vec3f& b = mesh.positions[f.corners[1].position];
    const Vec3f& c = mesh.positions[f.corners[2].position];
    // The normal follows the corner order by the right-hand rule: (0,0,0), (1,0,0), (0,1,0) gives
    // (0,0,1). A face without area keeps a zero vector instead of dividing by zero, and so adds
    // nothing to a sum of normals.
    const Vec3f u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    Vec3f n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0)
        for (float& x : n)
            x /= len;
    return n;
}

// Counterpart of the mesh overload, which lets readMaxDescription report errors for either kind of
// resource.
[[noreturn]] void fail(const PointLineSet& set, const std::string& why)
{
    throw U3dError(std::string(set.lines ? "the line set \"" : "the point set \"") + set.name + "\" " + why);
}

// A point's or line end's colours and texture coordinates: each either the one before or a
// new one coded as a difference (read to stay in step; the model takes no vertex colours).
void readVertexAttributes(BitReader& in, PointLineSet& set, std::uint32_t shading)
{
    const ShadingDescription& s = set.shadings[shading];
    auto attribute = [&](std::uint32_t dup, std::uint32_t sign, std::uint32_t first, std::uint32_t& count,
                         std::uint32_t max) {
        // Bit 1 set means the previous value is repeated: no sign or magnitudes follow, and the
        // count of distinct values stays as it is.
        if (in.cu8(dup) & 2)
            return;
        in.cu8(sign);
        for (std::uint32_t k = 0; k < 4; ++k)
            in.cu32(first + k);
        if (++count > max)
            fail(set, "has more colours or texture coordinates than it declares");
    };
    // The order is fixed by the stream: diffuse, specular, then one entry per texture layer. Both
    // colours share the magnitude contexts but have their own flag and sign contexts.
    if (s.attributes & 1)
        attribute(cDiffuseDup, cDiffuseColourSign, cColourDiffR, set.diffuse, set.maxDiffuse);
    if (s.attributes & 2)
        attribute(cSpecularDup, cSpecularColourSign, cColourDiffR, set.specular, set.maxSpecular);
    for (std::size_t l = 0; l < s.textureDimensions.size(); ++l)
        attribute(cTexCoordDup, cTexCoordSign, cTexDiffU, set.textureCoords, set.maxTextureCoords);
}

// What opens a mesh's or a set's declaration: attributes, the largest counts it reaches and its
// shadings.
template <class Resource>
void readMaxDescription(BitReader& in, Resource& r, std::uint32_t& attributes, std::uint32_t& primitives)
{
    // The attribute word and primitive limit go out by reference because the two callers keep them
    // under different names, and a set drops the attributes altogether.
    attributes = in.u32();
    primitives = in.u32();
    r.maxPositions = in.u32();
    r.maxNormals = in.u32();
    r.maxDiffuse = in.u32();
    r.maxSpecular = in.u32();
    r.maxTextureCoords = in.u32();
    const std::uint32_t shadings = in.u32();
    // A shading takes at least twelve bytes: attributes, layer count and id. Checking that up
    // front, in 64 bits so the product can't wrap, stops a false count before the list grows.
    // Texture dimensions come on top and are caught by the reads themselves.
    in.need(static_cast<std::uint64_t>(shadings) * 12);
    for (std::uint32_t i = 0; i < shadings; ++i) {
        ShadingDescription s;
        s.attributes = in.u32();
        const std::uint32_t layers = in.u32();
        if (layers > kMaxLayers)
            fail(r, "has more than eight texture layers");
        for (std::uint32_t l = 0; l < layers; ++l)
            s.textureDimensions.push_back(in.u32());
        in.u32(); // original shading id
        r.shadings.push_back(std::move(s));
    }
}

} // namespace

void readSetDeclaration(BitReader& in, PointLineSet& set)
{
    in.u32(); // chain index
    // Receives the attribute word, which nothing here needs for a set.
    std::uint32_t reserved = 0;
    readMaxDescription(in, set, reserved, set.maxPrimitives);
    in.u32(); // quality factors
    in.u32();
    in.u32();
    set.positionIq = in.f32();
    // The other inverse quantisations, the resource parameters and the skeleton: not needed.
}

void readSetUpdates(BitReader& in, PointLineSet& set, const Limits& limits)
{
    in.u32(); // chain index
    // Updates start to end - 1 are in this block, and update r creates position r. Blocks must
    // therefore join without a gap or overlap; start equal to end adds nothing.
    const std::uint32_t start = in.u32(), end = in.u32();
    if (start != set.positions.size() || end < start)
        fail(set, "has resolution updates out of order");
    if (end > set.maxPositions)
        fail(set, "has more positions than it declares");
    // The difference can't wrap, since end >= start was checked above. A block of 100 bytes may
    // ask for 100 * 64 + 1024 = 7424 updates.
    if (end - start > budget(in))
        fail(set, "has more resolution updates than its data can hold");
    std::uint64_t work = 0;
    for (std::uint32_t r = start; r < end; ++r) {
        checkCancel(limits, r);
        std::uint32_t split = 0;
        if (r == 0) {
            // There is nothing to split yet, but the stream still codes a value here that has to
            // be consumed.
            in.cu32(cZero);
        } else {
            // The context has as many symbols as there are positions so far, so it changes with
            // each update: at r = 10 the values are 0 to 9.
            split = in.cu32(staticContext(r));
            if (split >= r)
                fail(set, "splits a position it does not have");
        }
        set.positions.push_back(newPosition(in, r ? set.positions[split] : Vec3f{0, 0, 0}, set.positionIq));
        const std::uint32_t normals = in.cu32(cNormalCount);
        // Subtracting from the maximum avoids a 32-bit sum that could wrap. With a maximum of 10
        // and 8 present, 3 more fail because 3 > 2.
        if (normals > set.maxNormals - std::min(set.maxNormals, set.normals))
            fail(set, "has more normals than it declares");
        set.normals += normals;
        for (std::uint32_t k = 0; k < normals; ++k) {
            in.cu8(cNormalDiffSign);
            in.cu32(cNormalDiffX);
            in.cu32(cNormalDiffY);
            in.cu32(cNormalDiffZ);
        }
        const std::uint32_t count = in.cu32(set.lines ? cLineCount : cPointCount);
        if (count > set.maxPrimitives - std::min<std::uint64_t>(set.maxPrimitives, set.primitives.size()) ||
            set.primitives.size() + count > limits.maxFaces)
            fail(set, set.lines ? "has more lines than it declares" : "has more points than it declares");
        // The extra 1 charges updates that bring no primitives. The total runs over the whole
        // block, so many moderate counts are stopped as well as a single huge one.
        work += count + 1;
        if (work > budget(in))
            fail(set, "has more primitives than its data can hold");
        for (std::uint32_t i = 0; i < count; ++i) {
            PointLineSet::Primitive prim;
            prim.shading = in.cu32(cShading);
            if (prim.shading >= set.shadings.size())
                fail(set, "has a primitive with a shading it does not declare");
            // A point sits on the position just added. A line replaces this with an earlier
            // position and ends at the new one, so it can't join a position to itself.
            prim.a = r;
            if (set.lines) {
                if (r == 0)
                    fail(set, "has a line before it has two positions");
                prim.a = in.cu32(staticContext(r));
                if (prim.a >= r)
                    fail(set, "has a line to a position it does not have");
                prim.b = r;
            }
            // A point has one end and a line two; each end codes a normal index and then its
            // attributes, all of which are read and dropped.
            for (int terminal = 0; terminal < (set.lines ? 2 : 1); ++terminal) {
                in.cu32(cNormalIndex);
                readVertexAttributes(in, set, prim.shading);
            }
            set.primitives.push_back(prim);
        }
    }
}

void readMeshDeclaration(BitReader& in, Mesh& mesh)
{
    in.u32(); // chain index
    readMaxDescription(in, mesh, mesh.attributes, mesh.maxFaces);
    // The minimum is the number of positions the base mesh must have, and the maximum is where the
    // updates must stop.
    mesh.minResolution = in.u32();
    mesh.maxResolution = in.u32();
    in.u32(); // quality factors
    in.u32();
    in.u32();
    mesh.positionIq = in.f32();
    mesh.normalIq = in.f32();
    mesh.textureIq = in.f32();
    mesh.diffuseIq = in.f32();
    mesh.specularIq = in.f32();
    // Normal crease, update and tolerance parameters and the skeleton follow: nothing needed.
    if (mesh.minResolution > mesh.maxResolution || mesh.maxResolution > mesh.maxPositions)
        fail(mesh, "declares resolutions that do not fit its positions");
}

void readBaseMesh(BitReader& in, Mesh& mesh, const Limits& limits)
{
    // hasBase catches a repeat even if the first base mesh was empty; the resolution catches a
    // base mesh that arrives after updates have already added positions.
    if (mesh.hasBase || mesh.resolution != 0)
        fail(mesh, "has a second base mesh");
    in.u32(); // chain index
    const std::uint32_t faces = in.u32(), positions = in.u32(), normals = in.u32(), diffuse = in.u32(),
                        specular = in.u32(), textureCoords = in.u32();
    if (faces > mesh.maxFaces || positions > mesh.maxPositions || normals > mesh.maxNormals ||
        diffuse > mesh.maxDiffuse || specular > mesh.maxSpecular || textureCoords > mesh.maxTextureCoords)
        fail(mesh, "has a base mesh larger than its declaration");
    // Updates continue from this count, so a different number of positions would give later split
    // indices another meaning.
    if (positions != mesh.minResolution)
        fail(mesh, "has a base mesh whose positions are not its minimum resolution");
    if (faces > limits.maxFaces)
        fail(mesh, "has more faces than can be read");
    // Every list is plain floats: its bytes must be there before anything is allocated.
    in.need((static_cast<std::uint64_t>(positions) + normals) * 12 +
            (static_cast<std::uint64_t>(diffuse) + specular + textureCoords) * 16);
    auto vec3 = [&](std::vector<Vec3f>& out, std::uint32_t n) {
        out.resize(n);
        // The braces guarantee that the reads run left to right; as function arguments their order
        // would be open and the coordinates could be swapped.
        for (Vec3f& v : out)
            v = {in.f32(), in.f32(), in.f32()};
    };
    auto vec4 = [&](std::vector<std::array<float, 4>>& out, std::uint32_t n) {
        out.resize(n);
        for (auto& v : out)
            v = {in.f32(), in.f32(), in.f32(), in.f32()};
    };
    vec3(mesh.positions, positions);
    vec3(mesh.normals, normals);
    vec4(mesh.diffuse, diffuse);
    vec4(mesh.specular, specular);
    vec4(mesh.textureCoords, textureCoords);
    // Uncompressed, a face takes at least 16 bytes: a U32 shading and three U32 positions.
    // Compressed, it can take less than a byte, so only the budget can bound the count.
    if (!in.compressed())
        in.need(static_cast<std::uint64_t>(faces) * 16);
    else if (faces > budget(in))
        fail(mesh, "has more faces than its data can hold");
    const bool withNormals = (mesh.attributes & kNoNormals) == 0;
    for (std::uint32_t f = 0; f < faces; ++f) {
        Face face;
        face.shading = in.cu32(cShading);
        if (face.shading >= mesh.shadings.size())
            fail(mesh, "has a face with a shading it does not declare");
        const ShadingDescription& s = mesh.shadings[face.shading];
        for (Corner& c : face.corners) {
            // Per corner the order is position, normal, diffuse, specular, texture layers. The
            // colour and texture indices are checked but not kept.
            c.position = index(in, positions, mesh, "positions");
            if (withNormals)
                c.normal = index(in, normals, mesh, "normals");
            if (s.attributes & 1)
                index(in, diffuse, mesh, "diffuse colours");
            if (s.attributes & 2)
                index(in, specular, mesh, "specular colours");
            for (std::size_t l = 0; l < s.textureDimensions.size(); ++l)
                index(in, textureCoords, mesh, "texture coordinates");
        }
        mesh.faces.push_back(face);
    }
    mesh.hasBase = true;
    mesh.resolution = positions;
}

void readResolutionUpdates(BitReader& in, Mesh& mesh, const Limits& limits)
{
    in.u32(); // chain index
    const std::uint32_t start = in.u32(), end = in.u32();
    // Also makes sure the base mesh, when the declaration calls for one, has been taken in its
    // place before the updates.
    if (start != mesh.resolution || end < start)
        fail(mesh, "has resolution updates out of order");
    if (end > mesh.maxResolution)
        fail(mesh, "has more resolution updates than it declares");
    if (end - start > budget(in))
        fail(mesh, "has more resolution updates than its data can hold");
    // Builds the position-to-faces lists on the first block of updates. The loop below keeps them
    // current, so a later block finds the sizes equal and skips this.
    if (mesh.facesAt.size() != mesh.positions.size()) {
        mesh.facesAt.assign(mesh.positions.size(), {});
        for (std::uint32_t f = 0; f < mesh.faces.size(); ++f)
            link(mesh, f);
    }
    const bool withNormals = (mesh.attributes & kNoNormals) == 0;
    // Two limits apply over the block: facesAdded against the tighter budget for faces, and work
    // against the wider one for steps, since a few faces around a crowded position can still cost
    // many.
    std::uint64_t work = 0;
    struct NewFace {
        std::uint32_t shading, third;
        std::uint8_t orientation;
    };
    std::vector<NewFace> added;
    std::uint64_t facesAdded = 0;
    std::vector<std::uint32_t> local, marked, moveList;
    // Per position: 1 when a moved face has it, 2 when a staying one has (cleared after each update).
    std::vector<std::uint8_t> marks(mesh.positions.size(), 0);
    constexpr std::uint8_t kMoved = 1, kStayed = 2;
    for (std::uint32_t r = start; r < end; ++r) {
        checkCancel(limits, r);
        const auto current = static_cast<std::uint32_t>(mesh.positions.size());
        std::uint32_t split = 0;
        if (current == 0) {
            in.cu32(cZero); // no position to split yet
        } else {
            split = in.cu32(staticContext(current));
            if (split >= current)
                fail(mesh, "splits a position it does not have");
        }
        // The faces around the split position, newest first, and their other positions.
        std::vector<std::uint32_t> splitFaces = current ? mesh.facesAt[split] : std::vector<std::uint32_t>();
        // The stream codes one move flag per face in this order, while facesAt is in no fixed
        // order once faces have moved. The list is a copy, so the changes made to facesAt[split]
        // below don't disturb it.
        std::sort(splitFaces.begin(), splitFaces.end(), std::greater<std::uint32_t>());
        local.clear();
        for (std::uint32_t f : splitFaces) {
            if (!plainShading(mesh, mesh.faces[f].shading))
                fail(mesh, "has resolution updates on vertex-coloured or textured faces, which this reader "
                           "does not read");
            for (const Corner& c : mesh.faces[f].corners)
                if (c.position != split)
                    insertDescending(local, c.position);
        }
        readColours(in, mesh.diffuse, cDiffuseCount, cDiffuseColourSign, cColourDiffR, mesh.maxDiffuse, mesh);
        readColours(in, mesh.specular, cSpecularCount, cSpecularColourSign, cColourDiffR, mesh.maxSpecular, mesh);
        readColours(in, mesh.textureCoords, cTexCoordCount, cTexCoordSign, cTexDiffU, mesh.maxTextureCoords, mesh);

        // New faces are first only collected: the move flags depend on all of them and concern
        // just the faces that existed before this update.
        const std::uint32_t newFaces = in.cu32(cFaceCount);
        if (newFaces > mesh.maxFaces - std::min<std::uint64_t>(mesh.maxFaces, mesh.faces.size()) ||
            mesh.faces.size() + newFaces > limits.maxFaces)
            fail(mesh, "has more faces than it declares");
        work += newFaces + splitFaces.size() + 1;
        facesAdded += newFaces;
        if (work > workBudget(in) || facesAdded > budget(in))
            fail(mesh, "has more faces than its data can hold");
        added.clear();
        for (std::uint32_t j = 0; j < newFaces; ++j) {
            NewFace nf{};
            nf.shading = in.cu32(cShading);
            if (nf.shading >= mesh.shadings.size())
                fail(mesh, "has a face with a shading it does not declare");
            if (!plainShading(mesh, nf.shading))
                fail(mesh, "has resolution updates on vertex-coloured or textured faces, which this reader "
                           "does not read");
            nf.orientation = in.cu8(cFaceOrientation);
            // Type 1 picks the third corner by its place among the split's neighbours, which takes
            // fewer distinct symbols; other types name it among all positions.
            if (in.cu8(cThirdPositionType) == 1) {
                const std::uint32_t i = in.cu32(cLocalThirdPosition);
                if (i >= local.size())
                    fail(mesh, "has a new face whose third corner is outside the split's neighbours");
                nf.third = local[i];
            } else {
                if (current == 0)
                    fail(mesh, "has a new face before it has positions");
                nf.third = in.cu32(staticContext(current));
                if (nf.third >= current)
                    fail(mesh, "has a new face whose third corner is outside its positions");
            }
            // A third corner equal to the split position would give a face with two identical
            // corners.
            if (current == 0 || nf.third == split)
                fail(mesh, "has a degenerate new face");
            // Later faces of this update can name this corner locally, and the places shift: with
            // neighbours 9, 5, 2, place 1 is 5, but once 7 has been added it is 7.
            insertDescending(local, nf.third);
            added.push_back(nf);
        }
        // Which faces around the split position move to the new position.
        moveList.clear();
        work += splitFaces.size() * (added.size() + 1);
        if (work > workBudget(in))
            fail(mesh, "has more faces than its data can hold");
        for (std::uint32_t f : splitFaces) {
            const Face& face = mesh.faces[f];
            std::uint32_t context = cStayMove0;
            for (const NewFace& nf : added) {
                // The first new face that shares an edge with this one decides the context.
                // Direction +1 with orientation 1, or -1 with any other orientation, gives
                // cStayMove1; a mismatch gives cStayMove2. The choice only selects a histogram,
                // but a wrong one would decode wrong flags from there on.
                const int e = edge(face, split, nf.third);
                if (e != 0) {
                    context = (e > 0) == (nf.orientation == 1) ? cStayMove1 : cStayMove2;
                    break;
                }
            }
            // Without a shared edge, the faces already decided serve as the hint: a corner in
            // common with a moved face comes before one in common with a staying face. This is why
            // the flags must be read one face at a time, with the marks updated in between.
            if (context == cStayMove0 && touches(face, marks, kMoved))
                context = cStayMove3;
            else if (context == cStayMove0 && touches(face, marks, kStayed))
                context = cStayMove4;
            const bool move = in.cu8(context) == 1;
            if (move)
                moveList.push_back(f);
            for (const Corner& c : face.corners)
                if (c.position != split) {
                    marks[c.position] |= move ? kMoved : kStayed;
                    marked.push_back(c.position);
                }
        }
        // Clears only what was marked, so the cost follows the faces touched and not the size of
        // the mesh. Positions listed twice do no harm.
        for (std::uint32_t p : marked)
            marks[p] = 0;
        marked.clear();
        // Taking each moved face out of the split's list scans that list, hence the product.
        if (!moveList.empty())
            work += moveList.size() * mesh.facesAt[split].size();
        if (work > workBudget(in))
            fail(mesh, "has more faces than its data can hold");
        // facesAt and marks get their entry for the new position before positions does. Until the
        // position is appended, faces may hold an index one past the end, so no face geometry may
        // be computed in between.
        mesh.facesAt.emplace_back();
        marks.push_back(0);
        for (std::uint32_t f : moveList) {
            for (Corner& c : mesh.faces[f].corners)
                if (c.position == split)
                    c.position = current;
            std::vector<std::uint32_t>& at = mesh.facesAt[split];
            at.erase(std::remove(at.begin(), at.end(), f), at.end());
            mesh.facesAt[current].push_back(f);
        }
        for (const NewFace& nf : added) {
            Face face;
            face.shading = nf.shading;
            // The orientation sets the winding: for split 4, new position 12 and third 7,
            // orientation 1 gives 4, 12, 7 and any other value 12, 4, 7.
            face.corners[0].position = nf.orientation == 1 ? split : current;
            face.corners[1].position = nf.orientation == 1 ? current : split;
            face.corners[2].position = nf.third;
            mesh.faces.push_back(face);
            link(mesh, static_cast<std::uint32_t>(mesh.faces.size() - 1));
        }
        // The new position: a difference from the split position.
        const Vec3f p = newPosition(in, current ? mesh.positions[split] : Vec3f{0, 0, 0}, mesh.positionIq);
        if (mesh.positions.size() >= mesh.maxPositions)
            fail(mesh, "has more positions than it declares");
        // From here on positions, facesAt and marks have equal length again, and the normals below
        // can be computed.
        mesh.positions.push_back(p);
        if (withNormals) {
            // New normals for the new position and its neighbours. The stream codes them as
            // rotations of a prediction from the faces around; the faces' own normal stands in.
            std::vector<std::uint32_t> around{current};
            // Takes the corners of all faces now at the new position, moved and added, so the list
            // includes the split position whenever it shares one of them. Sorted without repeats,
            // it gives the order in which the stream codes normals.
            for (std::uint32_t f : mesh.facesAt[current])
                for (const Corner& c : mesh.faces[f].corners)
                    around.push_back(c.position);
            std::sort(around.begin(), around.end());
            around.erase(std::unique(around.begin(), around.end()), around.end());
            for (std::uint32_t n : around) {
                std::vector<std::uint32_t> at = mesh.facesAt[n];
                work += at.size() + 1;
                if (work > workBudget(in))
                    fail(mesh, "has more faces than its data can hold");
                // One normal index follows per face in ascending order. Sorting a copy leaves the
                // mesh's own list alone.
                std::sort(at.begin(), at.end());
                const std::uint32_t count = in.cu32(cNormalCount);
                // There can be no more new normals than faces to use them. A position without
                // faces must therefore bring none.
                if (count > at.size() || mesh.normals.size() + count > mesh.maxNormals)
                    fail(mesh, "has more normals than it declares");
                Vec3f sum{0, 0, 0};
                for (std::uint32_t f : at) {
                    const Vec3f fn = faceNormal(mesh, mesh.faces[f]);
                    for (int k = 0; k < 3; ++k)
                        sum[static_cast<std::size_t>(k)] += fn[static_cast<std::size_t>(k)];
                }
                const float len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
                // When the face normals cancel out or have no area, the zero vector is kept.
                if (len > 0)
                    for (float& x : sum)
                        x /= len;
                for (std::uint32_t k = 0; k < count; ++k) {
                    in.cu8(cNormalDiffSign);
                    in.cu32(cNormalDiffX);
                    in.cu32(cNormalDiffY);
                    in.cu32(cNormalDiffZ);
                }
                const auto base = static_cast<std::uint32_t>(mesh.normals.size());
                // All new normals of this position get the same vector, because the coded
                // rotations are skipped; the indices still have to be read and checked.
                mesh.normals.insert(mesh.normals.end(), count, sum);
                for (std::uint32_t f : at) {
                    const std::uint32_t i = in.cu32(cNormalIndex);
                    if (i >= count)
                        fail(mesh, "has a normal index outside its new normals");
                    // Indices count from this position's first new normal: with 20 normals before,
                    // index 2 becomes 22. Only the corner at n changes; the face's other corners
                    // keep theirs until their own turn.
                    for (Corner& c : mesh.faces[f].corners)
                        if (c.position == n)
                            c.normal = base + i;
                }
            }
            mesh.updatedNormals = true;
        }
        // Advancing after each completed update, not once per block, keeps the resolution in step
        // with the positions even if a later update throws.
        mesh.resolution = r + 1;
    }
}

} // namespace bvxcad::u3d
