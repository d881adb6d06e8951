// Test-only reader of the package's section files: the shapes of the record encoding, and the
// sections decoded back into plain values.
#pragma once

#include "math/Tuple.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace bvxpkgtest {

typedef bvxmath::Tuple<float, 3> V3;

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("no such section file: " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SectionReader {
public:
    explicit SectionReader(std::string bytes) : m_bytes(std::move(bytes)) { }

    std::size_t size() const { return m_bytes.size(); }
    std::size_t position() const { return m_pos; }
    void seek(std::size_t p) { m_pos = p; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    const std::string& bytes() const { return m_bytes; }

    template <typename T> T get()
    {
        if (m_pos + sizeof(T) > m_bytes.size())
            throw std::runtime_error("section ends early at byte " + std::to_string(m_pos));
        T v;
        std::memcpy(&v, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return v;
    }
    std::int32_t i32() { return get<std::int32_t>(); }
    std::uint32_t u32() { return get<std::uint32_t>(); }
    std::int64_t i64() { return get<std::int64_t>(); }
    float f32() { return get<float>(); }
    V3 vec3()
    {
        const float x = f32(), y = f32(), z = f32();
        return V3(x, y, z);
    }
    bvxmath::Tuple<float, 4> colour()
    {
        bvxmath::Tuple<float, 4> c;
        for (unsigned char i = 0; i < 4; ++i)
            c[i] = f32();
        return c;
    }
    bvxmath::Tuple<float, 16> mat4()
    {
        bvxmath::Tuple<float, 16> m;
        for (unsigned char i = 0; i < 16; ++i)
            m[i] = f32();
        return m;
    }
    std::string text()
    {
        const std::int32_t n = i32();
        if (n < 0 || m_pos + static_cast<std::size_t>(n) > m_bytes.size())
            throw std::runtime_error("bad text length");
        std::string s = m_bytes.substr(m_pos, static_cast<std::size_t>(n));
        m_pos += static_cast<std::size_t>(n);
        return s;
    }
    std::vector<int> ints()
    {
        const std::int32_t n = i32();
        std::vector<int> v;
        for (std::int32_t i = 0; i < n; ++i)
            v.push_back(i32());
        return v;
    }
    std::vector<std::vector<int>> listOfLists()
    {
        const std::int32_t n = i32();
        std::vector<std::vector<int>> v;
        for (std::int32_t i = 0; i < n; ++i)
            v.push_back(ints());
        return v;
    }
    std::vector<std::uint32_t> flagTable()
    {
        const std::int32_t n = i32();
        std::vector<std::uint32_t> v;
        for (std::int32_t i = 0; i < n; ++i)
            v.push_back(u32());
        return v;
    }
    // The records behind an offset table, as raw bytes; checks that the positions run back to
    // back from the end of the table.
    std::vector<std::string> offsetRecords()
    {
        const std::int32_t n = i32();
        std::vector<std::int64_t> pos;
        for (std::int32_t i = 0; i < n; ++i)
            pos.push_back(i64());
        std::vector<std::string> records;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::size_t from = static_cast<std::size_t>(pos[static_cast<std::size_t>(i)]);
            const std::size_t to =
                i + 1 < n ? static_cast<std::size_t>(pos[static_cast<std::size_t>(i) + 1]) : m_bytes.size();
            if (i == 0 && from != m_pos)
                throw std::runtime_error("the first record does not follow the table");
            if (to < from || to > m_bytes.size())
                throw std::runtime_error("bad record positions");
            records.push_back(m_bytes.substr(from, to - from));
        }
        m_pos = m_bytes.size();
        return records;
    }

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
};

// A decoded mesh record: positions, normals and texture coordinates per vertex (all arrays of
// the float form one after the other; the quantized form dequantized).
struct DecodedMesh {
    std::vector<V3> positions;
    std::vector<V3> normals;
    std::vector<bvxmath::Tuple<float, 2>> texCoords;
    std::vector<std::size_t> arrayStarts; // float form: first vertex of VN, VNC, VNT
    bool textured = false;
};

inline DecodedMesh decodeFloatMesh(const std::string& record)
{
    SectionReader r(record);
    DecodedMesh m;
    for (int array = 0; array < 3; ++array) {
        m.arrayStarts.push_back(m.positions.size());
        const int n = r.i32();
        for (int i = 0; i < n; ++i) {
            m.positions.push_back(r.vec3());
            m.normals.push_back(r.vec3());
            if (array == 1)
                r.colour();
            if (array == 2) {
                const float u = r.f32(), v = r.f32();
                m.texCoords.emplace_back(u, v);
            }
        }
    }
    if (!r.atEnd())
        throw std::runtime_error("float mesh record too long");
    return m;
}

inline DecodedMesh decodeQuantizedMesh(const std::string& record)
{
    SectionReader r(record);
    DecodedMesh m;
    m.textured = record.size() >= 2 && static_cast<unsigned char>(record[0]) == 0xBA &&
        static_cast<unsigned char>(record[1]) == 0xDD;
    if (m.textured)
        r.seek(2);
    const V3 origin = r.vec3();
    const float extent = r.f32();
    const float scale = m.textured ? r.f32() : 1.0f;
    const int count = r.i32() / 3;
    for (int i = 0; i < count; ++i) {
        V3 p, n;
        for (unsigned char c = 0; c < 3; ++c)
            p[c] = origin[c] + r.get<std::uint16_t>() / 65535.0f * extent;
        for (unsigned char c = 0; c < 3; ++c)
            n[c] = r.get<std::int8_t>() / 127.0f;
        if (r.get<std::uint8_t>() != 0)
            throw std::runtime_error("pad byte not zero");
        m.positions.push_back(p);
        m.normals.push_back(n);
        if (m.textured) {
            const float u = r.get<std::int16_t>() / 32767.0f * scale;
            const float v = r.get<std::int16_t>() / 32767.0f * scale;
            m.texCoords.emplace_back(u, v);
        }
    }
    if (!r.atEnd())
        throw std::runtime_error("quantized mesh record too long");
    return m;
}

} // namespace bvxpkgtest
