#include "jtkit/writer/ByteWriter.h"

#include <cstring>

namespace bvxjt::detail {

void ByteWriter::u16(std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void ByteWriter::f64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u32(static_cast<std::uint32_t>(bits));
    u32(static_cast<std::uint32_t>(bits >> 32));
}

void ByteWriter::raw(const void* data, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void ByteWriter::patch32(std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

void ByteWriter::mbString(const std::string& s)
{
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        int len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07u;
        }
        bool good = c < 0x80 || len > 1;
        if (len > 1) {
            if (i + static_cast<std::size_t>(len) > s.size())
                good = false;
            for (int k = 1; good && k < len; ++k) {
                const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
                if ((cc & 0xC0) != 0x80)
                    good = false;
                else
                    cp = cp << 6 | (cc & 0x3Fu);
            }
        }
        if (!good || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            cp = 0xFFFD;
            len = 1;
        }
        i += static_cast<std::size_t>(len);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    i32(static_cast<std::int32_t>(units.size()));
    for (auto u : units)
        u16(u);
}

namespace {

// Smallest even field width that holds v as a signed value.
int widthOf(std::int32_t v)
{
    if (v == 0)
        return 0;
    for (int w = 2; w < 32; w += 2) {
        const std::int64_t lo = -(std::int64_t(1) << (w - 1)), hi = (std::int64_t(1) << (w - 1)) - 1;
        if (v >= lo && v <= hi)
            return w;
    }
    return 32;
}

class BitWriter {
public:
    void bit(std::uint32_t b)
    {
        if ((count & 31) == 0)
            words.push_back(0);
        if (b)
            words.back() |= 1u << (31 - (count & 31));
        ++count;
    }
    void bits(std::uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            bit(v >> i & 1u);
    }
    std::vector<std::uint32_t> words;
    std::size_t count = 0;
};

} // namespace

void writeInt32Packet(ByteWriter& w, const std::vector<std::int32_t>& values, int predictorStride1)
{
    std::vector<std::int32_t> r(values);
    if (predictorStride1)
        for (std::size_t i = 4; i < values.size(); ++i) {
            const std::int64_t pred = std::int64_t(values[i - 1]) + (std::int64_t(values[i - 1]) - values[i - 2]);
            r[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(values[i]) - static_cast<std::uint32_t>(pred));
        }
    BitWriter bw;
    int width = 0;
    for (std::int32_t v : r) {
        const int need = widthOf(v);
        // '0' keeps the width; '1', a direction bit and a run change it by 2 per bit of the run.
        // Narrowing only pays when it saves more bits than the change costs.
        if (need > width || (need < width - 4)) {
            const int steps = (need - width) / 2;
            const std::uint32_t dir = steps > 0 ? 1u : 0u;
            bw.bit(1);
            bw.bit(dir);
            for (int k = 1; k < (steps > 0 ? steps : -steps); ++k)
                bw.bit(dir);
            bw.bit(dir ^ 1u);
            width = need;
        } else {
            bw.bit(0);
        }
        bw.bits(static_cast<std::uint32_t>(v), width);
    }
    w.u8(1);  // bitlength codec
    w.i32(static_cast<std::int32_t>(bw.count));
    w.i32(static_cast<std::int32_t>(r.size()));
    w.i32(static_cast<std::int32_t>(bw.words.size()));
    for (auto word : bw.words)
        w.u32(word);
}

} // namespace bvxjt::detail
