// The bit stream of a U3D block's data: 32-bit little-endian words read from their lowest bit
// up, decoded by the format's arithmetic coder. Plain values (U8 to U64, F32, F64, strings) are
// bytes coded in the uniform context of 256 symbols, so a block that holds no compressed value
// reads as plain little-endian bytes. Compressed values name a context: 1 to 0x3FF are adaptive
// (a histogram per context, which starts with the escape symbol alone and learns every symbol
// it codes), 0x400 + n are static with n equally likely symbols, and anything from 0x43FF up is
// read as a plain value. Every read past the data's end throws U3dError.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bvxcad::u3d {

class U3dError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::uint32_t kStaticFull = 0x400;
constexpr std::uint32_t kMaxRange = kStaticFull + 0x3FFF;
// A static context of n equally likely symbols (a plain read from kMaxRange up).
constexpr std::uint32_t staticContext(std::uint64_t n)
{
    return n >= kMaxRange - kStaticFull ? kMaxRange : kStaticFull + static_cast<std::uint32_t>(n);
}

class BitReader {
public:
    // noCompression: the file's profile stores every compressed value as a plain one.
    BitReader(const std::uint8_t* data, std::size_t size, bool noCompression);

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32();
    double f64();
    // A U16 byte count and that many bytes (UTF-8 in the files this reader takes).
    std::string string();

    std::uint8_t cu8(std::uint32_t context);
    std::uint16_t cu16(std::uint32_t context);
    std::uint32_t cu32(std::uint32_t context);

    // Bits and whole bytes not yet consumed.
    std::uint64_t bitsLeft() const { return m_bits > m_pos ? m_bits - m_pos : 0; }
    std::uint64_t bytesLeft() const { return bitsLeft() / 8; }
    std::uint64_t size() const { return m_bits / 8; }
    // Plain reads only: the byte the next read starts at.
    std::uint64_t bytePosition() const { return (m_pos + 7) / 8; }
    bool compressed() const { return !m_noCompression; }
    // Whether the coder sits where plain bytes are read as they stand.
    bool plain() const { return m_low == 0 && m_high == 0xFFFF && m_underflow == 0; }
    // Plain reads only: skips to the next multiple of four bytes of the data.
    void alignTo4();
    // Throws unless n more plain bytes are there.
    void need(std::uint64_t n) const;

private:
    class Histogram;
    std::uint32_t symbol(std::uint32_t context);
    template <class T> T compressed(std::uint32_t context, T (BitReader::*plain)());
    std::uint32_t bit(std::uint64_t at) const;
    Histogram& histogram(std::uint32_t context);

    const std::uint8_t* m_data;
    std::uint64_t m_bits;
    std::uint64_t m_pos = 0;
    bool m_noCompression;
    std::uint32_t m_low = 0, m_high = 0xFFFF, m_underflow = 0;
    std::vector<std::unique_ptr<Histogram>> m_histograms;

public:
    ~BitReader();
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;
};

} // namespace bvxcad::u3d
