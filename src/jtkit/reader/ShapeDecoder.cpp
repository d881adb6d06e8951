// Tri-strip set shape LOD segments of JT 8: lossless raw vertex records or lossy quantised
// coordinates, normals, texture coordinates and colours with their index list.
#include "jtkit/JtkShape.h"
#include "jtkit/reader/Int32Codec.h"
#include "jtkit/reader/JtFile.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/Model.h"
#include "jtkit/reader/NormalCodec.h"
#include "jtkit/reader/Quantizer.h"

#include <cmath>

namespace bvxjt::detail {

namespace {

// Bits of the binding word. Their order is not the storage order, which differs again between the
// lossless and the lossy form.
constexpr std::uint32_t kBindNormal = 0x1, kBindTexture = 0x2, kBindColour = 0x4;
// More vertices than this in one shape segment is taken as broken data.
constexpr std::int32_t kMaxVertices = 1 << 24;

bool readQuantizers(ByteReader& r, int n, Quantizer* q)
{
    for (int i = 0; i < n; ++i) {
        q[i].min = r.f32();
        q[i].max = r.f32();
        q[i].bits = r.u8();
        // Codes are signed 32-bit values, and 31 bits give a greatest code of 2147483647, which
        // just fits. Bounds that are not finite are refused here because the lossy path doesn't
        // test its decoded floats again.
        if (q[i].bits > 31 || !std::isfinite(q[i].min) || !std::isfinite(q[i].max))
            return false;
    }
    return r.ok();
}

// A quantised array: quantisers, count, one Lag1 packet per component.
bool readQuantizedArray(ByteReader& r, int components, std::vector<float>& out, std::int32_t& count,
                        std::string& error)
{
    // Room for four components at most; the callers ask for two or three.
    Quantizer q[4];
    if (!readQuantizers(r, components, q)) {
        error = "broken shape data: quantiser";
        return false;
    }
    count = r.i32();
    if (!r.ok() || count < 0 || count > kMaxVertices) {
        error = "broken shape data: vertex count";
        return false;
    }
    std::vector<std::int32_t> codes;
    // The file stores all codes of one component, then all of the next, while the output holds the
    // components of a vertex side by side.
    for (int c = 0; c < components; ++c) {
        if (!readInt32Packet(r, Predictor::Lag1, codes, error))
            return false;
        if (codes.size() != static_cast<std::size_t>(count)) {
            error = "broken shape data: component count differs from the vertex count";
            return false;
        }
        // Sized only once real data backs the count.
        if (c == 0)
            out.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(components), 0.0f);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // With 0 bits any code passes, as the value is then the minimum whatever the code.
            if (!q[c].valid(codes[i])) {
                error = "broken shape data: quantised value out of its range";
                return false;
            }
            // Component 1 of vertex 2 in a three-component array lands at 2 * 3 + 1 = 7. For a
            // range of 0 to 6 in 2 bits there are 3 steps, so code 1 gives 2.
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = q[c].at(codes[i]);
        }
    }
    return true;
}

// One bit width serves all normals. Each normal is built from four codes, one from each of four
// packets of equal length.
bool readNormals(ByteReader& r, std::vector<float>& out, std::int32_t& count, std::string& error)
{
    const int bits = r.u8();
    count = r.i32();
    if (!r.ok() || bits > 30 || count < 0 || count > kMaxVertices) {
        error = "broken shape data: normal header";
        return false;
    }
    std::vector<std::int32_t> codes[4];
    for (auto& c : codes) {
        if (!readInt32Packet(r, Predictor::Lag1, c, error))
            return false;
        if (c.size() != static_cast<std::size_t>(count)) {
            error = "broken shape data: normal code count differs from the normal count";
            return false;
        }
    }
    // Sized only after all four packets proved as long as the count says.
    out.resize(static_cast<std::size_t>(count) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        if (!decodeNormal(bits, codes[0][i], codes[1][i], codes[2][i], codes[3][i], &out[i * 3])) {
            error = "broken shape data: normal code out of its range";
            return false;
        }
    return true;
}

// Values per vertex, side by side: three for positions, normals and colours, two for texture
// coordinates. An empty n, t or c means that the shape has none; one that is filled must cover
// every vertex, because emitStrips() checks indices against the vertex count alone.
struct Arrays {
    std::vector<float> v, n, t, c;
};

// Turns the strip bounds and the index list into one primitive per strip. Bounds overlap by one,
// so {0, 4, 7} gives two strips, over index entries 0 to 3 and 4 to 6.
bool emitStrips(JtkShape& shape, const std::vector<std::int32_t>& prims, const std::vector<std::int32_t>& index,
                const Arrays& a, std::size_t vertexCount, std::string& error)
{
    // Without this an empty list would be taken as valid only by the loop test; a single bound
    // also gives no strip.
    if (prims.empty())
        return true;
    std::vector<float> v, n, t, c;
    for (std::size_t s = 0; s + 1 < prims.size(); ++s) {
        const std::int32_t from = prims[s], to = prims[s + 1];
        if (from < 0 || to < from || static_cast<std::size_t>(to) > index.size()) {
            error = "broken shape data: strip bounds outside the index list";
            return false;
        }
        v.clear(), n.clear(), t.clear(), c.clear();
        for (std::int32_t k = from; k < to; ++k) {
            const std::int32_t i = index[static_cast<std::size_t>(k)];
            if (i < 0 || static_cast<std::size_t>(i) >= vertexCount) {
                error = "broken shape data: vertex index out of range";
                return false;
            }
            const auto u = static_cast<std::size_t>(i);
            // Shared vertices are copied out, so each primitive gets its own full arrays with no
            // index list.
            v.insert(v.end(), &a.v[u * 3], &a.v[u * 3] + 3);
            if (!a.n.empty())
                n.insert(n.end(), &a.n[u * 3], &a.n[u * 3] + 3);
            if (!a.t.empty())
                t.insert(t.end(), &a.t[u * 2], &a.t[u * 2] + 2);
            if (!a.c.empty())
                c.insert(c.end(), &a.c[u * 3], &a.c[u * 3] + 3);
        }
        // Equal neighbouring bounds make an empty strip, which is left out.
        if (v.empty())
            continue;
        const int count = static_cast<int>(v.size() / 3);
        shape.addPrimitive(v.data(), count, n.empty() ? nullptr : n.data(), n.empty() ? 0 : count,
                           c.empty() ? nullptr : c.data(), c.empty() ? 0 : count, t.empty() ? nullptr : t.data(),
                           t.empty() ? 0 : count);
    }
    return true;
}

bool readLossless(ByteReader& r, std::uint32_t binding, const std::vector<std::int32_t>& prims, JtkShape& shape,
                  std::string& error)
{
    const std::int32_t rawSize = r.count(0);
    const std::int32_t packedSize = r.count(1);
    // A vertex with everything bound takes 3 + 3 + 2 + 3 = 11 floats, or 44 bytes, so this is the
    // vertex limit in bytes. The product still fits a 32-bit integer.
    if (!r.ok() || rawSize > kMaxVertices * 44) {
        error = "broken shape data: raw vertex data size";
        return false;
    }
    std::vector<std::uint8_t> raw;
    // A packed size of zero means that the raw bytes follow as they are, and the raw size then has
    // to fit the remaining data.
    if (packedSize > 0) {
        // The result must have exactly the announced size; shorter output is refused as well.
        if (!inflateBounded(r.here(), static_cast<std::size_t>(packedSize), static_cast<std::size_t>(rawSize), raw) ||
            raw.size() != static_cast<std::size_t>(rawSize)) {
            error = "broken shape data: compressed vertex data";
            return false;
        }
        r.skip(static_cast<std::size_t>(packedSize));
    } else {
        if (static_cast<std::size_t>(rawSize) > r.remaining()) {
            error = "broken shape data: vertex data past the segment";
            return false;
        }
        raw.assign(r.here(), r.here() + rawSize);
        r.skip(static_cast<std::size_t>(rawSize));
    }
    // One record per vertex: texture coordinates, colour, normal, position.
    const std::size_t floats = 3 + ((binding & kBindNormal) ? 3 : 0) + ((binding & kBindTexture) ? 2 : 0) +
                               ((binding & kBindColour) ? 3 : 0);
    // With normals alone bound, a record is 6 floats or 24 bytes, so 240 raw bytes hold 10
    // vertices. The size is never zero, since the position is always there.
    const std::size_t record = floats * 4;
    if (raw.size() % record != 0) {
        error = "broken shape data: raw vertex data is not a whole number of vertices";
        return false;
    }
    const std::size_t count = raw.size() / record;
    // The unpacked bytes keep the byte order of the segment.
    ByteReader in(raw.data(), raw.size(), r.bigEndian());
    Arrays a;
    for (std::size_t i = 0; i < count; ++i) {
        auto take = [&](std::vector<float>& dst, int k) {
            for (int j = 0; j < k; ++j)
                dst.push_back(in.f32());
        };
        if (binding & kBindTexture)
            take(a.t, 2);
        if (binding & kBindColour)
            take(a.c, 3);
        if (binding & kBindNormal)
            take(a.n, 3);
        take(a.v, 3);
    }
    for (const auto* arr : {&a.v, &a.n, &a.t, &a.c})
        for (float f : *arr)
            if (!std::isfinite(f)) {
                error = "broken shape data: vertex data is not a number";
                return false;
            }
    // Records are stored in strip order here, so the index list is simply 0, 1, 2 and so on, and
    // the strip bounds address the vertices directly.
    std::vector<std::int32_t> index(count);
    for (std::size_t i = 0; i < count; ++i)
        index[i] = static_cast<std::int32_t>(i);
    return emitStrips(shape, prims, index, a, count, error);
}

// The arrays follow one another as positions, normals, texture coordinates and colours, with the
// index list last. The position count is the one the others are held to.
bool readLossy(ByteReader& r, std::uint32_t binding, const std::vector<std::int32_t>& prims, JtkShape& shape,
               std::string& error)
{
    Arrays a;
    std::int32_t count = 0, other = 0;
    if (!readQuantizedArray(r, 3, a.v, count, error))
        return false;
    // Each bound array must hold one item per vertex.
    auto sameCount = [&](bool read, const char* what) {
        // The array has been read before this body runs, so its count is already set. When that
        // read failed, the count is not compared and the message it left stays.
        if (read && other != count) {
            error = std::string("broken shape data: ") + what + " count differs from the vertex count";
            return false;
        }
        return read;
    };
    if ((binding & kBindNormal) && !sameCount(readNormals(r, a.n, other, error), "normal"))
        return false;
    if ((binding & kBindTexture) && !sameCount(readQuantizedArray(r, 2, a.t, other, error), "texture coordinate"))
        return false;
    if ((binding & kBindColour) && !sameCount(readQuantizedArray(r, 3, a.c, other, error), "colour"))
        return false;
    std::vector<std::int32_t> index;
    // These indices let strips share vertices, unlike the lossless form.
    if (!readInt32Packet(r, Predictor::StripIndex, index, error))
        return false;
    return emitStrips(shape, prims, index, a, static_cast<std::size_t>(count), error);
}

} // namespace

// Opens the element, checks that it suits the shape, reads the strip bounds and hands the rest to
// the lossless or lossy reader. The shape's own type decides which element is expected.
bool decodeShapeSegment(const std::vector<std::uint8_t>& bytes, bool big, JtkShape& shape, std::string& error)
{
    ByteReader seg(bytes.data(), bytes.size(), big);
    const std::int32_t length = seg.count(1);
    ByteReader r = seg.sub(static_cast<std::size_t>(length));
    const Guid type = r.guid();
    r.u8();  // base type
    if (!seg.ok() || !r.ok()) {
        error = "broken shape segment: element length past the segment";
        return false;
    }
    const bool lines = shape.typeID() == JtkLINE_STRIP_SET;
    if (type != (lines ? guids::PolylineSetShapeLOD : guids::TriStripSetShapeLOD)) {
        error = lines ? "shape segment holds no line-strip set" : "shape segment holds no tri-strip set";
        return false;
    }
    r.i16();  // version
    const std::uint32_t binding = r.u32();
    std::uint8_t quant[4];
    for (auto& q : quant)
        q = r.u8();
    // Stored for line strips only. Reading it for tri-strips would shift everything after it by
    // four bytes.
    if (lines)
        r.f32();  // area factor
    // The compressed representation repeats version, bindings and quantisation.
    r.i16();
    r.u32();
    r.u8();
    for (int i = 0; i < 4; ++i)
        r.u8();
    if (!r.ok()) {
        error = "broken shape segment: header past the element";
        return false;
    }
    std::vector<std::int32_t> prims;
    if (!readInt32Packet(r, Predictor::Stride1, prims, error))
        return false;
    // The first quantisation byte picks the form: zero means that positions were not quantised and
    // raw records follow.
    const bool ok = quant[0] == 0 ? readLossless(r, binding, prims, shape, error)
                                  : readLossy(r, binding, prims, shape, error);
    // The shape has to use up the element exactly; leftover bytes count as an error even though
    // the strips were read.
    if (ok && r.remaining() != 0) {
        error = "broken shape segment: data left after the shape";
        return false;
    }
    return ok;
}

} // namespace bvxjt::detail
