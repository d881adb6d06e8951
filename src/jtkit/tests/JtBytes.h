#pragma once
// JT 8.1 files put together byte by byte for tests: groups, parts, instances and partitions,
// their names, and meta data segments that any number of nodes may name (what the writer never
// makes, and a hostile file does).
#include "jtkit/reader/JtFile.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/writer/ByteWriter.h"
#include "jtkit/writer/JtWriter.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace jtbytes {

using bvxjt::detail::ByteWriter;
using bvxjt::detail::Guid;

// A compressed segment's body: compression flag, length, algorithm, then the data.
inline std::vector<std::uint8_t> segmentBody(std::int32_t flag, std::uint8_t algorithm, const std::vector<std::uint8_t>& data)
{
    ByteWriter body;
    body.i32(flag);
    body.i32(static_cast<std::int32_t>(data.size() + 1));
    body.u8(algorithm);
    body.raw(data.data(), data.size());
    return std::move(body.bytes());
}

// Hands the bytes, then extraZeros zero bytes a megabyte at a time, to feed(data, size).
template <class Feed>
void feedWithZeros(const std::vector<std::uint8_t>& bytes, std::size_t extraZeros, Feed feed)
{
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    feed(bytes.data(), bytes.size());
    for (std::size_t left = extraZeros; left > 0;) {
        const std::size_t n = std::min(left, zeros.size());
        feed(zeros.data(), n);
        left -= n;
    }
}

// zlib data of a segment body (after the segment header): compressed flag, length, algorithm.
// extraZeros zero bytes follow the bytes, deflated as they stream (a bomb costs no memory here).
inline std::vector<std::uint8_t> zlibBody(const std::vector<std::uint8_t>& bytes, std::size_t extraZeros = 0)
{
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    std::vector<std::uint8_t> packed;
    std::uint8_t out[65536];
    auto feed = [&](const std::uint8_t* data, std::size_t n, int flush) {
        zs.next_in = const_cast<Bytef*>(data);
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = out;
            zs.avail_out = sizeof out;
            deflate(&zs, flush);
            packed.insert(packed.end(), out, out + (sizeof out - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feedWithZeros(bytes, extraZeros,
                  [&](const std::uint8_t* data, std::size_t n) { feed(data, n, Z_NO_FLUSH); });
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    return segmentBody(2, 2, packed);
}

// LZMA data (an .xz stream) of a segment body, as JT 10 writes it: flag 3, length, algorithm 3.
// extraZeros zero bytes follow the bytes, packed as they stream.
inline std::vector<std::uint8_t> lzmaBody(const std::vector<std::uint8_t>& bytes, std::size_t extraZeros = 0)
{
    lzma_stream zs = LZMA_STREAM_INIT;
    if (lzma_easy_encoder(&zs, 1, LZMA_CHECK_CRC32) != LZMA_OK)
        return {};
    std::vector<std::uint8_t> packed;
    std::uint8_t out[65536];
    auto feed = [&](const std::uint8_t* data, std::size_t n, lzma_action action) {
        zs.next_in = data;
        zs.avail_in = n;
        lzma_ret rc = LZMA_OK;
        do {
            zs.next_out = out;
            zs.avail_out = sizeof out;
            rc = lzma_code(&zs, action);
            packed.insert(packed.end(), out, out + (sizeof out - zs.avail_out));
        } while (rc == LZMA_OK && (zs.avail_in > 0 || zs.avail_out == 0 || action == LZMA_FINISH));
    };
    feedWithZeros(bytes, extraZeros,
                  [&](const std::uint8_t* data, std::size_t n) { feed(data, n, LZMA_RUN); });
    feed(nullptr, 0, LZMA_FINISH);
    lzma_end(&zs);
    return segmentBody(3, 3, packed);
}

// Stored without compression: the scene graph's elements lie in the file as they are.
inline std::vector<std::uint8_t> storedBody(const std::vector<std::uint8_t>& bytes)
{
    return segmentBody(0, 1, bytes);
}

struct Segment {
    Guid id;
    int type;
    std::vector<std::uint8_t> body;
};

// A JT file around its segments (the first the scene graph): version text, little-endian
// byte order, table of contents, then the segments with their headers. From version 10 on
// the table's offset and the segment offsets are 64 bits wide.
inline std::vector<std::uint8_t> container(std::string versionText, const std::vector<Segment>& all)
{
    int major = 0, minor = 0;
    bvxjt::detail::JtFile::parseVersion(reinterpret_cast<const std::uint8_t*>(versionText.data()),
                                        versionText.size(), major, minor);
    const bool wide = major >= 10;
    ByteWriter w;
    versionText.resize(80, ' ');
    w.raw(versionText.data(), 80);
    w.u8(0);
    w.i32(0);
    const std::int32_t tocOffset = 80 + 1 + 4 + (wide ? 8 : 4) + 16;
    w.i32(tocOffset);
    if (wide)
        w.i32(0);
    w.guid(all.front().id);
    w.i32(static_cast<std::int32_t>(all.size()));
    std::int64_t offset = tocOffset + 4 + (wide ? 32 : 28) * static_cast<std::int64_t>(all.size());
    for (const Segment& s : all) {
        w.guid(s.id);
        w.i32(static_cast<std::int32_t>(offset));
        if (wide)
            w.i32(0);
        w.i32(static_cast<std::int32_t>(24 + s.body.size()));
        w.u32(static_cast<std::uint32_t>(s.type) << 24);
        offset += 24 + static_cast<std::int64_t>(s.body.size());
    }
    for (const Segment& s : all) {
        w.guid(s.id);
        w.i32(s.type);
        w.i32(static_cast<std::int32_t>(24 + s.body.size()));
        w.raw(s.body.data(), s.body.size());
    }
    return std::move(w.bytes());
}

class File {
public:
    // The scene graph segment stored without compression (fuzz seeds, whose mutations then
    // reach the elements).
    bool storedLsg = false;

    // Node kinds; each returns the node's element id.
    int group(const std::string& name, std::vector<int> children = {})
    {
        return node(bvxjt::detail::guids::GroupNode, 1, name, std::move(children));
    }
    int part(const std::string& name) { return node(bvxjt::detail::guids::PartNode, 1, name, {}); }
    int instance(const std::string& name, int original)
    {
        return node(bvxjt::detail::guids::InstanceNode, 0, name, {original});
    }
    int partition(const std::string& name, const std::string& file)
    {
        const int id = node(bvxjt::detail::guids::PartitionNode, 1, name, {});
        nodes.back().file = file;
        return id;
    }
    void addChild(int parent, int child)
    {
        for (Node& n : nodes)
            if (n.id == parent)
                n.children.push_back(child);
    }

    // A meta data segment: one text property, then extraZeros zero bytes inside the element;
    // or, with count, that many text properties "key<i>" = value.
    int metaData(const std::string& key, const std::string& value, std::size_t extraZeros, int count = 0)
    {
        ByteWriter element;
        element.i32(0);
        element.guid(bvxjt::detail::guids::PropertyProxyMetaData);
        element.u8(0);
        for (int i = 0; i < (count > 0 ? count : 1); ++i) {
            element.mbString(count > 0 ? key + std::to_string(i) : key);
            element.u8(1);
            element.mbString(value);
        }
        element.i32(0);  // no further key
        element.patch32(0, static_cast<std::int32_t>(element.size() - 4 + extraZeros));
        segments.push_back({guid(), bvxjt::detail::SegMetaData, zlibBody(element.bytes(), extraZeros)});
        return static_cast<int>(segments.size()) - 1;
    }
    // The node names the meta data segment.
    void giveMetaData(int node, int segment) { metaOf[node] = segment; }

    std::vector<std::uint8_t> bytes() const
    {
        ByteWriter lsg;
        for (const Node& n : nodes)
            writeNode(lsg, n);
        endOfElements(lsg);
        // Atoms: a key and a value text per named node, the meta data names.
        std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> table;
        std::int32_t next = 1 << 20;
        const std::int32_t nameKey = next++, metaKey = next++;
        bvxjt::detail::appendStringAtom(lsg, nameKey, "JT_PROP_NAME");
        bvxjt::detail::appendStringAtom(lsg, metaKey, "JT_LLPROP_METADATA");
        std::map<std::string, std::int32_t> names;
        for (const Node& n : nodes) {
            auto known = names.find(n.name);
            if (known == names.end()) {
                known = names.emplace(n.name, next++).first;
                bvxjt::detail::appendStringAtom(lsg, known->second, n.name);
            }
            table[n.id].emplace_back(nameKey, known->second);
        }
        std::map<int, std::int32_t> segmentAtom;
        for (const auto& [node, segment] : metaOf) {
            if (!segmentAtom.count(segment)) {
                segmentAtom[segment] = next++;
                bvxjt::detail::appendLateLoadedAtom(lsg, segmentAtom[segment], segments[segment].id,
                                                    bvxjt::detail::SegMetaData);
            }
            table[node].emplace_back(metaKey, segmentAtom[segment]);
        }
        endOfElements(lsg);
        bvxjt::detail::appendPropertyTable(lsg, 1, table);

        std::vector<Segment> all{{lsgId, bvxjt::detail::SegLSG,
                                  storedLsg ? storedBody(lsg.bytes()) : bvxjt::detail::lsgSegmentBody(lsg.bytes())}};
        all.insert(all.end(), segments.begin(), segments.end());
        return container("Version 8.1 JT", all);
    }

private:
    struct Node {
        Guid type;
        std::uint8_t base;
        int id;
        std::string name;
        std::vector<int> children;
        std::string file;
    };
    int node(const Guid& type, std::uint8_t base, const std::string& name, std::vector<int> children)
    {
        nodes.push_back({type, base, nextId, name, std::move(children), {}});
        return nextId++;
    }

    Guid guid()
    {
        Guid g{};
        const std::uint32_t n = ++guids;
        for (int i = 0; i < 4; ++i)
            g.b[i] = static_cast<std::uint8_t>(n >> (8 * i));
        g.b[15] = 0x5a;
        return g;
    }

    static void endOfElements(ByteWriter& w)
    {
        w.i32(16);
        w.guid(bvxjt::detail::guids::EndOfElements);
    }

    static void writeNode(ByteWriter& w, const Node& n)
    {
        const std::size_t at = w.size();
        w.i32(0);
        w.guid(n.type);
        w.u8(n.base);
        w.i32(n.id);
        w.u32(0);  // flags
        w.i32(0);  // no attributes
        if (n.type == bvxjt::detail::guids::InstanceNode) {
            w.i32(n.children.empty() ? -1 : n.children.front());
        } else {
            w.i32(static_cast<std::int32_t>(n.children.size()));
            for (int c : n.children)
                w.i32(c);
            if (n.type == bvxjt::detail::guids::PartitionNode) {
                w.i32(0);
                w.mbString(n.file);
                for (int i = 0; i < 6; ++i)
                    w.f32(0.0f);
            }
        }
        w.patch32(at, static_cast<std::int32_t>(w.size() - at - 4));
    }

    std::vector<Node> nodes;
    std::vector<Segment> segments;
    std::map<int, int> metaOf;
    int nextId = 1;
    std::uint32_t guids = 0;
    Guid lsgId = [] {
        Guid g{};
        g.b[0] = 0x15;
        g.b[15] = 0xa5;
        return g;
    }();
};

} // namespace jtbytes
