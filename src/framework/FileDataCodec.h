#pragma once
// Little-endian field coding of the file-data cache records, independent of the host's byte
// order and of structure layout. Internal to the framework.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace bvx {
namespace cache {

// Collects one record's fields, then writes them with one call.
class RecordWriter
{
public:
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void i64(std::int64_t v)
    {
        u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
        u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    }
    void f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void u8(unsigned char v) { m_bytes.push_back(static_cast<char>(v)); }
    void zeros(int n) { m_bytes.append(static_cast<std::size_t>(n), '\0'); }
    // Appends the record to the stream; false when it is null or the write fell short.
    bool flush(FILE* f)
    {
        const bool ok = f && std::fwrite(m_bytes.data(), 1, m_bytes.size(), f) == m_bytes.size();
        m_bytes.clear();
        return ok;
    }

private:
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string m_bytes;
};

// Decodes the fields of a record read into memory. Each getter assigns its target only when all
// of the field's bytes are present, so a short record leaves the rest of the target unchanged.
class RecordReader
{
public:
    // Reads up to size bytes from the stream's current position.
    RecordReader(FILE* f, std::size_t size) : m_size(f ? std::fread(m_bytes, 1, size < sizeof m_bytes ? size : sizeof m_bytes, f) : 0) {}

    bool complete(std::size_t size) const { return m_size == size; }

    bool i32(std::int32_t& v)
    {
        std::uint32_t u;
        if (!u32(u))
            return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool i64(std::int64_t& v)
    {
        if (m_at + 8 > m_size)
            return false;
        std::uint32_t lo = 0, hi = 0;
        u32(lo);
        u32(hi);
        v = static_cast<std::int64_t>(static_cast<std::uint64_t>(hi) << 32 | lo);
        return true;
    }
    bool f32(float& v)
    {
        std::uint32_t u;
        if (!u32(u))
            return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool u8(unsigned char& v)
    {
        if (m_at + 1 > m_size)
            return false;
        v = m_bytes[m_at++];
        return true;
    }
    void skip(std::size_t n) { m_at = m_at + n > m_size ? m_size : m_at + n; }

private:
    bool u32(std::uint32_t& v)
    {
        if (m_at + 4 > m_size)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += 4;
        return true;
    }
    unsigned char m_bytes[344];   // the largest fixed-size record (17 ranges of 20 bytes + 4)
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace cache
} // namespace bvx
