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

namespace {

// HSV (hue in sextants on [0, 6), saturation and value on [0, 1]) to RGB, in place.
void hsvToRgb(float* c)
{
    const float hue = std::fmod(c[0], 6.0f), chroma = c[2] * c[1];
    const float second = chroma * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), low = c[2] - chroma;
    const float r[6] = {chroma, second, 0, 0, second, chroma}, g[6] = {second, chroma, chroma, second, 0, 0},
                b[6] = {0, 0, second, chroma, chroma, second};
    const auto k = static_cast<std::size_t>(std::clamp(static_cast<int>(hue), 0, 5));
    c[0] = r[k] + low, c[1] = g[k] + low, c[2] = b[k] + low;
}

// Quantised colour codes: four quantisers (RGBA), or an HSV flag with the bits of hue,
// saturation, value and alpha; four code streams in JT 9, one code of the four packed from
// hue or red down to alpha from JT 10 on. A channel of no bits has its least value.
bool readQuantisedColours(ByteReader& r, const Layout& layout, std::int32_t count, std::vector<float>& values,
                          std::string& error)
{
    Quantizer q[4];
    const bool hsv = r.u8() != 0;
    for (std::size_t c = 0; c < 4; ++c) {
        if (hsv) {
            q[c].min = 0, q[c].max = c == 0 ? 6.0f : 1.0f;
        } else {
            q[c].min = r.f32();
            q[c].max = r.f32();
        }
        q[c].bits = r.u8();
        if (!r.ok() || q[c].bits > 31 || !std::isfinite(q[c].min) || !std::isfinite(q[c].max)) {
            error = "broken shape data: vertex colour quantiser";
            return false;
        }
    }
    std::vector<std::int32_t> codes[4];
    const auto n = static_cast<std::size_t>(count);
    if (layout.major >= 10) {
        if (q[0].bits + q[1].bits + q[2].bits + q[3].bits > 32) {
            error = "broken shape data: vertex colour codes wider than 32 bits";
            return false;
        }
        std::vector<std::int32_t> packed;
        if (!layout.packet(r, Predictor::None, packed, error))
            return false;
        if (packed.size() != n) {
            error = "broken shape data: component count differs from its array";
            return false;
        }
        for (auto& c : codes)
            c.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto code = static_cast<std::uint64_t>(static_cast<std::uint32_t>(packed[i]));
            for (std::size_t c = 4; c-- > 0;) {
                codes[c][i] = static_cast<std::int32_t>(code & ((std::uint64_t(1) << q[c].bits) - 1));
                code >>= q[c].bits;
            }
        }
    } else {
        for (std::size_t c = 0; c < 4; ++c) {
            if (!layout.packet(r, Predictor::Lag1, codes[c], error))
                return false;
            if (codes[c].size() != n && !(q[c].bits == 0 && codes[c].empty())) {
                error = "broken shape data: component count differs from its array";
                return false;
            }
        }
    }
    values.assign(n * 4, 0.0f);
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t code = codes[c].empty() ? 0 : codes[c][i];
            if (!q[c].valid(code)) {
                error = "broken shape data: quantised value out of its range";
                return false;
            }
            values[i * 4 + c] = q[c].at(code);
        }
    if (hsv)
        for (std::size_t i = 0; i < n; ++i)
            hsvToRgb(&values[i * 4]);
    return true;
}

} // namespace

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
    } else if (colours) {
        stride = 4;
        if (!readQuantisedColours(r, layout, count, values, error))
            return false;
    } else {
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

void readVertexAttributes(ByteReader& r, const Layout& layout, std::uint64_t binding,
                          std::vector<float>& colours, std::vector<float>& uv)
{
    std::string ignored;
    colours.clear();
    uv.clear();
    if ((binding & kColourBits) && !readVertexValues(r, layout, true, colours, ignored)) {
        colours.clear();
        return;
    }
    for (int channel = 0; channel < 8; ++channel) {
        if (!(binding & kTexture0Bits << (4 * channel)))
            continue;
        std::vector<float> values;
        if (!readVertexValues(r, layout, false, values, ignored))
            return;
        if (uv.empty())
            uv = std::move(values);
    }
}

} // namespace bvxjt::detail
