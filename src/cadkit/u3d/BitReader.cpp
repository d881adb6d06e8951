#include "cadkit/u3d/BitReader.h"

#include <array>
#include <cstring>

namespace bvxcad::u3d {

namespace {
constexpr std::uint32_t kHalf = 0x8000, kNotHalf = 0x7FFF, kQuarter = 0x4000, kNotThreeQuarters = 0x3FFF;
// Counts above this are halved before the next symbol is added.
constexpr std::uint32_t kElephant = 0x1FFF;
// Symbols from here up are never learnt.
constexpr std::uint32_t kMaxLearnt = 0xFFFF;

std::uint32_t reverse8(std::uint32_t v)
{
    static const auto table = [] {
        std::array<std::uint8_t, 256> t{};
        for (std::uint32_t b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                t[b] = static_cast<std::uint8_t>(t[b] | (((b >> i) & 1u) << (7 - i)));
        return t;
    }();
    return table[v & 0xFF];
}
} // namespace

// An adaptive context's symbol counts with their running sums (a Fenwick tree), so finding a
// symbol from a frequency takes a logarithmic time however many symbols the context has learnt.
class BitReader::Histogram {
public:
    Histogram() { resize(32); add(0); }

    std::uint32_t total() const { return m_total; }
    std::uint32_t frequency(std::uint32_t s) const { return s < m_counts.size() ? m_counts[s] : 0; }
    std::uint32_t below(std::uint32_t s) const
    {
        std::uint64_t sum = 0;
        for (std::size_t i = std::min<std::size_t>(s, m_counts.size()); i > 0; i &= i - 1)
            sum += m_tree[i];
        return static_cast<std::uint32_t>(sum);
    }
    // The symbol whose range of cumulative frequencies holds f (f < total).
    std::uint32_t find(std::uint32_t f) const
    {
        std::size_t pos = 0;
        for (std::size_t step = m_counts.size(); step > 0; step >>= 1)
            if (pos + step <= m_counts.size() && m_tree[pos + step] <= f) {
                pos += step;
                f -= m_tree[pos];
            }
        return static_cast<std::uint32_t>(pos);
    }
    void learn(std::uint32_t s)
    {
        if (s >= kMaxLearnt)
            return;
        if (s >= m_counts.size()) {
            std::size_t n = m_counts.size();
            while (n <= s)
                n *= 2;
            resize(n);
        }
        if (m_total >= kElephant) {
            for (std::uint32_t& c : m_counts)
                c >>= 1;
            ++m_counts[0];
            rebuild();
        }
        add(s);
    }

private:
    void add(std::uint32_t s)
    {
        ++m_total;
        ++m_counts[s];
        for (std::size_t i = s + 1; i <= m_counts.size(); i += i & (~i + 1))
            ++m_tree[i];
    }
    void resize(std::size_t n)
    {
        m_counts.resize(n, 0);
        rebuild();
    }
    void rebuild()
    {
        m_tree.assign(m_counts.size() + 1, 0);
        m_total = 0;
        for (std::size_t i = 0; i < m_counts.size(); ++i) {
            m_total += m_counts[i];
            m_tree[i + 1] += m_counts[i];
            const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent <= m_counts.size())
                m_tree[parent] += m_tree[i + 1];
        }
    }

    std::vector<std::uint32_t> m_counts, m_tree;
    std::uint32_t m_total = 0;
};

BitReader::BitReader(const std::uint8_t* data, std::size_t size, bool noCompression) :
    m_data(data), m_bits(static_cast<std::uint64_t>(size) * 8), m_noCompression(noCompression)
{ }

BitReader::~BitReader() = default;

std::uint32_t BitReader::bit(std::uint64_t at) const
{
    // The coder looks a little ahead of what it consumes; past the data it sees zero bits.
    return at < m_bits ? (m_data[at >> 3] >> (at & 7)) & 1u : 0u;
}

BitReader::Histogram& BitReader::histogram(std::uint32_t context)
{
    if (m_histograms.size() <= context)
        m_histograms.resize(context + 1);
    if (!m_histograms[context])
        m_histograms[context] = std::make_unique<Histogram>();
    return *m_histograms[context];
}

// One symbol of a context: 1 + the value for static contexts and the plain byte context, the
// learnt symbol or 0 (escape) for adaptive ones.
std::uint32_t BitReader::symbol(std::uint32_t context)
{
    const bool adaptive = context != 0 && context < kStaticFull;
    if (!adaptive && context == 0 && plain()) {
        // The uniform byte context from the coder's rest state takes eight bits as they stand.
        if (m_pos + 8 > m_bits)
            throw U3dError("the data of a block ends inside a value");
        std::uint32_t v = 0;
        if (m_pos % 8 == 0) {
            v = reverse8(m_data[m_pos / 8]);
        } else {
            for (int i = 0; i < 8; ++i)
                v |= bit(m_pos + static_cast<std::uint64_t>(i)) << (7 - i);
        }
        m_pos += 8;
        return v + 1;
    }
    // The code value: the next bit, then (after the pending underflow bits) fifteen more.
    std::uint32_t code = bit(m_pos) << 15;
    const std::uint64_t rest = m_pos + 1 + m_underflow;
    for (int i = 0; i < 15; ++i)
        code |= bit(rest + static_cast<std::uint64_t>(i)) << (14 - i);
    if (code < m_low || code > m_high)
        throw U3dError("the compressed data of a block is damaged");
    std::uint32_t total, cumulative, frequency, value;
    const std::uint64_t range = static_cast<std::uint64_t>(m_high) + 1 - m_low;
    Histogram* h = nullptr;
    if (adaptive) {
        h = &histogram(context);
        total = h->total();
    } else {
        total = context == 0 ? 256 : context - kStaticFull;
        if (total == 0)
            throw U3dError("a value indexes an empty list");
    }
    const std::uint64_t codeFrequency = (static_cast<std::uint64_t>(total) * (1 + code - m_low) - 1) / range;
    if (codeFrequency >= total)
        throw U3dError("the compressed data of a block is damaged");
    if (h) {
        value = h->find(static_cast<std::uint32_t>(codeFrequency));
        cumulative = h->below(value);
        frequency = h->frequency(value);
        if (frequency == 0)
            throw U3dError("the compressed data of a block is damaged");
    } else {
        value = static_cast<std::uint32_t>(codeFrequency) + 1;
        cumulative = value - 1;
        frequency = 1;
    }
    std::uint32_t low = static_cast<std::uint32_t>(m_low + range * cumulative / total);
    std::uint32_t high = static_cast<std::uint32_t>(m_low + range * (cumulative + frequency) / total - 1);
    if (h)
        h->learn(value);
    // Shift out the bits low and high agree on: those bits are consumed.
    std::uint64_t consumed = 0;
    std::uint32_t mLow = low & kHalf, mHigh = high & kHalf;
    while ((mLow | mHigh) == 0 || (mLow == kHalf && mHigh == kHalf)) {
        low = (low & kNotHalf) << 1;
        high = ((high & kNotHalf) << 1) | 1;
        mLow = low & kHalf;
        mHigh = high & kHalf;
        ++consumed;
    }
    const std::uint32_t savedLow = mLow, savedHigh = mHigh;
    if (consumed > 0) {
        consumed += m_underflow;
        m_underflow = 0;
    }
    // Underflow: low and high straddle the middle; the bits stay pending.
    mLow = low & kQuarter;
    mHigh = high & kQuarter;
    std::uint32_t underflow = 0;
    while (mLow == kQuarter && mHigh == 0) {
        low &= kNotThreeQuarters;
        high |= kQuarter;
        low = (low & kNotHalf) << 1;
        high = ((high & kNotHalf) << 1) | 1;
        mLow = low & kQuarter;
        mHigh = high & kQuarter;
        ++underflow;
    }
    m_underflow += underflow;
    m_low = low | savedLow;
    m_high = high | savedHigh;
    m_pos += consumed;
    if (m_pos > m_bits || m_underflow > m_bits)
        throw U3dError("the data of a block ends inside a value");
    return value;
}

std::uint8_t BitReader::u8()
{
    return static_cast<std::uint8_t>(reverse8(symbol(0) - 1));
}

std::uint16_t BitReader::u16()
{
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
}

std::uint32_t BitReader::u32()
{
    const std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
}

std::uint64_t BitReader::u64()
{
    const std::uint64_t lo = u32();
    return lo | (static_cast<std::uint64_t>(u32()) << 32);
}

float BitReader::f32()
{
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double BitReader::f64()
{
    const std::uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::string BitReader::string()
{
    const std::uint16_t n = u16();
    if (plain())
        need(n);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(u8());
    return s;
}

void BitReader::need(std::uint64_t n) const
{
    if (n > bytesLeft())
        throw U3dError("the data of a block ends inside a value");
}

void BitReader::alignTo4()
{
    m_pos = (m_pos + 31) / 32 * 32;
    if (m_pos > m_bits)
        m_pos = m_bits;
}

// A compressed value: the symbol of its context, or after an escape the plain value, which the
// context then learns.
template <class T> T BitReader::compressed(std::uint32_t context, T (BitReader::*plain)())
{
    if (m_noCompression || context == 0 || context >= kMaxRange)
        return (this->*plain)();
    const std::uint32_t s = symbol(context);
    if (s != 0)
        return static_cast<T>(s - 1);
    const T v = (this->*plain)();
    if (v < kMaxLearnt)
        histogram(context).learn(static_cast<std::uint32_t>(v) + 1);
    return v;
}

std::uint8_t BitReader::cu8(std::uint32_t context) { return compressed(context, &BitReader::u8); }
std::uint16_t BitReader::cu16(std::uint32_t context) { return compressed(context, &BitReader::u16); }
std::uint32_t BitReader::cu32(std::uint32_t context) { return compressed(context, &BitReader::u32); }

} // namespace bvxcad::u3d
