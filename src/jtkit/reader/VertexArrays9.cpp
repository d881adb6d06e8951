#include "jtkit/reader/VertexArrays9.h"

#include "jtkit/reader/NormalCodec.h"
#include "jtkit/reader/Quantizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bvxjt::detail {

std::uint64_t readU64(ByteReader& r)
{
    const std::uint64_t a = r.u32(), b = r.u32();
    return r.bigEndian() ? a << 32 | b : b << 32 | a;
}

void skipVersion(ByteReader& r, int major) { major >= 10 ? void(r.u8()) : void(r.i16()); }

void skipVertexShapeHeader(ByteReader& r, int major)
{
    skipVersion(r, major); // base shape
    skipVersion(r, major); // vertex shape
    readU64(r);            // vertex bindings, repeated with the vertex records
    if (major >= 10) {
        r.i32();
        r.guid();
        r.u8();
        r.i32();
    }
    skipVersion(r, major); // mesh
    r.i32();               // vertex records object id
    skipVersion(r, major); // compressed mesh
}

namespace {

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

} // namespace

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

} // namespace bvxjt::detail
