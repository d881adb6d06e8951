#include "STLWriter.h"

#include "plugins/meshformats/TextFormat.h"
#include "twinedge/Ranges.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace bvxstl {

namespace {

constexpr const char kHeaderText[] = "solid STL Exporter";
constexpr const char kBinaryHeaderText[] = "STL Exporter";
// Every facet record ends with an attribute of 0: readers that take those bytes for a facet
// colour then paint nothing.
constexpr std::uint16_t kAttribute = 0;

void putU32(unsigned char* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(v >> (8 * i));
}

void putFloat(unsigned char* out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(out, bits);
}

// Binary facet records: their size, and how many are given to the file at a time.
constexpr std::size_t kRecordSize = 50, kBatchRecords = 1u << 12;
// ASCII facets are collected this many at a time, and formatted this many to a task.
constexpr std::size_t kBatchFacets = 1u << 15, kChunkFacets = 1u << 12;
// The longest text of one facet: twelve numbers of at most 64 characters and the fixed words.
constexpr std::size_t kMaxFacetText = 12 * 65 + 128;

char* putText(char* out, const char* text, std::size_t n)
{
    std::memcpy(out, text, n);
    return out + n;
}

template <std::size_t N>
char* putWord(char* out, const char (&text)[N])
{
    return putText(out, text, N - 1);
}

char* putTriple(char* out, const float* v)
{
    for (int i = 0; i < 3; ++i) {
        if (i)
            *out++ = ' ';
        out = bvxmesh::putFixedWidth(out, v[i], 10);
    }
    return putWord(out, "\r\n");
}

// One ASCII facet from its normal and three corners (12 floats).
char* putFacet(char* out, const float* f)
{
    out = putWord(out, "\tfacet normal ");
    out = putTriple(out, f);
    out = putWord(out, "\t\touter loop\r\n");
    for (int c = 0; c < 3; ++c) {
        out = putWord(out, "\t\t\tvertex ");
        out = putTriple(out, f + 3 + 3 * c);
    }
    return putWord(out, "\t\tendloop\r\n\tendfacet\r\n");
}

} // namespace

STLWriter::STLWriter(const std::wstring& path, bool binary)
    : m_binary(binary), m_file(bvxmesh::narrow(path))
{
    open();
}

STLWriter::~STLWriter()
{
    waitForWriting();
}

int STLWriter::open()
{
    if (!m_file.isOpen())
        return 1;
    if (m_binary) {
        // 80 header bytes: the text in ASCII, then zeros; a count of 0 until finish(). The
        // binary header never starts with "solid", which readers take for an ASCII file.
        unsigned char header[84] = {};
        std::memcpy(header, kBinaryHeaderText, sizeof kBinaryHeaderText - 1);
        m_file.write(header, sizeof header);
    } else {
        m_file.write(std::string(kHeaderText) + "\r\n");
    }
    return 0;
}

int STLWriter::writeFacet(const float* corners, const float* normal)
{
    if (!m_file.isOpen())
        return 1;
    if (m_binary) {
        // Records are given to the file many at a time.
        const std::size_t at = m_records.size();
        m_records.resize(at + kRecordSize);
        unsigned char* record = m_records.data() + at;
        for (int i = 0; i < 3; ++i)
            putFloat(record + 4 * i, normal[i]);
        for (int i = 0; i < 9; ++i)
            putFloat(record + 12 + 4 * i, corners[i]);
        record[48] = static_cast<unsigned char>(kAttribute & 0xFF);
        record[49] = static_cast<unsigned char>(kAttribute >> 8);
        if (m_records.size() >= kBatchRecords * kRecordSize) {
            m_file.write(m_records.data(), m_records.size());
            m_records.clear();
        }
        ++m_facetCount;
        return 0;
    }
    if (m_facets.empty())
        m_facets.reserve(12 * kBatchFacets);
    m_facets.insert(m_facets.end(), normal, normal + 3);
    m_facets.insert(m_facets.end(), corners, corners + 9);
    ++m_facetCount;
    if (m_facets.size() >= 12 * kBatchFacets)
        flushFacets();
    return 0;
}

void STLWriter::flushFacets()
{
    waitForWriting();
    m_handedOver.swap(m_facets);
    m_facets.clear();
    m_writing = std::thread([this] { writeHandedOver(); });
}

void STLWriter::waitForWriting()
{
    if (m_writing.joinable())
        m_writing.join();
}

void STLWriter::writeHandedOver()
{
    const std::size_t facets = m_handedOver.size() / 12;
    const std::size_t chunks = (facets + kChunkFacets - 1) / kChunkFacets;
    while (m_chunks.size() < chunks)
        m_chunks.emplace_back(new char[kChunkFacets * kMaxFacetText]);   // pages are touched as written
    m_chunkSizes.assign(chunks, 0);
    bvxheutils::forRanges(chunks, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t c = first; c < last; ++c) {
            char* const begin = m_chunks[c].get();
            char* out = begin;
            const std::size_t end = std::min(facets, (c + 1) * kChunkFacets);
            for (std::size_t f = c * kChunkFacets; f < end; ++f)
                out = putFacet(out, m_handedOver.data() + 12 * f);
            m_chunkSizes[c] = static_cast<std::size_t>(out - begin);
        }
    });
    for (std::size_t c = 0; c < chunks; ++c)
        m_file.write(m_chunks[c].get(), m_chunkSizes[c]);
}

bool STLWriter::finish()
{
    if (!m_file.isOpen())
        return false;
    if (m_binary) {
        m_file.write(m_records.data(), m_records.size());
        m_records.clear();
        unsigned char count[4];
        putU32(count, m_facetCount);
        std::FILE* f = m_file.stream();
        if (std::fflush(f) != 0 || std::fseek(f, 80, SEEK_SET) != 0) {
            m_file.fail(errno);
            return false;
        }
        m_file.write(count, 4);
    } else {
        flushFacets();
        waitForWriting();
        m_file.write(std::string("endsolid\r\n"));
    }
    return m_file.commit();
}

} // namespace bvxstl
