#include "STLWriter.h"

#include "TextFormat.h"

#include <cerrno>
#include <cstring>

namespace bvxstl {

namespace {

constexpr const char kHeaderText[] = "solid STL Exporter";
constexpr const char kBinaryHeaderText[] = "STL Exporter";
// Every facet record ends with this attribute value (bytes 0x58 0x58).
constexpr std::uint16_t kAttribute = 0x5858;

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

} // namespace

STLWriter::STLWriter(const std::wstring& path, bool binary)
    : m_binary(binary), m_file(bvxmesh::narrow(path))
{
    open();
}

STLWriter::~STLWriter() = default;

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
        unsigned char record[50];
        for (int i = 0; i < 3; ++i)
            putFloat(record + 4 * i, normal[i]);
        for (int i = 0; i < 9; ++i)
            putFloat(record + 12 + 4 * i, corners[i]);
        record[48] = static_cast<unsigned char>(kAttribute & 0xFF);
        record[49] = static_cast<unsigned char>(kAttribute >> 8);
        m_file.write(record, sizeof record);
        ++m_facetCount;
        return 0;
    }
    std::string s = "\tfacet normal ";
    auto triple = [&s](const float* v) {
        for (int i = 0; i < 3; ++i) {
            if (i)
                s += ' ';
            bvxmesh::appendFixedWidth(s, v[i], 10);
        }
        s += "\r\n";
    };
    triple(normal);
    s += "\t\touter loop\r\n";
    for (int c = 0; c < 3; ++c) {
        s += "\t\t\tvertex ";
        triple(corners + 3 * c);
    }
    s += "\t\tendloop\r\n\tendfacet\r\n";
    m_file.write(s);
    ++m_facetCount;
    return 0;
}

bool STLWriter::finish()
{
    if (!m_file.isOpen())
        return false;
    if (m_binary) {
        unsigned char count[4];
        putU32(count, m_facetCount);
        std::FILE* f = m_file.stream();
        if (std::fflush(f) != 0 || std::fseek(f, 80, SEEK_SET) != 0) {
            m_file.fail(errno);
            return false;
        }
        m_file.write(count, 4);
    } else {
        m_file.write(std::string("endsolid\r\n"));
    }
    return m_file.commit();
}

} // namespace bvxstl
