#include "jtkit/reader/TriStripSet9.h"

#include "jtkit/JtkShape.h"
#include "jtkit/reader/Int32Codec.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/NormalCodec.h"
#include "jtkit/reader/Quantizer.h"
#include "jtkit/reader/TopologyDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bvxjt::detail {

namespace {

constexpr std::uint64_t kCoordinateBits = 0x7, kNormalBit = 0x8, kColourBits = 0x30, kTexture0Bits = 0xF00;

std::uint64_t readU64(ByteReader& r)
{
    const std::uint64_t a = r.u32(), b = r.u32();
    return r.bigEndian() ? a << 32 | b : b << 32 | a;
}

// Version fields are 16 bits wide in JT 9 and 8 bits from JT 10 on.
void skipVersion(ByteReader& r, int major) { major >= 10 ? void(r.u8()) : void(r.i16()); }

using PacketReader = bool (*)(ByteReader&, Predictor, std::vector<std::int32_t>&, std::string&, std::size_t*);

// JT 9 and JT 10 differ in their packets and in how vertex arrays split their values. All
// packets of a shape share one budget of values.
struct Layout {
    int major;
    PacketReader reader;
    mutable std::size_t budget;
    Layout(int m, std::size_t bytes) :
        major(m), reader(m >= 10 ? readInt32Packet3 : readInt32Packet2), budget((1u << 20) + 64 * bytes)
    { }
    bool packet(ByteReader& r, Predictor p, std::vector<std::int32_t>& out, std::string& error) const
    {
        return reader(r, p, out, error, &budget);
    }
};

bool readPackets(ByteReader& r, const Layout& layout, std::vector<std::int32_t>* streams, int count,
                 Predictor p, std::string& error)
{
    for (int i = 0; i < count; ++i)
        if (!layout.packet(r, p, streams[i], error))
            return false;
    return true;
}

bool readTopology(ByteReader& r, const Layout& layout, TopologySymbols& s, std::string& error)
{
    if (!readPackets(r, layout, s.degrees, 8, Predictor::None, error) ||
        !readPackets(r, layout, &s.valences, 1, Predictor::None, error) ||
        !readPackets(r, layout, &s.groups, 1, Predictor::None, error) ||
        !readPackets(r, layout, &s.flags, 1, Predictor::Lag1, error) ||
        !readPackets(r, layout, s.attrMasks, 8, Predictor::None, error) ||
        !readPackets(r, layout, &s.attrMasks30, 1, Predictor::None, error) ||
        (layout.major < 10 && !readPackets(r, layout, &s.attrMasks60, 1, Predictor::None, error)))
        return false;
    // The masks of faces over 64 corners are a plain vector of words.
    const std::int32_t words = r.count(4);
    for (std::int32_t i = 0; i < words && r.ok(); ++i)
        s.attrMasksLarge.push_back(r.i32());
    if (!r.ok()) {
        error = "broken shape data: attribute masks past the element";
        return false;
    }
    if (!readPackets(r, layout, &s.splitFaces, 1, Predictor::Lag1, error) ||
        !readPackets(r, layout, &s.splitSlots, 1, Predictor::None, error))
        return false;
    r.u32(); // hash of the streams
    if (!r.ok()) {
        error = "broken shape data: topology past the element";
        return false;
    }
    return true;
}

float asFloat(std::int32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Each component's packets hold count values; packets are read before anything is sized.
bool readComponents(ByteReader& r, const Layout& layout, int packets, std::int32_t count, Predictor p,
                    std::vector<std::vector<std::int32_t>>& out, std::string& error)
{
    out.assign(static_cast<std::size_t>(packets), {});
    for (auto& v : out) {
        if (!layout.packet(r, p, v, error))
            return false;
        if (v.size() != static_cast<std::size_t>(count)) {
            error = "broken shape data: component count differs from its array";
            return false;
        }
    }
    return true;
}

// Exact floats: in JT 9 an exponent (sign included) and a mantissa stream per component, from
// JT 10 on one stream of their bits.
bool readExactFloats(ByteReader& r, const Layout& layout, std::int32_t count, Predictor p,
                     std::vector<float>& out, std::string& error, std::size_t components = 3)
{
    const int perComponent = layout.major >= 10 ? 1 : 2;
    std::vector<std::vector<std::int32_t>> codes;
    if (!readComponents(r, layout, static_cast<int>(components) * perComponent, count, p, codes, error))
        return false;
    out.assign(static_cast<std::size_t>(count) * components, 0.0f);
    for (std::size_t c = 0; c < components; ++c)
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            const float f = perComponent == 1
                ? asFloat(codes[c][i])
                : asFloat(static_cast<std::int32_t>(
                      static_cast<std::uint32_t>(codes[c * 2][i]) << 23 |
                      (static_cast<std::uint32_t>(codes[c * 2 + 1][i]) & 0x7FFFFFu)));
            if (!std::isfinite(f)) {
                error = "broken shape data: vertex value is not a number";
                return false;
            }
            out[i * components + c] = f;
        }
    return true;
}

bool readCoordinates(ByteReader& r, const Layout& layout, std::vector<float>& out, std::string& error)
{
    const std::int32_t count = r.i32();
    const int components = r.u8();
    Quantizer q[3];
    for (auto& c : q) {
        c.min = r.f32();
        c.max = r.f32();
        c.bits = r.u8();
    }
    if (!r.ok() || count < 0 || components != 3) {
        error = components != 3 && r.ok()
            ? "vertex coordinates of " + std::to_string(components) + " components are not read"
            : "broken shape data: vertex coordinate header";
        return false;
    }
    for (const auto& c : q)
        if (c.bits > 31 || !std::isfinite(c.min) || !std::isfinite(c.max)) {
            error = "broken shape data: vertex coordinate quantiser";
            return false;
        }
    if (q[0].bits == 0) {
        if (!readExactFloats(r, layout, count, Predictor::Lag1, out, error))
            return false;
    } else {
        std::vector<std::vector<std::int32_t>> codes;
        if (!readComponents(r, layout, 3, count, Predictor::Lag1, codes, error))
            return false;
        out.assign(static_cast<std::size_t>(count) * 3, 0.0f);
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t i = 0; i < codes[c].size(); ++i) {
                if (!q[c].valid(codes[c][i])) {
                    error = "broken shape data: quantised value out of its range";
                    return false;
                }
                out[i * 3 + c] = q[c].at(codes[c][i]);
            }
    }
    r.u32(); // hash
    return r.ok() || (error = "broken shape data: vertex coordinates past the element", false);
}

bool readNormals(ByteReader& r, const Layout& layout, std::vector<float>& out, std::string& error)
{
    const std::int32_t count = r.i32();
    const int components = r.u8();
    const int bits = r.u8();
    if (!r.ok() || count < 0 || components != 3 || bits > 13) {
        error = "broken shape data: normal header";
        return false;
    }
    if (bits == 0) {
        if (!readExactFloats(r, layout, count, Predictor::None, out, error))
            return false;
    } else {
        // JT 9 keeps sextant, octant, theta and psi in four streams, JT 10 packs them into one
        // code (3 + 3 + bits + bits bits).
        std::vector<std::vector<std::int32_t>> codes;
        if (!readComponents(r, layout, layout.major >= 10 ? 1 : 4, count, Predictor::None, codes, error))
            return false;
        out.assign(static_cast<std::size_t>(count) * 3, 0.0f);
        const std::uint32_t mask = (1u << bits) - 1;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            std::int32_t part[4];
            for (std::size_t k = 0; k < 4; ++k) {
                if (codes.size() == 4) {
                    part[k] = codes[k][i];
                    continue;
                }
                const auto code = static_cast<std::uint32_t>(codes[0][i]);
                const int shift = k == 0 ? 2 * bits + 3 : k == 1 ? 2 * bits : k == 2 ? bits : 0;
                part[k] = static_cast<std::int32_t>(code >> shift & (k < 2 ? 7u : mask));
            }
            if (!decodeSphereNormal(bits, part[0], part[1], part[2], part[3], &out[i * 3])) {
                error = "broken shape data: normal code out of its range";
                return false;
            }
        }
    }
    r.u32(); // hash
    return r.ok() || (error = "broken shape data: normals past the element", false);
}

// A JT 9 array of vertex colours (RGB kept, alpha dropped) or texture coordinates (the first
// two components kept): exact floats, or codes of one uniform quantiser per component. Colour
// codes may also be of the HSV kind, which is not read: false with its reason.
bool readVertexValues(ByteReader& r, const Layout& layout, bool colours, std::vector<float>& out,
                      std::string& error)
{
    const std::size_t keep = colours ? 3 : 2;
    const std::int32_t count = r.i32();
    const int components = r.u8();
    const int bits = r.u8();
    if (!r.ok() || count < 0 || components < (colours ? 3 : 1) || components > 4 || bits > 31) {
        error = "broken shape data: vertex value header";
        return false;
    }
    std::vector<float> values;
    std::size_t stride = static_cast<std::size_t>(components);
    if (bits == 0) {
        if (!readExactFloats(r, layout, count, colours ? Predictor::Lag1 : Predictor::None, values, error,
                             stride))
            return false;
    } else {
        if (colours && r.u8() != 0) {
            error = "HSV vertex colours are not read";
            return false;
        }
        // Colours always name four quantisers and four code streams.
        if (colours)
            stride = 4;
        std::vector<Quantizer> q(stride);
        for (auto& c : q) {
            c.min = r.f32();
            c.max = r.f32();
            c.bits = r.u8();
            if (!r.ok() || c.bits > 31 || !std::isfinite(c.min) || !std::isfinite(c.max)) {
                error = "broken shape data: vertex value quantiser";
                return false;
            }
        }
        std::vector<std::vector<std::int32_t>> codes;
        if (!readComponents(r, layout, static_cast<int>(stride), count, Predictor::Lag1, codes, error))
            return false;
        values.assign(static_cast<std::size_t>(count) * stride, 0.0f);
        for (std::size_t c = 0; c < stride; ++c)
            for (std::size_t i = 0; i < codes[c].size(); ++i) {
                if (!q[c].valid(codes[c][i])) {
                    error = "broken shape data: quantised value out of its range";
                    return false;
                }
                values[i * stride + c] = q[c].at(codes[c][i]);
            }
    }
    r.u32(); // hash
    if (!r.ok()) {
        error = "broken shape data: vertex values past the element";
        return false;
    }
    out.assign(static_cast<std::size_t>(count) * keep, 0.0f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        for (std::size_t c = 0; c < std::min(keep, stride); ++c)
            out[i * keep + c] = values[i * stride + c];
    return true;
}

bool sameCorner(const PolygonCorner& a, const PolygonCorner& b)
{
    return a.vertex == b.vertex && a.attribute == b.attribute;
}

// Appends triangle t to the strip when it shares the strip's last edge, turned the way the
// strip's next triangle turns.
bool extendStrip(std::vector<PolygonCorner>& strip, const PolygonCorner* t)
{
    const std::size_t n = strip.size();
    const bool even = (n - 2) % 2 == 0;
    const PolygonCorner& first = even ? strip[n - 2] : strip[n - 1];
    const PolygonCorner& second = even ? strip[n - 1] : strip[n - 2];
    for (int i = 0; i < 3; ++i)
        if (sameCorner(t[i], first) && sameCorner(t[(i + 1) % 3], second)) {
            strip.push_back(t[(i + 2) % 3]);
            return true;
        }
    return false;
}

// Triangles that follow each other over a shared edge go into one strip; a larger polygon is
// a strip of its own: its first two corners, then alternately from the end and from the
// front, which keeps its winding and triangulates a convex one.
std::vector<std::vector<PolygonCorner>> stripsOf(const TopologyResult& t)
{
    std::vector<std::vector<PolygonCorner>> strips;
    std::vector<PolygonCorner> strip;
    auto flush = [&] {
        if (!strip.empty())
            strips.push_back(std::move(strip));
        strip.clear();
    };
    for (std::size_t p = 0; p + 1 < t.offsets.size(); ++p) {
        const std::size_t from = t.offsets[p], to = t.offsets[p + 1];
        if (to - from < 3)
            continue;
        const PolygonCorner* c = &t.corners[from];
        if (to - from == 3 && !strip.empty()) {
            // A strip of one triangle may start at any of its corners.
            bool joined = extendStrip(strip, c);
            for (int turn = 0; !joined && strip.size() == 3 && turn < 2; ++turn) {
                std::rotate(strip.begin(), strip.begin() + 1, strip.end());
                joined = extendStrip(strip, c);
            }
            if (joined)
                continue;
        }
        flush();
        std::size_t a = from, b = to;
        for (std::size_t k = 0; k < to - from; ++k)
            strip.push_back(t.corners[k == 0 || k % 2 == 1 ? a++ : --b]);
        if (to - from > 3)
            flush();
    }
    flush();
    return strips;
}

// The values of one kind a vertex record holds, `width` floats each.
struct Attribute {
    const std::vector<float>& values;
    std::size_t width;
    std::vector<float> strip;
    // The attribute record's values, when it has them.
    void add(std::int32_t record)
    {
        if (record >= 0 && static_cast<std::size_t>(record) < values.size() / width)
            strip.insert(strip.end(), &values[static_cast<std::size_t>(record) * width],
                         &values[static_cast<std::size_t>(record) * width] + width);
    }
    // The strip's values when every corner has them.
    const float* of(int corners) const
    {
        return strip.size() == static_cast<std::size_t>(corners) * width ? strip.data() : nullptr;
    }
};

bool emitPolygons(const TopologyResult& t, const std::vector<float>& v, const std::vector<float>& n,
                  const std::vector<float>& colours, const std::vector<float>& uv, JtkShape& shape,
                  std::string& error)
{
    const std::size_t vertices = v.size() / 3, normals = n.size() / 3;
    std::vector<float> pv, pn;
    Attribute pc{colours, 3, {}}, pt{uv, 2, {}};
    for (const auto& strip : stripsOf(t)) {
        pv.clear();
        pn.clear();
        pc.strip.clear();
        pt.strip.clear();
        for (const PolygonCorner& c : strip) {
            if (static_cast<std::size_t>(c.vertex) >= vertices) {
                error = "broken shape data: polygon corner without vertex coordinates";
                return false;
            }
            pv.insert(pv.end(), &v[static_cast<std::size_t>(c.vertex) * 3],
                      &v[static_cast<std::size_t>(c.vertex) * 3] + 3);
            if (c.attribute >= 0 && static_cast<std::size_t>(c.attribute) < normals)
                pn.insert(pn.end(), &n[static_cast<std::size_t>(c.attribute) * 3],
                          &n[static_cast<std::size_t>(c.attribute) * 3] + 3);
            pc.add(c.attribute);
            pt.add(c.attribute);
        }
        const int count = static_cast<int>(pv.size() / 3);
        const bool withNormals = pn.size() == pv.size();
        shape.addPrimitive(pv.data(), count, withNormals ? pn.data() : nullptr, withNormals ? count : 0,
                           pc.of(count), pc.of(count) ? count : 0, pt.of(count), pt.of(count) ? count : 0);
    }
    return true;
}

} // namespace

bool decodeShapeSegment9(const std::vector<std::uint8_t>& bytes, bool big, int major, JtkShape& shape,
                         std::string& error)
{
    ByteReader seg(bytes.data(), bytes.size(), big);
    const std::int32_t length = seg.count(1);
    ByteReader r = seg.sub(static_cast<std::size_t>(length));
    const Guid type = r.guid();
    r.u8();  // base type
    r.i32(); // object id
    if (!seg.ok() || !r.ok()) {
        error = seg.ok() ? "broken shape segment: header past the element"
                         : "broken shape segment: element length past the segment";
        return false;
    }
    if (type != guids::TriStripSetShapeLOD) {
        error = type == guids::PolylineSetShapeLOD
            ? "the polyline shapes of JT " + std::to_string(major) + " files are not read yet"
            : "shape segment holds no tri-strip set";
        return false;
    }
    skipVersion(r, major); // base shape
    skipVersion(r, major); // vertex shape
    readU64(r);            // vertex bindings, repeated with the vertex records
    if (major >= 10) {
        // JT 10 nests the mesh data in an element header of its own.
        r.i32();
        r.guid();
        r.u8();
        r.i32();
    }
    skipVersion(r, major); // mesh
    r.i32();               // vertex records object id
    skipVersion(r, major); // topologically compressed mesh
    TopologySymbols symbols;
    if (!r.ok()) {
        error = "broken shape segment: header past the element";
        return false;
    }
    const Layout layout(major, bytes.size());
    if (!readTopology(r, layout, symbols, error))
        return false;
    const std::uint64_t binding = readU64(r);
    for (int i = 0; i < 4; ++i)
        r.u8(); // quantisation of the whole shape; each array carries its own
    const std::int32_t topologicalVertices = r.i32();
    if (!r.ok() || topologicalVertices < 0) {
        error = "broken shape data: vertex record header";
        return false;
    }
    if (topologicalVertices == 0)
        return true;
    r.i32(); // attribute count
    std::vector<float> v, n;
    if ((binding & kCoordinateBits) && !readCoordinates(r, layout, v, error))
        return false;
    if ((binding & kNormalBit) && !readNormals(r, layout, n, error))
        return false;
    // Colours and the first texture coordinates of JT 9 follow; a shape whose colours or
    // texture coordinates cannot be read keeps its positions and normals and takes its
    // material's colour. Those of JT 10 and the flags are not read.
    std::vector<float> colours, uv;
    if (major < 10) {
        std::string ignored;
        const bool coloursRead =
            !(binding & kColourBits) || readVertexValues(r, layout, true, colours, ignored);
        if (!coloursRead)
            colours.clear();
        if (coloursRead && (binding & kTexture0Bits) && !readVertexValues(r, layout, false, uv, ignored))
            uv.clear();
    }
    TopologyResult topology;
    if (!decodeTopology(symbols, topology, error))
        return false;
    return emitPolygons(topology, v, n, colours, uv, shape, error);
}

} // namespace bvxjt::detail
