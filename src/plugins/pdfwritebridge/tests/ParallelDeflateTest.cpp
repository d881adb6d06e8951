// The parallel deflater's zlib stream read back by zlib itself (header, every block, the
// combined checksum): the input again for sizes at the block edges, over one and several
// threads and each level class; a refusing output stops it. The byte pump between threads:
// every byte in order, a failed producer seen as incomplete, a reader that leaves early.
#include "BytePump.h"
#include "ParallelDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {

using bvxpdf3d::BytePump;
using bvxpdf3d::ParallelDeflate;

// Half runs of repeated words (compressible), half noise, so that blocks differ in size.
std::vector<std::uint8_t> sample(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = (i / 700) % 2 == 0 ? static_cast<std::uint8_t>("U3D mesh "[i % 9]) : static_cast<std::uint8_t>(random());
    return bytes;
}

// zlib's one-call inflate: fails on a bad header, a broken block or a wrong checksum.
bool inflated(const std::vector<std::uint8_t>& z, std::size_t expected, std::vector<std::uint8_t>& out)
{
    out.assign(expected + 16, 0);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, z.data(), static_cast<uLong>(z.size())) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

constexpr std::size_t kBlock = 4096;

struct SizeCase {
    const char* name;
    std::size_t size;
};

class DeflateSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DeflateSizes, InflatesToTheInput)
{
    const std::vector<std::uint8_t> input = sample(GetParam().size);
    for (const unsigned threads : {1u, 4u})
        for (const int level : {1, 4, 6, 9}) {
            const std::vector<std::uint8_t> z =
                bvxpdf3d::deflateParallel(input.data(), input.size(), level, kBlock, threads);
            std::vector<std::uint8_t> back;
            ASSERT_TRUE(inflated(z, input.size(), back)) << "threads " << threads << " level " << level;
            EXPECT_EQ(back, input) << "threads " << threads << " level " << level;
        }
}

INSTANTIATE_TEST_SUITE_P(Edges, DeflateSizes,
                         ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"OneByte", 1},
                                           SizeCase{"BlockLessOne", kBlock - 1}, SizeCase{"Block", kBlock},
                                           SizeCase{"BlockAndOne", kBlock + 1},
                                           SizeCase{"ManyBlocks", 37 * kBlock + 5},
                                           SizeCase{"ManyWholeBlocks", 40 * kBlock}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes given in runs of any size make the same stream as given at once.
TEST(ParallelDeflate, RunsOfAnySizeMakeTheSameStream)
{
    const std::vector<std::uint8_t> input = sample(25 * kBlock + 99);
    std::vector<std::uint8_t> z;
    ParallelDeflate deflate(
        [&](const std::uint8_t* p, std::size_t n) {
            z.insert(z.end(), p, p + n);
            return true;
        },
        6, kBlock, 3);
    for (std::size_t at = 0, step = 1; at < input.size(); at += step, step = step * 3 % 9001 + 1)
        ASSERT_TRUE(deflate.write(input.data() + at, std::min(step, input.size() - at)));
    ASSERT_TRUE(deflate.finish());
    EXPECT_EQ(deflate.bytesIn(), input.size());
    EXPECT_EQ(deflate.bytesOut(), z.size());
    EXPECT_EQ(z, bvxpdf3d::deflateParallel(input.data(), input.size(), 6, kBlock, 3));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(inflated(z, input.size(), back));
    EXPECT_EQ(back, input);
}

TEST(ParallelDeflate, RefusingOutputStopsIt)
{
    const std::vector<std::uint8_t> input = sample(50 * kBlock);
    std::size_t calls = 0;
    ParallelDeflate deflate([&](const std::uint8_t*, std::size_t) { return ++calls < 3; }, 6, kBlock, 4);
    bool ok = true;
    for (std::size_t at = 0; at < input.size() && ok; at += kBlock)
        ok = deflate.write(input.data() + at, kBlock);
    EXPECT_FALSE(ok && deflate.finish());
    EXPECT_EQ(calls, 3u);
}

std::vector<std::uint8_t> pumped(BytePump& pump, std::size_t run)
{
    std::vector<std::uint8_t> out, buffer(run);
    for (;;) {
        const std::size_t n = pump.read(buffer.data(), buffer.size());
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        if (n < run)
            return out;
    }
}

TEST(BytePump, EveryByteInOrderAndFailuresSeen)
{
    const std::vector<std::uint8_t> input = sample(300000);
    for (const bool fail : {false, true}) {
        BytePump pump(
            [&](const BytePump::Put& put) {
                for (std::size_t at = 0; at < input.size(); at += 777)
                    if (!put(input.data() + at, std::min<std::size_t>(777, input.size() - at)))
                        return false;
                return !fail;
            },
            10000);
        EXPECT_EQ(pumped(pump, 4096), input);
        EXPECT_EQ(pump.complete(), !fail);
    }
}

// A reader that stops early lets the producer end (its puts answer false) instead of waiting.
TEST(BytePump, ReaderLeavingEarlyStopsTheProducer)
{
    bool stopped = false;
    {
        BytePump pump(
            [&](const BytePump::Put& put) {
                const std::uint8_t bytes[1000] = {};
                for (int i = 0; i < 1000000; ++i)
                    if (!put(bytes, sizeof bytes)) {
                        stopped = true;
                        return false;
                    }
                return true;
            },
            5000);
        std::uint8_t some[100];
        EXPECT_EQ(pump.read(some, sizeof some), sizeof some);
        EXPECT_FALSE(pump.complete());
    }
    EXPECT_TRUE(stopped);
}

} // namespace
