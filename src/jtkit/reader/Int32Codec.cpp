#include "jtkit/reader/Int32Codec.h"

#include <algorithm>
#include <memory>
#include <queue>
#include <type_traits>

namespace bvxjt::detail {

namespace {

enum Codec : std::uint8_t { CodecNull = 0, CodecBitlength = 1, CodecHuffman = 2, CodecArithmetic = 3 };
constexpr int kEscape = -2;

// Reads code text MSB first from 32-bit words; past the end it gives zeros.
class BitReader {
public:
    BitReader(const std::vector<std::uint32_t>& w, std::size_t bitCount) : words(w), total(bitCount) {}
    std::uint32_t bit()
    {
        if (at >= total) {
            ++at;
            return 0;
        }
        const std::uint32_t b = words[at >> 5] >> (31 - (at & 31)) & 1u;
        ++at;
        return b;
    }
    std::uint32_t bits(int n)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 1 | bit();
        return v;
    }
    std::size_t position() const { return at; }
private:
    const std::vector<std::uint32_t>& words;
    std::size_t total;
    std::size_t at = 0;
};

// Bit-packed fields straight from the bytes (probability context tables), MSB first.
class ByteBits {
public:
    explicit ByteBits(ByteReader& r) : in(r), start(r.pos()) {}
    std::uint32_t get(int n)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t byte = bitPos >> 3;
            if (byte >= in.remaining()) {
                in.fail();
                return 0;
            }
            v = v << 1 | (in.here()[byte] >> (7 - (bitPos & 7)) & 1u);
            ++bitPos;
        }
        return v;
    }
    // Moves the reader past the last byte touched.
    void finish() { in.skip((bitPos + 7) / 8); }
private:
    ByteReader& in;
    std::size_t start;
    std::size_t bitPos = 0;
};

struct Entry {
    int symbol = 0;
    std::uint32_t count = 0;
    std::int32_t value = 0;
    std::uint32_t next = 0;
};

struct Table {
    std::vector<Entry> entries;
    std::uint64_t total = 0;
};

std::int32_t signExtend(std::uint32_t v, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 32)
        return static_cast<std::int32_t>(v);
    const std::uint32_t sign = 1u << (bits - 1);
    return static_cast<std::int32_t>((v ^ sign) - sign);
}

// Field widths of a probability context table's header: the first packet generation has up
// to two tables with next-context fields, the second one table without, the third one table
// whose entries carry a single escape bit instead of a symbol (symbolBits 0).
struct ContextLayout {
    int entryBits, symbolBits, countBits, valueBits, nextBits, minBits;
};
constexpr ContextLayout kContextsMk1{32, 6, 6, 6, 6, 32};
constexpr ContextLayout kContextsMk2{16, 6, 6, 6, 0, 32};
constexpr ContextLayout kContextsMk3{16, 0, 6, 7, 0, 32};

// One table; later tables of a packet carry neither value widths nor a minimum value.
bool readContextTable(ByteReader& r, ByteBits& bits, const ContextLayout& layout, bool first, int& valueBits,
                      std::int32_t& minValue, Table& tab)
{
    const std::uint32_t entries = bits.get(layout.entryBits);
    const bool escapeBits = layout.symbolBits == 0;
    const int symbolBits = escapeBits ? 1 : static_cast<int>(bits.get(layout.symbolBits));
    const int countBits = static_cast<int>(bits.get(layout.countBits));
    if (first)
        valueBits = static_cast<int>(bits.get(layout.valueBits));
    const int nextBits = static_cast<int>(bits.get(layout.nextBits));
    if (first)
        minValue = static_cast<std::int32_t>(bits.get(layout.minBits));
    // Each entry takes at least one bit: the count cannot exceed what is left.
    const std::uint64_t perEntry =
        static_cast<std::uint64_t>(symbolBits + countBits + nextBits + (first ? valueBits : 0));
    if (!r.ok() || symbolBits > 32 || countBits > 32 || valueBits > 32 || nextBits > 32 || perEntry == 0 ||
        entries > r.remaining() * 8 / perEntry)
        return false;
    tab.entries.resize(entries);
    for (auto& e : tab.entries) {
        e.symbol = escapeBits ? (bits.get(1) ? kEscape : 0) : static_cast<int>(bits.get(symbolBits)) - 2;
        e.count = bits.get(countBits);
        if (first)
            e.value = static_cast<std::int32_t>(bits.get(valueBits) + static_cast<std::uint32_t>(minValue));
        e.next = bits.get(nextBits);
        tab.total += e.count;
    }
    return r.ok();
}

bool readContexts(ByteReader& r, std::vector<Table>& tables, const ContextLayout& layout, std::string& error)
{
    std::uint8_t count = 1;
    if (layout.nextBits != 0) {
        count = r.u8();
        if (!r.ok() || count < 1 || count > 2) {
            error = "broken compressed data: probability context table count";
            return false;
        }
    }
    ByteBits bits(r);
    int valueBits = 0;
    std::int32_t minValue = 0;
    tables.resize(count);
    for (std::uint8_t t = 0; t < count; ++t)
        if (!readContextTable(r, bits, layout, t == 0, valueBits, minValue, tables[t])) {
            error = "broken compressed data: probability context table";
            return false;
        }
    bits.finish();
    if (!r.ok()) {
        error = "broken compressed data: probability context table past the data";
        return false;
    }
    // Later tables name symbols of the first one and take their values from it.
    for (std::size_t t = 1; t < tables.size(); ++t)
        for (auto& e : tables[t].entries) {
            auto it = std::find_if(tables[0].entries.begin(), tables[0].entries.end(),
                                   [&](const Entry& f) { return f.symbol == e.symbol; });
            e.value = it != tables[0].entries.end() ? it->value : 0;
        }
    for (const auto& tab : tables)
        for (const auto& e : tab.entries)
            if (e.next >= tables.size()) {
                error = "broken compressed data: next context out of range";
                return false;
            }
    return true;
}

// Emits symbols: an escape in the first context takes the next out-of-band value, in a
// later one it only switches context.
class SymbolSink {
public:
    SymbolSink(std::vector<std::int32_t>& o, const std::vector<std::int32_t>& b, std::size_t n)
        : out(o), oob(b), wanted(n) {}
    bool put(int context, const Entry& e)
    {
        if (e.symbol == kEscape) {
            if (context != 0)
                return true;
            if (oobAt >= oob.size())
                return false;
            out.push_back(oob[oobAt++]);
            return true;
        }
        out.push_back(e.value);
        return true;
    }
    bool full() const { return out.size() >= wanted; }
private:
    std::vector<std::int32_t>& out;
    const std::vector<std::int32_t>& oob;
    std::size_t wanted;
    std::size_t oobAt = 0;
};

bool decodeBitlength(BitReader& br, std::size_t count, std::vector<std::int32_t>& out)
{
    // Each value is preceded by its field width: '0' keeps it, '1' then a run of direction
    // bits (1 wider, 0 narrower) changes it by 2 per bit of the run.
    int width = 0;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (br.bit()) {
            const std::uint32_t dir = br.bit();
            int steps = 1;
            while (br.bit() == dir && steps < 64)
                ++steps;
            width += dir ? 2 * steps : -2 * steps;
            if (width < 0 || width > 32)
                return false;
        }
        out.push_back(signExtend(br.bits(width), width));
    }
    return true;
}

struct HuffNode {
    std::uint64_t count;
    int order;
    int leaf;  // entry index or -1
    int zero = -1, one = -1;
};

bool decodeHuffman(BitReader& br, const std::vector<Table>& tables, SymbolSink& sink, std::size_t symbolLimit)
{
    // One code tree per context: the two rarest nodes are joined, the rarer on the 1 side. Among
    // equal counts leaves go first, later table entries before earlier ones, then older nodes.
    std::vector<std::vector<HuffNode>> trees(tables.size());
    std::vector<int> roots(tables.size(), -1);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        auto& nodes = trees[t];
        auto cmp = [&](int a, int b) {
            if (nodes[static_cast<size_t>(a)].count != nodes[static_cast<size_t>(b)].count)
                return nodes[static_cast<size_t>(a)].count > nodes[static_cast<size_t>(b)].count;
            return nodes[static_cast<size_t>(a)].order > nodes[static_cast<size_t>(b)].order;
        };
        std::priority_queue<int, std::vector<int>, decltype(cmp)> q(cmp);
        for (std::size_t i = 0; i < tables[t].entries.size(); ++i) {
            nodes.push_back({tables[t].entries[i].count, -static_cast<int>(i) - 1, static_cast<int>(i)});
            q.push(static_cast<int>(nodes.size() - 1));
        }
        if (q.empty())
            return false;
        while (q.size() > 1) {
            const int a = q.top();
            q.pop();
            const int b = q.top();
            q.pop();
            HuffNode n{nodes[static_cast<size_t>(a)].count + nodes[static_cast<size_t>(b)].count,
                       static_cast<int>(nodes.size()), -1};
            n.one = a;
            n.zero = b;
            nodes.push_back(n);
            q.push(static_cast<int>(nodes.size() - 1));
        }
        roots[t] = q.top();
    }
    int context = 0;
    std::size_t symbols = 0;
    while (!sink.full() && symbols++ < symbolLimit) {
        const auto& nodes = trees[static_cast<size_t>(context)];
        int at = roots[static_cast<size_t>(context)];
        while (nodes[static_cast<size_t>(at)].leaf < 0)
            at = br.bit() ? nodes[static_cast<size_t>(at)].one : nodes[static_cast<size_t>(at)].zero;
        const Entry& e = tables[static_cast<size_t>(context)].entries[static_cast<size_t>(nodes[static_cast<size_t>(at)].leaf)];
        if (!sink.put(context, e))
            return false;
        context = static_cast<int>(e.next);
    }
    return sink.full();
}

bool decodeArithmetic(BitReader& br, const std::vector<Table>& tables, SymbolSink& sink, std::size_t symbolLimit)
{
    for (const auto& t : tables)
        if (t.total == 0 || t.total > 0xFFFF)
            return false;  // 16-bit coder: counts must fit its range
    std::uint32_t low = 0, high = 0xFFFF, code = br.bits(16);
    int context = 0;
    std::size_t symbols = 0;
    while (!sink.full() && symbols++ < symbolLimit) {
        const Table& tab = tables[static_cast<size_t>(context)];
        const std::uint64_t range = static_cast<std::uint64_t>(high) - low + 1;
        const std::uint64_t scaled = ((static_cast<std::uint64_t>(code) - low + 1) * tab.total - 1) / range;
        std::uint64_t cum = 0;
        const Entry* hit = nullptr;
        for (const auto& e : tab.entries) {
            if (scaled < cum + e.count) {
                hit = &e;
                break;
            }
            cum += e.count;
        }
        if (!hit)
            return false;
        high = static_cast<std::uint32_t>(low + range * (cum + hit->count) / tab.total - 1);
        low = static_cast<std::uint32_t>(low + range * cum / tab.total);
        while (true) {
            if (((high ^ low) & 0x8000) == 0) {
            } else if ((low & 0x4000) && !(high & 0x4000)) {
                code ^= 0x4000;
                low &= 0x3FFF;
                high |= 0x4000;
            } else {
                break;
            }
            low = (low << 1) & 0xFFFF;
            high = ((high << 1) | 1) & 0xFFFF;
            code = ((code << 1) | br.bit()) & 0xFFFF;
        }
        if (!sink.put(context, *hit))
            return false;
        context = static_cast<int>(hit->next);
    }
    return sink.full();
}

bool readPacket(ByteReader& r, std::vector<std::int32_t>& out, std::string& error, int depth)
{
    const std::uint8_t codec = r.u8();
    if (!r.ok() || codec > CodecArithmetic) {
        error = "broken compressed data: unknown codec";
        return false;
    }
    std::vector<Table> tables;
    std::vector<std::int32_t> oob;
    if (codec == CodecHuffman || codec == CodecArithmetic) {
        if (!readContexts(r, tables, kContextsMk1, error))
            return false;
        const std::int32_t oobCount = r.count(0);
        if (!r.ok() || oobCount > kMaxPacketValues) {
            error = "broken compressed data: out-of-band value count";
            return false;
        }
        if (oobCount > 0) {
            if (depth > 2) {
                error = "broken compressed data: out-of-band data nested too deeply";
                return false;
            }
            if (!readPacket(r, oob, error, depth + 1))
                return false;
            if (oob.size() != static_cast<std::size_t>(oobCount)) {
                error = "broken compressed data: out-of-band count differs from its data";
                return false;
            }
        }
    }
    const std::int32_t bitCount = r.count(0);
    const std::int32_t valueCount = r.count(0);
    std::int32_t symbolCount = valueCount;
    if (codec == CodecArithmetic && tables.size() != 1)
        symbolCount = r.count(0);
    const std::int32_t wordCount = r.count(4);
    if (!r.ok() || valueCount > kMaxPacketValues || symbolCount > kMaxPacketValues ||
        static_cast<std::int64_t>(wordCount) * 32 < bitCount || (bitCount + 31) / 32 < wordCount - 1) {
        error = "broken compressed data: counts past the data";
        return false;
    }
    std::vector<std::uint32_t> words(static_cast<std::size_t>(wordCount));
    for (auto& w : words)
        w = r.u32();
    const auto n = static_cast<std::size_t>(valueCount);
    out.clear();
    if (n == 0)
        return true;
    // Every bitlength value takes at least its width code; the context tables count every
    // symbol of the code text (and may count an escape that never occurs).
    if (codec == CodecBitlength && n > static_cast<std::size_t>(bitCount)) {
        error = "broken compressed data: more values than code bits";
        return false;
    }
    if (!tables.empty()) {
        std::uint64_t total = 0;
        for (const auto& t : tables)
            total += t.total;
        if (total < static_cast<std::uint64_t>(symbolCount) || total < n) {
            error = "broken compressed data: more symbols than the context tables count";
            return false;
        }
    }
    BitReader br(words, static_cast<std::size_t>(bitCount));
    bool ok = false;
    switch (codec) {
    case CodecNull:
        if (static_cast<std::size_t>(wordCount) >= n) {
            out.assign(words.begin(), words.begin() + static_cast<long>(n));
            ok = true;
        }
        break;
    case CodecBitlength:
        ok = decodeBitlength(br, n, out) && br.position() <= static_cast<std::size_t>(bitCount);
        break;
    case CodecHuffman: {
        SymbolSink sink(out, oob, n);
        out.reserve(n);
        ok = decodeHuffman(br, tables, sink, static_cast<std::size_t>(symbolCount) + n);
        break;
    }
    default: {
        SymbolSink sink(out, oob, n);
        out.reserve(n);
        ok = decodeArithmetic(br, tables, sink, static_cast<std::size_t>(symbolCount));
        break;
    }
    }
    if (!ok || out.size() != n) {
        error = "broken compressed data: code text does not decode to its value count";
        return false;
    }
    return true;
}

// A field of up to 64 bits of code text. Fields wider than 32 bits are taken low-order 32
// bits first, then the rest, as every 64-bit scalar of the packets is stored (inferred for
// the bit fields of code text, where the reference names only the rule for scalars).
std::uint64_t bits64(BitReader& br, int n)
{
    if (n <= 32)
        return br.bits(n);
    const std::uint64_t low = br.bits(32);
    return low | static_cast<std::uint64_t>(br.bits(n - 32)) << 32;
}

std::int64_t signExtend64(std::uint64_t v, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 64)
        return static_cast<std::int64_t>(v);
    const std::uint64_t sign = std::uint64_t(1) << (bits - 1);
    return static_cast<std::int64_t>((v & ((sign << 1) - 1)) ^ sign) - static_cast<std::int64_t>(sign);
}

// Runs of values about a mean: each run opens with signed steps of its field width (an
// extreme step steps again) and its length.
template <class T>
bool decodeRuns(BitReader& br, std::size_t count, std::size_t bitCount, T mean, int stepBits, int runBits,
                std::vector<T>& out)
{
    using U = std::make_unsigned_t<T>;
    constexpr int maxWidth = 8 * sizeof(T);
    if (stepBits == 0)
        return false;
    const std::int32_t down = -(1 << (stepBits - 1)), up = (1 << (stepBits - 1)) - 1;
    int width = 0;
    while (out.size() < count) {
        std::int32_t step = 0;
        do {
            step = signExtend(br.bits(stepBits), stepBits);
            width += step;
            if (br.position() > bitCount || width < 0 || width > maxWidth)
                return false;
        } while (step == down || step == up);
        const std::uint32_t run = br.bits(runBits);
        if (br.position() > bitCount || run > count - out.size())
            return false;
        for (std::uint32_t k = 0; k < run; ++k)
            out.push_back(width > 0 ? static_cast<T>(static_cast<U>(signExtend64(bits64(br, width), width)) +
                                                     static_cast<U>(mean))
                                    : mean);
        if (br.position() > bitCount)
            return false;
    }
    return true;
}

// Fixed-width values above the least one. The width is that of the range's low 32 bits, for
// 64-bit values too (inferred: the reference encoder takes it so).
template <class T>
bool decodeFixedWidth(BitReader& br, std::size_t count, std::size_t bitCount, T lo, T hi, std::vector<T>& out)
{
    using U = std::make_unsigned_t<T>;
    std::uint32_t range = hi < lo ? 0 : static_cast<std::uint32_t>(static_cast<U>(hi) - static_cast<U>(lo));
    int width = 0;
    for (; range > 0; range >>= 1)
        ++width;
    if (width == 0) {
        out.assign(count, lo);
        return br.position() <= bitCount;
    }
    if (count > (bitCount - std::min(bitCount, br.position())) / static_cast<std::size_t>(width))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<T>(br.bits(width) + static_cast<U>(lo)));
    return br.position() <= bitCount;
}

// Second-generation bitlength code: a tag bit, then either one fixed width for all values
// (from the bit widths of the least and greatest value) or runs of values whose width
// changes by signed steps, stored as offsets from a mean.
bool decodeBitlength2(BitReader& br, std::size_t count, std::size_t bitCount, std::vector<std::int32_t>& out)
{
    out.reserve(count);
    if (!br.bit()) {
        const int minBits = static_cast<int>(br.bits(6));
        const int maxBits = static_cast<int>(br.bits(6));
        if (minBits > 32 || maxBits > 32)
            return false;
        const std::int32_t lo = signExtend(br.bits(minBits), minBits);
        const std::int32_t hi = signExtend(br.bits(maxBits), maxBits);
        return decodeFixedWidth(br, count, bitCount, lo, hi, out);
    }
    const std::int32_t mean = static_cast<std::int32_t>(br.bits(32));
    const int stepBits = static_cast<int>(br.bits(3));
    const int runBits = static_cast<int>(br.bits(3));
    return decodeRuns(br, count, bitCount, mean, stepBits, runBits, out);
}

// The bias and value width of chopped values, whose high parts take chop bits.
bool readChopWidths(ByteReader& r, std::uint8_t chop, std::int32_t& bias, std::uint8_t& span,
                    std::string& error)
{
    bias = r.i32();
    span = r.u8();
    if (!r.ok() || span > 32 || chop > span) {
        error = "broken compressed data: chopped value widths";
        return false;
    }
    return true;
}

// Chopped values (32 or 64 bits): high parts shifted over the low parts, plus the bias.
template <class T>
bool joinChopped(std::vector<T>& high, const std::vector<T>& low, std::size_t n, int shift, T bias,
                 std::string& error)
{
    using U = std::make_unsigned_t<T>;
    if (high.size() != n || low.size() != n) {
        error = "broken compressed data: chopped parts differ from the value count";
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const U h =
            shift >= static_cast<int>(8 * sizeof(T)) ? 0 : static_cast<U>(static_cast<U>(high[i]) << shift);
        high[i] = static_cast<T>(static_cast<U>((h | static_cast<U>(low[i])) + static_cast<U>(bias)));
    }
    return true;
}

bool readCodeText(ByteReader& r, std::int32_t& bitCount, std::vector<std::uint32_t>& words,
                  std::string& error)
{
    bitCount = r.i32();
    const std::int64_t wordCount = (static_cast<std::int64_t>(bitCount) + 31) / 32;
    if (!r.ok() || bitCount < 0 || static_cast<std::uint64_t>(wordCount) * 4 > r.remaining()) {
        error = "broken compressed data: code text past the data";
        return false;
    }
    words.resize(static_cast<std::size_t>(wordCount));
    for (auto& w : words)
        w = r.u32();
    return true;
}

// Value count and codec of a packet of JT 9 or later (codecs up to lastCodec, the Huffman
// codec of JT 8 excepted); n 0 for an empty packet.
bool readPacketHead(ByteReader& r, int depth, std::size_t* budget, std::uint8_t lastCodec, std::size_t& n,
                    std::uint8_t& codec, std::vector<std::int32_t>& out, std::string& error)
{
    out.clear();
    n = 0;
    const std::int32_t valueCount = r.i32();
    if (!r.ok() || valueCount < 0 || valueCount > kMaxPacketValues) {
        error = "broken compressed data: value count";
        return false;
    }
    if (valueCount == 0)
        return true;
    n = static_cast<std::size_t>(valueCount);
    if (budget) {
        // Codes can stand for many values in few bits: a shape's values stay within what its
        // bytes can reasonably hold.
        if (n > *budget) {
            error = "broken compressed data: more values than the shape's data can hold";
            return false;
        }
        *budget -= n;
    }
    codec = r.u8();
    if (!r.ok() || codec == 2 || codec > lastCodec) {
        error = "broken compressed data: unknown codec";
        return false;
    }
    if (depth > 4) {
        error = "broken compressed data: packets nested too deeply";
        return false;
    }
    return true;
}

using BitlengthDecoder = bool (*)(BitReader&, std::size_t, std::size_t, std::vector<std::int32_t>&);

bool decodeBitlengthValues(BitlengthDecoder decode, BitReader& br, std::size_t n, std::int32_t bitCount,
                           std::vector<std::int32_t>& out, std::string& error)
{
    if (!decode(br, n, static_cast<std::size_t>(bitCount), out) || out.size() != n) {
        error = "broken compressed data: code text does not decode to its value count";
        return false;
    }
    return true;
}

// The values of an arithmetic code text with its context table and out-of-band values.
bool decodeArithmeticValues(BitReader& br, const std::vector<Table>& tables,
                            const std::vector<std::int32_t>& oob, std::size_t n,
                            std::vector<std::int32_t>& out, std::string& error)
{
    SymbolSink sink(out, oob, n);
    out.reserve(n);
    if (!decodeArithmetic(br, tables, sink, n) || out.size() != n) {
        error = "broken compressed data: code text does not decode to its value count";
        return false;
    }
    return true;
}

enum Codec2 : std::uint8_t { Codec2Null = 0, Codec2Bitlength = 1, Codec2Arithmetic = 3, Codec2Chopper = 4 };

bool readPacket2(ByteReader& r, std::vector<std::int32_t>& out, std::string& error, int depth,
                 std::size_t* budget)
{
    std::size_t n = 0;
    std::uint8_t codec = 0;
    if (!readPacketHead(r, depth, budget, Codec2Chopper, n, codec, out, error))
        return false;
    if (n == 0)
        return true;
    if (codec == Codec2Chopper) {
        // Values split into high and low bits, each a packet of its own, plus a bias.
        const std::uint8_t chop = r.u8();
        if (chop == 0)
            return readPacket2(r, out, error, depth + 1, budget);
        std::int32_t bias = 0;
        std::uint8_t span = 0;
        if (!readChopWidths(r, chop, bias, span, error))
            return false;
        std::vector<std::int32_t> low;
        return readPacket2(r, out, error, depth + 1, budget) &&
            readPacket2(r, low, error, depth + 1, budget) &&
            joinChopped(out, low, n, span - chop, bias, error);
    }
    std::int32_t bitCount = 0;
    std::vector<std::uint32_t> words;
    if (!readCodeText(r, bitCount, words, error))
        return false;
    if (codec == Codec2Null) {
        if (words.size() < n) {
            error = "broken compressed data: fewer values than the value count";
            return false;
        }
        out.assign(words.begin(), words.begin() + static_cast<long>(n));
        return true;
    }
    BitReader br(words, static_cast<std::size_t>(bitCount));
    if (codec == Codec2Bitlength)
        return decodeBitlengthValues(decodeBitlength2, br, n, bitCount, out, error);
    std::vector<Table> tables;
    std::vector<std::int32_t> oob;
    if (!readContexts(r, tables, kContextsMk2, error) || !readPacket2(r, oob, error, depth + 1, budget))
        return false;
    return decodeArithmeticValues(br, tables, oob, n, out, error);
}

// A signed number in 4-bit groups, least significant first, each followed by a bit that says
// whether another group follows.
std::int32_t nibbles(BitReader& br, std::size_t bitCount, bool& ok)
{
    std::uint32_t v = 0;
    int groups = 0;
    do {
        if (groups == 8) {
            ok = false;
            return 0;
        }
        v |= br.bits(4) << (4 * groups++);
    } while (br.bit() && br.position() <= bitCount);
    return groups * 4 >= 32 ? static_cast<std::int32_t>(v) : signExtend(v, groups * 4);
}

// Third-generation bitlength code: as the second, with bounds and mean in 4-bit groups and
// fixed 4-bit width steps and run lengths.
bool decodeBitlength3(BitReader& br, std::size_t count, std::size_t bitCount, std::vector<std::int32_t>& out)
{
    out.reserve(count);
    bool ok = true;
    if (!br.bit()) {
        const std::int32_t lo = nibbles(br, bitCount, ok);
        const std::int32_t hi = nibbles(br, bitCount, ok);
        return ok && decodeFixedWidth(br, count, bitCount, lo, hi, out);
    }
    const std::int32_t mean = nibbles(br, bitCount, ok);
    return ok && decodeRuns(br, count, bitCount, mean, 4, 4, out);
}

// Values named by their place in a list of the 16 latest ones (moved to its front), or -1 for
// the next new value.
template <class T>
bool decodeMoveToFront(const std::vector<T>& fresh, const std::vector<T>& places, std::vector<T>& out)
{
    std::vector<T> recent;
    std::size_t next = 0;
    out.clear();
    out.reserve(places.size());
    for (const T place : places) {
        T v = 0;
        if (place == -1) {
            if (next >= fresh.size())
                return false;
            v = fresh[next++];
            if (recent.size() == 16)
                recent.pop_back();
        } else {
            if (place < 0 || static_cast<std::size_t>(place) >= recent.size())
                return false;
            v = recent[static_cast<std::size_t>(place)];
            recent.erase(recent.begin() + static_cast<std::ptrdiff_t>(place));
        }
        recent.insert(recent.begin(), v);
        out.push_back(v);
    }
    return true;
}

enum Codec3 : std::uint8_t { Codec3MoveToFront = 5 };

// A 64-bit value of a packet: the low-order word first.
std::uint64_t word64(ByteReader& r)
{
    const std::uint64_t low = r.u32();
    return low | static_cast<std::uint64_t>(r.u32()) << 32;
}

// Out-of-band values of an arithmetic packet as a plain vector (a count, then the values), as
// they are stored in segments compressed as a whole; at most n of them.
template <class T>
bool readRawOutOfBand(ByteReader& r, std::size_t n, std::vector<T>& out, std::string& error)
{
    const std::int32_t count = r.i32();
    if (!r.ok() || count < 0 || static_cast<std::size_t>(count) > n ||
        static_cast<std::size_t>(count) > r.remaining() / sizeof(T)) {
        error = "broken compressed data: out-of-band values past the data or more than the values";
        return false;
    }
    out.resize(static_cast<std::size_t>(count));
    for (auto& v : out)
        v = static_cast<T>(sizeof(T) == 8 ? word64(r) : r.u32());
    return r.ok();
}

// raw: out-of-band values as a plain vector (segments stored compressed) instead of a packet.
bool readPacket3(ByteReader& r, std::vector<std::int32_t>& out, std::string& error, int depth,
                 std::size_t* budget, bool raw)
{
    std::size_t n = 0;
    std::uint8_t codec = 0;
    if (!readPacketHead(r, depth, budget, Codec3MoveToFront, n, codec, out, error))
        return false;
    if (n == 0)
        return true;
    if (codec == Codec2Chopper) {
        const std::uint8_t chop = r.u8();
        std::int32_t bias = 0;
        std::uint8_t span = 0;
        std::vector<std::int32_t> low;
        return readChopWidths(r, chop, bias, span, error) &&
            readPacket3(r, out, error, depth + 1, budget, raw) &&
            readPacket3(r, low, error, depth + 1, budget, raw) &&
            joinChopped(out, low, n, span - chop, bias, error);
    }
    if (codec == Codec3MoveToFront) {
        std::vector<std::int32_t> fresh, places;
        if (!readPacket3(r, fresh, error, depth + 1, budget, raw) ||
            !readPacket3(r, places, error, depth + 1, budget, raw))
            return false;
        if (places.size() != n || !decodeMoveToFront(fresh, places, out)) {
            error = "broken compressed data: recent-value places do not decode to the value count";
            return false;
        }
        return true;
    }
    if (codec == Codec2Null) {
        const std::int32_t bytes = r.count(1);
        if (!r.ok() || bytes % 4 != 0 || static_cast<std::size_t>(bytes / 4) != n) {
            error = "broken compressed data: uncoded values differ from the value count";
            return false;
        }
        out.resize(n);
        for (auto& v : out)
            v = r.i32();
        return true;
    }
    std::int32_t bitCount = 0;
    std::vector<std::uint32_t> words;
    if (!readCodeText(r, bitCount, words, error))
        return false;
    BitReader br(words, static_cast<std::size_t>(bitCount));
    if (codec == Codec2Bitlength)
        return decodeBitlengthValues(decodeBitlength3, br, n, bitCount, out, error);
    std::vector<Table> tables;
    std::vector<std::int32_t> oob;
    if (!readContexts(r, tables, kContextsMk3, error))
        return false;
    const bool escapes = std::any_of(tables[0].entries.begin(), tables[0].entries.end(),
                                     [](const Entry& e) { return e.symbol == kEscape; });
    if (escapes &&
        !(raw ? readRawOutOfBand(r, n, oob, error) : readPacket3(r, oob, error, depth + 1, budget, raw)))
        return false;
    // Without code text every value is out of band.
    if (bitCount == 0 && oob.size() == n) {
        out = oob;
        return true;
    }
    return decodeArithmeticValues(br, tables, oob, n, out, error);
}

// 64-bit packets: the codecs of the third generation over 64-bit values. Their layouts are
// those of the 32-bit packets with 64-bit scalars (low-order word first); the uncoded values
// are code text of two words a value, the bitlength code keeps its bounds and mean in 64 bits
// instead of 4-bit groups, and the probability context gives its minimum in 64 bits. Values
// of the bitlength code's runs may be up to 64 bits wide.
enum Codec64 : std::uint8_t {
    Codec64Null = 0,
    Codec64Bitlength = 1,
    Codec64Arithmetic = 3,
    Codec64Chopper = 4,
    Codec64MoveToFront = 5
};

bool decodeBitlength64(BitReader& br, std::size_t count, std::size_t bitCount, std::vector<std::int64_t>& out)
{
    out.reserve(count);
    if (!br.bit()) {
        const auto lo = static_cast<std::int64_t>(bits64(br, 64));
        const auto hi = static_cast<std::int64_t>(bits64(br, 64));
        return br.position() <= bitCount && decodeFixedWidth(br, count, bitCount, lo, hi, out);
    }
    const auto mean = static_cast<std::int64_t>(bits64(br, 64));
    return br.position() <= bitCount && decodeRuns(br, count, bitCount, mean, 4, 4, out);
}

// The probability context of a 64-bit arithmetic packet: entry count, count and value widths,
// the least value, then per entry an escape bit, its occurrence count and its value above the
// least one.
bool readContext64(ByteReader& r, std::vector<std::uint32_t>& counts, std::vector<std::int64_t>& values,
                   int& escape)
{
    ByteBits bits(r);
    const std::uint32_t entries = bits.get(16);
    const int countBits = static_cast<int>(bits.get(6));
    const int valueBits = static_cast<int>(bits.get(7));
    const std::uint64_t low = bits.get(32);
    const std::uint64_t least = low | static_cast<std::uint64_t>(bits.get(32)) << 32;
    const std::uint64_t perEntry = static_cast<std::uint64_t>(1 + countBits + valueBits);
    if (!r.ok() || countBits > 32 || valueBits > 64 || entries == 0 || entries > r.remaining() * 8 / perEntry)
        return false;
    escape = -1;
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (bits.get(1)) {
            if (escape >= 0)
                return false; // one escape at most
            escape = static_cast<int>(i);
        }
        counts.push_back(bits.get(countBits));
        const int lowBits = std::min(valueBits, 32);
        std::uint64_t v = bits.get(lowBits);
        if (valueBits > 32)
            v |= static_cast<std::uint64_t>(bits.get(valueBits - 32)) << 32;
        values.push_back(static_cast<std::int64_t>(v + least));
    }
    bits.finish();
    return r.ok();
}

// Reads one 64-bit packet of at most limit values; every packet inside it holds at most as
// many as it does.
bool readPacket64(ByteReader& r, std::vector<std::int64_t>& out, std::string& error, int depth,
                  std::size_t limit, bool raw)
{
    out.clear();
    const std::int32_t valueCount = r.i32();
    if (!r.ok() || valueCount < 0) {
        error = "broken compressed data: value count";
        return false;
    }
    if (static_cast<std::size_t>(valueCount) > limit) {
        error = "broken compressed data: " + std::to_string(valueCount) + " values where at most " +
            std::to_string(limit) + " fit";
        return false;
    }
    if (valueCount == 0)
        return true;
    const auto n = static_cast<std::size_t>(valueCount);
    const std::uint8_t codec = r.u8();
    if (!r.ok()) {
        error = "broken compressed data: codec past the data";
        return false;
    }
    if (codec == 2 || codec > Codec64MoveToFront) {
        error = "codec " + std::to_string(codec) + " is not one of 64-bit values";
        return false;
    }
    if (depth > 4) {
        error = "broken compressed data: packets nested too deeply";
        return false;
    }
    if (codec == Codec64Chopper) {
        const std::uint8_t chop = r.u8();
        const std::uint64_t bias = word64(r);
        const std::uint8_t span = r.u8();
        if (!r.ok() || chop == 0 || chop > span || span > 64) {
            error = "broken compressed data: chopped value widths";
            return false;
        }
        std::vector<std::int64_t> low;
        if (!readPacket64(r, out, error, depth + 1, n, raw) ||
            !readPacket64(r, low, error, depth + 1, n, raw))
            return false;
        return joinChopped<std::int64_t>(out, low, n, span - chop, static_cast<std::int64_t>(bias), error);
    }
    if (codec == Codec64MoveToFront) {
        std::vector<std::int64_t> fresh, places;
        if (!readPacket64(r, fresh, error, depth + 1, n, raw) ||
            !readPacket64(r, places, error, depth + 1, n, raw))
            return false;
        if (places.size() != n || !decodeMoveToFront(fresh, places, out)) {
            error = "broken compressed data: recent-value places do not decode to the value count";
            return false;
        }
        return true;
    }
    std::int32_t bitCount = 0;
    std::vector<std::uint32_t> words;
    if (!readCodeText(r, bitCount, words, error))
        return false;
    if (codec == Codec64Null) {
        if (words.size() / 2 < n) {
            error = "broken compressed data: fewer values than the value count";
            return false;
        }
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] =
                static_cast<std::int64_t>(words[2 * i] | static_cast<std::uint64_t>(words[2 * i + 1]) << 32);
        return true;
    }
    BitReader br(words, static_cast<std::size_t>(bitCount));
    if (codec == Codec64Bitlength) {
        if (!decodeBitlength64(br, n, static_cast<std::size_t>(bitCount), out) || out.size() != n) {
            error = "broken compressed data: code text does not decode to its value count";
            return false;
        }
        return true;
    }
    std::vector<std::uint32_t> counts;
    std::vector<std::int64_t> values, oob;
    int escape = -1;
    if (!readContext64(r, counts, values, escape)) {
        error = "broken compressed data: probability context table";
        return false;
    }
    if (escape >= 0 &&
        !(raw ? readRawOutOfBand(r, n, oob, error) : readPacket64(r, oob, error, depth + 1, n, raw)))
        return false;
    if (bitCount == 0) {
        // Without code text every value is out of band.
        if (oob.size() != n) {
            error = "broken compressed data: out-of-band values differ from the value count";
            return false;
        }
        out = std::move(oob);
        return true;
    }
    std::vector<std::int32_t> placesInTable;
    if (!decodeArithmeticPlaces(words, static_cast<std::size_t>(bitCount), counts, n, placesInTable)) {
        error = "broken compressed data: code text does not decode to its value count";
        return false;
    }
    std::size_t nextOob = 0;
    out.reserve(n);
    for (const std::int32_t place : placesInTable) {
        if (place != escape) {
            out.push_back(values[static_cast<std::size_t>(place)]);
        } else if (nextOob < oob.size()) {
            out.push_back(oob[nextOob++]);
        } else {
            error = "broken compressed data: more escapes than out-of-band values";
            return false;
        }
    }
    return true;
}

} // namespace

bool decodeArithmeticPlaces(const std::vector<std::uint32_t>& words, std::size_t bits,
                            const std::vector<std::uint32_t>& counts, std::size_t count,
                            std::vector<std::int32_t>& out)
{
    std::vector<Table> tables(1);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        tables[0].entries.push_back({0, counts[i], static_cast<std::int32_t>(i), 0});
        tables[0].total += counts[i];
    }
    out.clear();
    if (count > kMaxPacketValues)
        return false;
    BitReader br(words, bits);
    const std::vector<std::int32_t> none;
    std::string error;
    return decodeArithmeticValues(br, tables, none, count, out, error);
}

void unpackResiduals(std::vector<std::int32_t>& v, Predictor p)
{
    // The first four values are stored as they are.
    auto at = [&](std::size_t i) { return static_cast<std::int64_t>(v[i]); };
    for (std::size_t i = 4; i < v.size(); ++i) {
        std::int64_t pred = 0;
        switch (p) {
        case Predictor::None: return;
        case Predictor::Lag1: pred = at(i - 1); break;
        case Predictor::Lag2: pred = at(i - 2); break;
        case Predictor::Stride1: pred = at(i - 1) + (at(i - 1) - at(i - 2)); break;
        case Predictor::Stride2: pred = at(i - 2) + (at(i - 2) - at(i - 4)); break;
        case Predictor::StripIndex: {
            const std::int64_t d = at(i - 2) - at(i - 4);
            pred = (d > -8 && d < 8) ? at(i - 2) + d : at(i - 2) + 2;
            break;
        }
        case Predictor::Ramp: pred = static_cast<std::int64_t>(i); break;
        case Predictor::Xor1: v[i] = static_cast<std::int32_t>(v[i] ^ v[i - 1]); continue;
        case Predictor::Xor2: v[i] = static_cast<std::int32_t>(v[i] ^ v[i - 2]); continue;
        }
        v[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(v[i]) + static_cast<std::uint32_t>(pred));
    }
}

bool readInt32Packet(ByteReader& r, Predictor predictor, std::vector<std::int32_t>& out, std::string& error)
{
    if (!readPacket(r, out, error, 0))
        return false;
    unpackResiduals(out, predictor);
    return true;
}

bool readInt32Packet2(ByteReader& r, Predictor predictor, std::vector<std::int32_t>& out, std::string& error,
                      std::size_t* budget)
{
    if (!readPacket2(r, out, error, 0, budget))
        return false;
    unpackResiduals(out, predictor);
    return true;
}

bool readInt32Packet3(ByteReader& r, Predictor predictor, std::vector<std::int32_t>& out, std::string& error,
                      std::size_t* budget)
{
    if (!readPacket3(r, out, error, 0, budget, false))
        return false;
    unpackResiduals(out, predictor);
    return true;
}

bool readInt32Packet3Raw(ByteReader& r, Predictor predictor, std::vector<std::int32_t>& out,
                         std::string& error)
{
    if (!readPacket3(r, out, error, 0, nullptr, true))
        return false;
    unpackResiduals(out, predictor);
    return true;
}

bool readInt64Packet(ByteReader& r, std::vector<std::int64_t>& out, std::string& error, std::size_t limit,
                     bool rawOutOfBand)
{
    return readPacket64(r, out, error, 0, std::min<std::size_t>(limit, kMaxPacketValues), rawOutOfBand);
}

} // namespace bvxjt::detail
