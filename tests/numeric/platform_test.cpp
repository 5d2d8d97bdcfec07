// The platform layer: bit scans, bit counts, 128-bit shifts, little-endian
// loads, the last byte equal to another, the classes of 64 bytes and the
// processors the process may run on, the compiler's versions against the
// portable ones and both against values worked out by hand. In the
// portable build both sides are the portable code, and the hand-worked
// values still hold it to account.
#include "engine/platform.h"
#include "engine/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace {

struct BitCase {
    std::uint64_t x;
    int leading;
    int trailing;
    int count;
};

constexpr BitCase kBitCases[] = {
    {1, 63, 0, 1},
    {std::uint64_t{1} << 63, 0, 63, 1},
    {~std::uint64_t{0}, 0, 0, 64},
    {0x00000000FFFFFFFFu, 32, 0, 32},
    {0xFFFFFFFF00000000u, 0, 32, 32},
    {0x0000000100000000u, 31, 32, 1},
    {0x0080000000000100u, 8, 8, 2},
    {0x5555555555555555u, 1, 0, 32},
};

TEST(Platform, BitScansAndCountsOnHandWorkedValues) {
    for (const BitCase& c : kBitCases) {
        EXPECT_EQ(ftk::leadingZeros(c.x), c.leading) << std::hex << c.x;
        EXPECT_EQ(ftk::leadingZerosPortable(c.x), c.leading) << std::hex << c.x;
        EXPECT_EQ(ftk::trailingZeros(c.x), c.trailing) << std::hex << c.x;
        EXPECT_EQ(ftk::trailingZerosPortable(c.x), c.trailing) << std::hex << c.x;
        EXPECT_EQ(ftk::bitCount(c.x), c.count) << std::hex << c.x;
    }
}

TEST(Platform, BitScansMatchPortableOnEveryBitAndRandomWords) {
    for (int bit = 0; bit < 64; ++bit) {
        // The lone bit, and the same bit with all bits below (above) it set,
        // which must not change the count from the other end.
        const std::uint64_t one = std::uint64_t{1} << bit;
        EXPECT_EQ(ftk::leadingZeros(one | (one - 1)), 63 - bit);
        EXPECT_EQ(ftk::trailingZeros(one | ~(one - 1)), bit);
        EXPECT_EQ(ftk::leadingZerosPortable(one), 63 - bit);
        EXPECT_EQ(ftk::trailingZerosPortable(one), bit);
    }
    std::mt19937_64 random(5);
    for (int i = 0; i < 100000; ++i) {
        // Any length from the top, any number of zeros at the bottom.
        const std::uint64_t x = (random() >> (random() % 64)) << (random() % 64);
        if (x == 0)
            continue; // the scans need a set bit
        ASSERT_EQ(ftk::leadingZeros(x), ftk::leadingZerosPortable(x)) << x;
        ASSERT_EQ(ftk::trailingZeros(x), ftk::trailingZerosPortable(x)) << x;
    }
}

// The 64 bits of a 128-bit value from a bit on: at every bit, each word's
// bits coming down to their places, against values worked out by hand.
TEST(Platform, WideBitsFromOnHandWorkedValuesAndEveryBit) {
    const struct {
        ftk::UInt128 x;
        int from;
        std::uint64_t bits;
    } cases[] = {
        {{0x0123456789ABCDEFu, 0xFEDCBA9876543210u}, 0, 0xFEDCBA9876543210u},
        {{0x0123456789ABCDEFu, 0xFEDCBA9876543210u}, 4, 0xFFEDCBA987654321u},
        {{0x0123456789ABCDEFu, 0xFEDCBA9876543210u}, 60, 0x123456789ABCDEFFu},
        {{0x0123456789ABCDEFu, 0xFEDCBA9876543210u}, 64, 0x0123456789ABCDEFu},
        {{0x0123456789ABCDEFu, 0xFEDCBA9876543210u}, 68, 0x00123456789ABCDEu},
        {{0x8000000000000000u, 0}, 127, 1},
        {{0, ~std::uint64_t{0}}, 1, 0x7FFFFFFFFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ftk::wideBitsFrom(c.x, c.from), c.bits) << c.from;
        EXPECT_EQ(ftk::wideBitsFromPortable(c.x, c.from), c.bits) << c.from;
    }
    std::mt19937_64 random(13);
    for (int from = 0; from < 128; ++from) {
        for (int i = 0; i < 100; ++i) {
            const ftk::UInt128 x{random(), random()};
            std::uint64_t expected = 0;
            for (int bit = 0; bit < 64 && from + bit < 128; ++bit) {
                const int at = from + bit;
                const std::uint64_t word = at < 64 ? x.low : x.high;
                expected |= (word >> (at % 64) & 1) << bit;
            }
            ASSERT_EQ(ftk::wideBitsFrom(x, from), expected) << from;
            ASSERT_EQ(ftk::wideBitsFromPortable(x, from), expected) << from;
        }
    }
}

TEST(Platform, LittleEndianLoadPutsTheFirstByteLowest) {
    const unsigned char bytes[9] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFF};
    EXPECT_EQ(ftk::loadLittleEndian(bytes), 0xEFCDAB8967452301u);
    EXPECT_EQ(ftk::loadLittleEndianPortable(bytes), 0xEFCDAB8967452301u);
    // Unaligned, one byte on: the ninth byte comes in at the top.
    EXPECT_EQ(ftk::loadLittleEndian(bytes + 1), 0xFFEFCDAB89674523u);
    EXPECT_EQ(ftk::loadLittleEndianPortable(bytes + 1), 0xFFEFCDAB89674523u);
}

TEST(Platform, LastByteEqualFindsTheLastOrNone) {
    std::mt19937 random(3);
    for (std::size_t size = 0; size < 200; ++size) {
        // Few CRs, so that every place of the last one (or none) comes up.
        std::vector<unsigned char> bytes(size);
        for (unsigned char& b : bytes)
            b = random() % 16 == 0 ? '\r' : static_cast<unsigned char>('a' + random() % 26);
        const auto last = std::find(bytes.rbegin(), bytes.rend(), '\r');
        const unsigned char* const expected = last == bytes.rend() ? nullptr : &*last;
        EXPECT_EQ(ftk::lastByteEqual(bytes.data(), size, '\r'), expected) << size;
        EXPECT_EQ(ftk::lastByteEqualPortable(bytes.data(), size, '\r'), expected) << size;
    }
}

struct ClassesCase {
    unsigned char last;
    unsigned char mark;
    unsigned char point;
};

// The scanner's own classes, and others with the borrow tests at other
// bytes.
constexpr ClassesCase kClassesCases[] = {{32, '\r', '.'}, {0, 26, ','}, {127, 127, '9'}};

ftk::ByteClasses classesByteByByte(const unsigned char* p, const ClassesCase& c) {
    ftk::ByteClasses classes{0, 0, 0};
    for (std::size_t i = 0; i < ftk::kClassifiedBytes; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        const bool digit = p[i] >= '0' && p[i] <= '9';
        classes.above |= p[i] > c.last ? bit : 0;
        classes.marks |= p[i] == c.mark || p[i] == c.point ? bit : 0;
        classes.others |= p[i] > c.last && !digit && p[i] != c.point ? bit : 0;
    }
    return classes;
}

void expectClasses(const ftk::ByteClasses& got, const ftk::ByteClasses& expected, int chunk) {
    EXPECT_EQ(got.above, expected.above) << "chunk " << chunk;
    EXPECT_EQ(got.marks, expected.marks) << "chunk " << chunk;
    EXPECT_EQ(got.others, expected.others) << "chunk " << chunk;
}

// Every byte value at every place of a chunk (byte i of chunk n is n + 37 i),
// then chunks of random bytes.
TEST(Platform, ByteClassesOfEveryByteAtEveryPlace) {
    std::mt19937 random(11);
    unsigned char bytes[ftk::kClassifiedBytes];
    for (const ClassesCase& c : kClassesCases) {
        for (int n = 0; n < 256 + 1000; ++n) {
            for (std::size_t i = 0; i < std::size(bytes); ++i)
                bytes[i] = static_cast<unsigned char>(n < 256 ? static_cast<std::size_t>(n) + 37 * i
                                                              : random());
            const ftk::ByteClasses expected = classesByteByByte(bytes, c);
            expectClasses(ftk::classifyBytes(bytes, c.last, c.mark, c.point), expected, n);
            expectClasses(ftk::classifyBytesPortable(bytes, c.last, c.mark, c.point), expected, n);
        }
    }
}

} // namespace

#ifdef __linux__
#include "tests/support/oneprocessor.h"

namespace {

// Held to one processor, as taskset does, the process counts one, and a
// conversion starts no threads beside the caller's to take turns with it.
TEST(Platform, ProcessorsAvailableFollowTheAffinity) {
    unsigned held = 0;
    std::size_t threads = 0;
    {
        const ftktest::HeldToOneProcessor one;
        ASSERT_TRUE(one.held());
        held = ftk::processorsAvailable();
        threads = ftk::workerThreads(6);
    }
#ifdef FTK2ZEF_PORTABLE
    EXPECT_EQ(held, ftk::processorsPortable());
    (void)threads; // the machine's processors, whatever the affinity
#else
    EXPECT_EQ(held, 1u);
    EXPECT_EQ(threads, 0u);
#endif
}

} // namespace
#endif
