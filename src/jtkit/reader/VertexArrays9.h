#pragma once
// The vertex arrays of JT 9 and later shape elements: coordinates, normals, colours and texture
// coordinates, exact or quantised, in the packets of the file's version.
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/Int32Codec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bvxjt::detail {

// Vertex binding bits: coordinates, normals, colours, the first texture coordinates.
constexpr std::uint64_t kCoordinateBits = 0x7, kNormalBit = 0x8, kColourBits = 0x30, kTexture0Bits = 0xF00;

std::uint64_t readU64(ByteReader& r);

// Version fields are 16 bits wide in JT 9 and 8 bits from JT 10 on.
void skipVersion(ByteReader& r, int major);

// Skips what a vertex shape element holds between its header and its mesh data: the versions
// and bindings of its levels and, from JT 10 on, the mesh data's own element header.
void skipVertexShapeHeader(ByteReader& r, int major);

// JT 9 and JT 10 differ in their packets and in how vertex arrays split their values. All
// packets of a shape share one budget of values.
struct Layout {
    using PacketReader = bool (*)(ByteReader&, Predictor, std::vector<std::int32_t>&, std::string&,
                                  std::size_t*);
    int major;
    PacketReader reader;
    mutable std::size_t budget;
    Layout(int m, std::size_t bytes) :
        major(m), reader(m >= 10 ? readInt32Packet3 : readInt32Packet2), budget((1u << 20) + 64 * bytes)
    { }
    bool packet(ByteReader& r, Predictor p, std::vector<std::int32_t>& out, std::string& error) const
    {
        return reader(r, p, out, error, &budget);
    }
};

// Each reads one array at r into 3 floats per coordinate or normal; false with a message.
bool readCoordinates(ByteReader& r, const Layout& layout, std::vector<float>& out, std::string& error);
bool readNormals(ByteReader& r, const Layout& layout, std::vector<float>& out, std::string& error);

// An array of vertex colours (RGB kept, alpha dropped; HSV codes turned to RGB) or texture
// coordinates (the first two components kept): exact floats, or codes of one uniform quantiser
// per component; false with its reason.
bool readVertexValues(ByteReader& r, const Layout& layout, bool colours, std::vector<float>& out,
                      std::string& error);

// The colours and texture coordinates a vertex record binds, after its normals: 3 floats per
// colour, and 2 per texture coordinate of the first texture channel bound (the later channels
// are read past). Arrays that cannot be read are left empty, and so is what follows them: the
// shape keeps its positions and normals and takes its material's colour.
void readVertexAttributes(ByteReader& r, const Layout& layout, std::uint64_t binding,
                          std::vector<float>& colours, std::vector<float>& uv);

} // namespace bvxjt::detail
