#pragma once
// Little-endian JT data as the writer emits it, and the bitlength-coded Int32 packet.
#include "jtkit/jtkit_export.h"
#include "jtkit/reader/ByteReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bvxjt::detail {

class JTKIT_API ByteWriter {
public:
    std::vector<std::uint8_t>& bytes() { return out; }
    std::size_t size() const { return out.size(); }
    void u8(std::uint8_t v) { out.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void f32(float v);
    void f64(double v);
    void guid(const Guid& g) { raw(g.b, 16); }
    void raw(const void* data, std::size_t n);
    // I32 count of UTF-16 code units, then the units, from UTF-8 text (bad bytes as U+FFFD).
    void mbString(const std::string& utf8);
    // Overwrites an I32 at a position written before.
    void patch32(std::size_t at, std::int32_t v);
private:
    std::vector<std::uint8_t> out;
};

// A bitlength-coded packet of the values after the predictor's residuals are taken (the
// inverse of readInt32Packet with the same predictor).
JTKIT_API void writeInt32Packet(ByteWriter& w, const std::vector<std::int32_t>& values, int predictorStride1);

} // namespace bvxjt::detail
