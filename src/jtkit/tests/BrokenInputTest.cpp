// Broken JT data fails with a message and never reads outside its buffers.
#include "JtBytes.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/Int32Codec.h"
#include "jtkit/reader/JtFile.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/Model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <zlib.h>
#include <cstring>

using namespace bvxjt;
using namespace bvxjt::detail;

namespace {

const char* const kConrod = "/usr/share/assimp/models/JT/conrod.jt";

std::vector<std::uint8_t> conrodBytes()
{
    std::ifstream in(kConrod, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Imports the bytes and asks every shape and node for its data.
bool importAndTouch(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    JtkHierarchy* root = importJtBytes(bytes, "/tmp/broken.jt", ImportOptions(), error);
    if (!root)
        return false;
    JtkHandle<JtkHierarchy> hold(root);
    std::function<void(JtkHierarchy*, int)> touch = [&](JtkHierarchy* h, int depth) {
        if (!h || depth > 64)
            return;
        h->numAssociatedEntities(JtkPMI_ENTITY);
        if (auto* p = dynamic_cast<JtkPart*>(h))
            for (int l = 0; l < p->numPolyLODs(); ++l)
                for (int s = 0; s < p->numPolyShapes(l); ++s)
                    p->getPolyShape(l, s)->numVertices();
        for (int i = 0; i < h->numChildren(); ++i)
            touch(h->getChild(i), depth + 1);
        if (auto* inst = dynamic_cast<JtkInstance*>(h))
            touch(inst->getOriginal(), depth + 1);
    };
    touch(root, 0);
    return true;
}

std::vector<std::uint8_t> header(const char* version, std::int32_t tocOffset)
{
    std::vector<std::uint8_t> b(80, ' ');
    std::copy(version, version + std::strlen(version), b.begin());
    b.push_back(0);
    for (int i = 0; i < 4; ++i)
        b.push_back(0);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(tocOffset >> (8 * i)));
    b.resize(b.size() + 16, 0x11);
    return b;
}

} // namespace

TEST(JtBrokenInput, HeadersAndVersions)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<std::uint8_t> toc9 = header("Version 8.1 JT", 105);
    toc9.insert(toc9.end(), {0xff, 0xff, 0xff, 0x7f});  // entry count far past the file
    const Case cases[] = {
        {"empty", {}, "not a JT file"},
        {"text", std::vector<std::uint8_t>(200, 'x'), "not a JT file"},
        {"version 9.5 without its table", header("Version 9.5 JT", 105), "table of contents"},
        {"version 10.0 without its table", header("Version 10.0 JT", 105), "table of contents"},
        {"version 11.0", header("Version 11.0 JT", 105), "not readable yet"},
        {"toc outside", header("Version 8.1 JT", 1 << 30), "table of contents"},
        {"toc count", toc9, "entry count"},
        {"no scene graph",
         [] {
             auto b = header("Version 8.1 JT", 105);
             b.insert(b.end(), 4, 0);
             return b;
         }(),
         "scene graph"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(importAndTouch(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(JtBrokenInput, PrefixesAndFlippedBytesOfTheRealFile)
{
    if (!std::filesystem::exists(kConrod))
        GTEST_SKIP() << kConrod << " is missing (Debian package assimp-testmodels)";
    const auto full = conrodBytes();
    for (std::size_t n = 0; n < full.size(); n += full.size() / 97 + 1) {
        std::string error;
        EXPECT_FALSE(importAndTouch(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<long>(n)), error))
            << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    // Flipped bytes anywhere: the import fails or succeeds, always cleanly (checked by the
    // sanitizer builds and the fuzz replay).
    for (std::size_t at = 0; at < full.size(); at += 61) {
        auto bytes = full;
        bytes[at] ^= 0xff;
        std::string error;
        importAndTouch(bytes, error);
    }
}

TEST(JtBrokenInput, CountsPastTheirSegment)
{
    // A scene graph element whose child count runs past its length.
    std::vector<std::uint8_t> lsg;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            lsg.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(16 + 1 + 4 + 12);
    const Guid group = guids::GroupNode;
    lsg.insert(lsg.end(), group.b, group.b + 16);
    lsg.push_back(1);
    put32(0);           // object id
    put32(0);           // flags
    put32(0);           // attributes
    put32(0x10000000);  // children
    Lsg out;
    std::string error;
    EXPECT_FALSE(readLsg(lsg, false, out, error));
    EXPECT_NE(error.find("broken scene graph"), std::string::npos) << error;

    // An Int32 packet whose word count runs past the data.
    const std::uint8_t packet[] = {1, 64, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0, 0};
    ByteReader r(packet, sizeof packet);
    std::vector<std::int32_t> values;
    EXPECT_FALSE(readInt32Packet(r, Predictor::None, values, error));

    // A shape segment that is only an element header.
    std::vector<std::uint8_t> shape = {17, 0, 0, 0};
    const Guid tri = guids::TriStripSetShapeLOD;
    shape.insert(shape.end(), tri.b, tri.b + 16);
    shape.push_back(4);
    JtkTriStripSet s;
    EXPECT_FALSE(decodeShapeSegment(shape, false, s, error));
    EXPECT_EQ(s.numOfSets(), 0);
}

TEST(JtBrokenInput, InflatedSizeIsBounded)
{
    // 1 MiB of zeros inflates past a 64 KiB limit and is refused.
    std::vector<std::uint8_t> zeros(1 << 20, 0), packed(compressBound(zeros.size()));
    uLongf size = packed.size();
    ASSERT_EQ(compress(packed.data(), &size, zeros.data(), zeros.size()), Z_OK);
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(inflateBounded(packed.data(), size, 1 << 16, out));
    EXPECT_TRUE(inflateBounded(packed.data(), size, 1 << 20, out));
    EXPECT_EQ(out.size(), zeros.size());
    EXPECT_FALSE(inflateBounded(packed.data(), size / 2, 1 << 20, out));  // truncated
}

// The compressed length of a scene graph segment as writers give it: counting the algorithm
// byte (as the format says), counting only the zlib data, counting the flag and length fields
// too. The zlib stream's end decides; a length past the file or without data is refused.
TEST(JtBrokenInput, CompressedLengthsAsWritersCountThem)
{
    jtbytes::File f;
    const int assembly = f.group("assembly");
    const int bolt = f.part("bolt");
    f.addChild(assembly, bolt);
    f.giveMetaData(bolt, f.metaData("Material", "steel", 0));
    const std::vector<std::uint8_t> good = f.bytes();
    const std::size_t lengthAt = 80 + 1 + 4 + 4 + 16 + 4 + 2 * 28 + 24 + 4;
    std::int32_t exact = 0;
    std::memcpy(&exact, &good[lengthAt], 4);
    struct Case {
        const char* what;
        std::int32_t length;
        const char* error; // null: the file opens
    };
    const Case cases[] = {
        {"the algorithm byte counted", exact, nullptr},
        {"only the zlib data counted", exact - 1, nullptr},
        {"the flag and length counted too", exact + 8, nullptr},
        {"past the end of the file", exact + static_cast<std::int32_t>(good.size()),
         "past the end of the file"},
        {"no data", 1, "holds no data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(&bytes[lengthAt], &c.length, 4);
        std::string error;
        JtkHierarchy* root = importJtBytes(bytes, "/tmp/lengths.jt", ImportOptions(), error);
        JtkHandle<JtkHierarchy> hold(root);
        if (!c.error) {
            ASSERT_TRUE(root) << error;
            EXPECT_EQ(root->getName(), "assembly");
            ASSERT_EQ(root->numChildren(), 1);
            EXPECT_EQ(root->getChild(0)->getName(), "bolt");
        } else {
            EXPECT_FALSE(root);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
