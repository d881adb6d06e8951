#pragma once
// Tri-strip set shape elements of JT 9.5 put together field by field for tests: the topology
// streams, quantised coordinates and normals as exponent and mantissa streams, all in packets
// of the null codec.
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/TopologyDecoder.h"
#include "jtkit/writer/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace jt9shape {

using bvxjt::detail::ByteWriter;

// Lag-1 residuals: the first four values as they are, then differences from the one before.
inline std::vector<std::int32_t> lag1(std::vector<std::int32_t> values)
{
    for (std::size_t i = values.size(); i-- > 4;)
        values[i] -= values[i - 1];
    return values;
}

// JT 9 counts the values' bits, JT 10 their bytes.
inline void nullPacket(ByteWriter& w, const std::vector<std::int32_t>& values, int major = 9)
{
    w.i32(static_cast<std::int32_t>(values.size()));
    if (values.empty())
        return;
    w.u8(0);
    w.i32(static_cast<std::int32_t>(values.size() * (major >= 10 ? 4 : 32)));
    for (auto v : values)
        w.i32(v);
}

// A closed mesh: the polygons of group 0 and a hole polygon (group -1) round the border.
struct Mesh {
    bvxjt::detail::TopologySymbols symbols;
    std::vector<float> points;  // 3 per mesh vertex, on a grid of step 1 from 0.5
    std::vector<float> normals; // 3 per attribute record
    // Vertex colours (3 per attribute record) and texture coordinates (2 per record), written
    // as exact floats or, with bits, quantised on [0, 1] (colours with an alpha of 1).
    std::vector<float> colours, uv;
    std::vector<float> uv2; // texture coordinates of the second channel
    int colourBits = 0, uvBits = 0;
    bool hsv = false; // the colour codes claim to be HSV
};

// One triangle (0.5,0.5,0.5), (1.5,0.5,0.5), (0.5,1.5,0.5) with normal +z at each corner:
// three mesh vertices of two polygons each (the triangle and the hole behind it).
inline Mesh triangle()
{
    Mesh m;
    auto& s = m.symbols;
    s.valences = {3, 3};
    s.groups = {0, -1};
    s.flags = {0, 0};
    s.degrees[1] = {2};
    s.degrees[0] = {2, 2};
    s.attrMasks[0] = {1, 1, 1};
    m.points = {0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    return m;
}

// JT 9: exponent and mantissa streams; JT 10: one stream of the bits.
// A square of two triangles (0 1 2) and (3 0 2) on z = 0.5, seen counter-clockwise from +z,
// with the hole round its border; one normal +z per mesh vertex.
inline Mesh square()
{
    Mesh m;
    auto& s = m.symbols;
    s.valences = {3, 4, 3};
    s.groups = {0, -1, 0};
    s.degrees[1] = {3};
    s.degrees[0] = {2, 3};
    s.degrees[3] = {2};
    s.attrMasks[1] = {1, 1};
    s.attrMasks[0] = {1, 1};
    m.points = {0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 1.5f, 1.5f, 0.5f, 0.5f, 1.5f, 0.5f};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    return m;
}

inline void floatPackets(ByteWriter& w, const std::vector<float>& values, std::size_t component, int major,
                         std::size_t stride = 3)
{
    std::vector<std::int32_t> exponents, mantissas, whole;
    for (std::size_t i = component; i < values.size(); i += stride) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        exponents.push_back(static_cast<std::int32_t>(bits >> 23));
        mantissas.push_back(static_cast<std::int32_t>(bits & 0x7FFFFF));
        whole.push_back(static_cast<std::int32_t>(bits));
    }
    if (major >= 10)
        return nullPacket(w, whole, major);
    nullPacket(w, exponents);
    nullPacket(w, mantissas);
}

// A colour or texture coordinate array of values of `stride` components in the layout of the
// major version. Quantised colours are RGBA codes of `bits` each, or with hsv codes of hue (2
// bits: 0, 2 or 4 for a red, green or blue colour), saturation, value and alpha (1 bit each).
inline void vertexValues(ByteWriter& w, const std::vector<float>& values, std::size_t stride, int bits,
                         bool colours, bool hsv, int major = 9)
{
    const std::size_t count = values.size() / stride;
    w.i32(static_cast<std::int32_t>(count));
    w.u8(static_cast<std::uint8_t>(stride));
    w.u8(static_cast<std::uint8_t>(bits));
    if (bits == 0) {
        for (std::size_t c = 0; c < stride; ++c)
            floatPackets(w, values, c, major, stride);
    } else if (colours) {
        w.u8(hsv ? 1 : 0);
        const int width[4] = {hsv ? 2 : bits, hsv ? 1 : bits, hsv ? 1 : bits, hsv ? 1 : bits};
        for (int c = 0; c < 4; ++c) {
            if (!hsv)
                w.f32(0.0f), w.f32(1.0f);
            w.u8(static_cast<std::uint8_t>(width[c]));
        }
        std::vector<std::int32_t> codes[4], packed;
        for (std::size_t i = 0; i < count; ++i) {
            const float* rgb = &values[i * stride];
            std::uint32_t code = 0;
            for (std::size_t c = 0; c < 4; ++c) {
                const auto top = static_cast<float>((1u << width[c]) - 1);
                const auto k =
                    static_cast<std::int32_t>(hsv ? (c == 0 ? std::max_element(rgb, rgb + 3) - rgb : 1)
                                                  : std::lround((c < 3 ? rgb[c] : 1.0f) * top));
                codes[c].push_back(k);
                code = code << width[c] | static_cast<std::uint32_t>(k);
            }
            packed.push_back(static_cast<std::int32_t>(code));
        }
        if (major >= 10)
            nullPacket(w, packed, major);
        else
            for (const auto& c : codes)
                nullPacket(w, lag1(c));
    } else {
        for (std::size_t c = 0; c < stride; ++c)
            w.f32(0.0f), w.f32(1.0f), w.u8(static_cast<std::uint8_t>(bits));
        const float top = static_cast<float>((1u << bits) - 1);
        for (std::size_t c = 0; c < stride; ++c) {
            std::vector<std::int32_t> codes;
            for (std::size_t i = 0; i < count; ++i)
                codes.push_back(static_cast<std::int32_t>(std::lround(values[i * stride + c] * top)));
            nullPacket(w, lag1(codes), major);
        }
    }
    w.u32(0);
}

// Coordinates on the grid of step 1 from 0.5, quantised on [-0.5, 2.5] with 2 bits: code c
// stands for c - 0.5.
inline void coordinates(ByteWriter& w, const std::vector<float>& points, int major)
{
    w.i32(static_cast<std::int32_t>(points.size() / 3));
    w.u8(3);
    for (int c = 0; c < 3; ++c)
        w.f32(-0.5f), w.f32(2.5f), w.u8(2);
    for (std::size_t c = 0; c < 3; ++c) {
        std::vector<std::int32_t> codes;
        for (std::size_t i = c; i < points.size(); i += 3)
            codes.push_back(static_cast<std::int32_t>(points[i] + 0.5f));
        nullPacket(w, lag1(codes), major);
    }
    w.u32(0);
}

// Exact normals.
inline void normals(ByteWriter& w, const std::vector<float>& values, int major)
{
    w.i32(static_cast<std::int32_t>(values.size() / 3));
    w.u8(3);
    w.u8(0);
    for (std::size_t c = 0; c < 3; ++c)
        floatPackets(w, values, c, major);
    w.u32(0);
}

// Starts a shape element of the type: its header, the versions and bindings of its levels,
// from JT 10 on the mesh data's own element header, then the mesh version, the vertex records'
// id and the compressed mesh version.
inline void beginShape(ByteWriter& w, const bvxjt::detail::Guid& type, std::uint32_t binding, int major)
{
    auto version = [&] { major >= 10 ? w.u8(1) : w.i16(1); };
    w.i32(0);
    w.guid(type);
    w.u8(4);
    w.i32(7);             // object id
    version(), version(); // base and vertex shape versions
    w.u32(binding), w.u32(0);
    if (major >= 10) {
        w.i32(0);
        w.guid(type);
        w.u8(4);
        w.i32(9);
    }
    version(), w.i32(8), version();
}

// The hash of the streams before the vertex records, then the records' bindings and the
// shape's quantisation.
inline void recordsHeader(ByteWriter& w, std::uint32_t binding)
{
    w.u32(0);
    w.u32(binding), w.u32(0);
    for (int i = 0; i < 4; ++i)
        w.u8(0);
}

// Ends it with the set's own version, and gives the element its length (and the mesh data's
// header its own).
inline std::vector<std::uint8_t> endShape(ByteWriter& w, int major)
{
    constexpr std::size_t nested = 4 + 16 + 1 + 4 + 1 + 1 + 8;
    if (major >= 10) {
        w.patch32(nested, static_cast<std::int32_t>(w.size() - nested - 4));
        w.u8(1);
    } else {
        w.i16(1);
    }
    w.patch32(0, static_cast<std::int32_t>(w.size() - 4));
    return w.bytes();
}

// The shape segment's element bytes of a file of the given major version.
inline std::vector<std::uint8_t> element(const Mesh& m, int major = 9)
{
    const auto& s = m.symbols;
    const std::uint32_t binding = 0x2 | (m.normals.empty() ? 0 : 0x8) | (m.colours.empty() ? 0 : 0x10) |
        (m.uv.empty() ? 0 : 0x200) | (m.uv2.empty() ? 0 : 0x2000);
    ByteWriter w;
    auto packet = [&](const std::vector<std::int32_t>& v) { nullPacket(w, v, major); };
    beginShape(w, bvxjt::detail::guids::TriStripSetShapeLOD, binding, major);
    for (const auto& d : s.degrees)
        packet(d);
    packet(s.valences);
    packet(s.groups);
    packet(s.flags);
    for (const auto& a : s.attrMasks)
        packet(a);
    packet(s.attrMasks30);
    if (major < 10)
        packet(s.attrMasks60);
    w.i32(static_cast<std::int32_t>(s.attrMasksLarge.size()));
    for (auto v : s.attrMasksLarge)
        w.i32(v);
    packet(s.splitFaces);
    packet(s.splitSlots);
    recordsHeader(w, binding);
    const auto vertices = static_cast<std::int32_t>(m.points.size() / 3);
    w.i32(vertices);
    w.i32(static_cast<std::int32_t>(m.normals.size() / 3));
    coordinates(w, m.points, major);
    if (!m.normals.empty())
        normals(w, m.normals, major);
    if (!m.colours.empty())
        vertexValues(w, m.colours, 3, m.colourBits, true, m.hsv, major);
    if (!m.uv.empty())
        vertexValues(w, m.uv, 2, m.uvBits, false, false, major);
    if (!m.uv2.empty())
        vertexValues(w, m.uv2, 2, m.uvBits, false, false, major);
    return endShape(w, major);
}

} // namespace jt9shape

namespace jt9shape {

// Polylines over vertex records, each record standing on one of the unique coordinates.
struct Polylines {
    std::vector<float> points;                 // unique coordinates, on the grid of coordinates()
    std::vector<std::int32_t> lengths;         // vertex records on each unique coordinate
    std::vector<std::int32_t> starts;          // each polyline's first corner, then the corner count
    std::vector<std::int32_t> corners;         // the vertex record of each corner
    std::vector<std::int32_t> groups = {0, 1}; // face groups' first polylines, then the count
    std::vector<float> normals;                // 3 per record
    std::vector<float> colours;                // 3 per record, exact (JT 9)
    std::int32_t records() const
    {
        std::int32_t n = 0;
        for (auto l : lengths)
            n += l;
        return n;
    }
};

// A (0.5 0.5 0.5) - B (1.5 0.5 0.5) - C (1.5 1.5 0.5), D (0.5 1.5 1.5) - A, and a polyline of
// the one point B: records 0 and 1 stand on A, 2 on B, 3 on C, 4 on D.
inline Polylines polylines()
{
    Polylines p;
    p.points = {0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 1.5f, 1.5f, 0.5f, 0.5f, 1.5f, 1.5f};
    p.lengths = {2, 1, 1, 1};
    p.starts = {0, 3, 5, 6};
    p.corners = {0, 2, 3, 4, 1, 2};
    p.groups = {0, 3};
    return p;
}

// The polyline set element bytes of a file of the given major version.
inline std::vector<std::uint8_t> polylineElement(const Polylines& p, int major = 9)
{
    const std::uint32_t binding = 0x2 | (p.normals.empty() ? 0 : 0x8) | (p.colours.empty() ? 0 : 0x10);
    ByteWriter w;
    // JT 9 keeps the index lists as they are, JT 10 as lag-1 residuals.
    auto indices = [&](const std::vector<std::int32_t>& v) {
        nullPacket(w, major >= 10 ? lag1(v) : v, major);
    };
    beginShape(w, bvxjt::detail::guids::PolylineSetShapeLOD, binding, major);
    w.i32(static_cast<std::int32_t>(p.groups.size()) - 1);
    w.i32(static_cast<std::int32_t>(p.starts.size()) - 1);
    w.i32(static_cast<std::int32_t>(p.corners.size()));
    indices(p.groups);
    indices(p.starts);
    indices(p.corners);
    recordsHeader(w, binding);
    w.i32(p.records());
    if (p.records() > 0) {
        if (major < 10)
            w.i32(static_cast<std::int32_t>(p.lengths.size()));
        nullPacket(w, p.lengths, major);
        w.u32(0); // hash
        coordinates(w, p.points, major);
        if (!p.normals.empty())
            normals(w, p.normals, major);
        if (!p.colours.empty())
            vertexValues(w, p.colours, 3, 0, true, false, major);
    }
    return endShape(w, major);
}

} // namespace jt9shape
