// The binary records of the package's section files: little-endian numbers, counted arrays,
// lists of lists, UTF-8 texts with a byte count, offset tables and flag tables. A section file
// has no header: its first bytes are its first field.
//
// Every write, position query and seek is checked; after the first failure (a full disk, a
// stream that never opened) nothing more is written and ok() answers false, so a short section
// never counts as written.
#pragma once

#include "math/Tuple.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bvxpkg {

// The UTF-8 form of the first `length` characters of text; empty for null text.
std::string toUtf8(const wchar_t* text, std::size_t length);

class RecordStream {
public:
    // stream may be null: the stream then counts as failed.
    explicit RecordStream(std::FILE* stream) : m_stream(stream), m_ok(stream != nullptr) { }

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    // The errno value of the write or seek that failed, 0 when there was none or it had none.
    int error() const { return m_error; }

    void bytes(const void* data, std::size_t size);
    void i32(std::int32_t v) { bytes(&v, sizeof v); }
    void u32(std::uint32_t v) { bytes(&v, sizeof v); }
    void i64(std::int64_t v) { bytes(&v, sizeof v); }
    void f32(float v) { bytes(&v, sizeof v); }
    void u16(std::uint16_t v) { bytes(&v, sizeof v); }
    void i8(std::int8_t v) { bytes(&v, sizeof v); }
    void byte(std::uint8_t v) { bytes(&v, sizeof v); }
    void boolean(bool v) { i32(v ? 1 : 0); }
    void vec3(const bvxmath::Tuple<float, 3>& v) { tuple(v); }
    void colour(const bvxmath::Tuple<float, 4>& v) { tuple(v); }
    void mat4(const bvxmath::Tuple<float, 16>& v) { tuple(v); }
    // An int32 byte count, then the bytes.
    void text(const std::string& utf8);
    void text(const wchar_t* wide, std::size_t length) { text(toUtf8(wide, length)); }
    void text(const std::wstring& wide) { text(wide.c_str(), wide.size()); }
    // An int32 count, then the values.
    void ints(const std::vector<int>& values);

    // The absolute position in the file; -1 (and the stream failed) when it cannot be told.
    std::int64_t position();
    void seek(std::int64_t position);

private:
    template <int N> void tuple(const bvxmath::Tuple<float, N>& v)
    {
        float f[N];
        for (int i = 0; i < N; ++i)
            f[i] = v[static_cast<unsigned char>(i)];
        bytes(f, sizeof f);
    }

    // Marks the stream failed with the errno value of the call that just failed.
    void failed();

    std::FILE* m_stream;
    bool m_ok;
    int m_error = 0;
};

// An int32 count n, n int64 positions, then n records back to back. Records are written by
// record(i) in key order; a false answer (cancel) stops at once and leaves the table all zero.
template <typename Record> bool writeOffsetTable(RecordStream& out, int n, Record record)
{
    out.i32(n);
    const std::int64_t table = out.position();
    std::vector<std::int64_t> positions(static_cast<std::size_t>(n > 0 ? n : 0), 0);
    if (n > 0)
        out.bytes(positions.data(), positions.size() * sizeof(std::int64_t));
    for (int i = 0; i < n && out.ok(); ++i) {
        positions[static_cast<std::size_t>(i)] = out.position();
        if (!record(i))
            return false;
    }
    if (n > 0) {
        const std::int64_t end = out.position();
        out.seek(table);
        out.bytes(positions.data(), positions.size() * sizeof(std::int64_t));
        out.seek(end);
    }
    return true;
}

// An int32 count n and n uint32 words of a default value; set() overwrites one word in place
// (keys outside 0..n-1 are logged and skipped). Always the last shape of its section.
class FlagTable {
public:
    FlagTable(RecordStream& out, int n, std::uint32_t word);
    void set(int key, std::uint32_t word, const char* what);

private:
    RecordStream& m_out;
    int m_count;
    std::int64_t m_start;
};

} // namespace bvxpkg
