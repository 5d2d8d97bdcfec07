// The extended type: the wide multiply and divide, exact conversions, and
// the rounding of every operation, with expected values worked out by hand.
#include "engine/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using ftk::Extended;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kOnes = ~std::uint64_t{0};

void expectExtended(Extended actual, std::uint64_t significand, int exponent) {
    EXPECT_EQ(actual.significand, significand);
    EXPECT_EQ(actual.exponent, exponent);
}

TEST(Wide, PortableMatchesNativeOnRandomInputs) {
    std::mt19937_64 random(1);
    for (int i = 0; i < 200000; ++i) {
        // Vary the sizes so that short operands and short divisors come up.
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = random() >> (random() % 64);
        const ftk::UInt128 native = ftk::multiplyWide(a, b);
        const ftk::UInt128 portable = ftk::multiplyWidePortable(a, b);
        ASSERT_EQ(portable.high, native.high) << a << " * " << b;
        ASSERT_EQ(portable.low, native.low) << a << " * " << b;

        const std::uint64_t d = (random() >> (random() % 64)) | 1;
        const ftk::UInt128 n{random() % d, random()};
        std::uint64_t nativeRemainder, portableRemainder;
        const std::uint64_t q = ftk::divideWide(n, d, nativeRemainder);
        ASSERT_EQ(ftk::divideWidePortable(n, d, portableRemainder), q)
            << n.high << ":" << n.low << " / " << d;
        ASSERT_EQ(portableRemainder, nativeRemainder);
    }
}

TEST(Wide, ReciprocalDivisionMatchesDivision) {
    std::mt19937_64 random(3);
    for (int i = 0; i < 200000; ++i) {
        // Divisors near both ends of the normalised range come up too.
        const std::uint64_t d = i % 3 == 0   ? kTop | (random() >> (random() % 64))
                                : i % 3 == 1 ? kOnes - random() % 4
                                             : random() | kTop;
        const ftk::UInt128 n{random() % d, random()};
        std::uint64_t expectedRemainder, remainder;
        const std::uint64_t expected = ftk::divideWide(n, d, expectedRemainder);
        ASSERT_EQ(ftk::divideByReciprocal(n, d, ftk::reciprocalOf(d), remainder), expected)
            << n.high << ":" << n.low << " / " << d;
        ASSERT_EQ(remainder, expectedRemainder);
    }
    std::uint64_t r;
    EXPECT_EQ(ftk::divideByReciprocal({kOnes - 1, kOnes}, kOnes, ftk::reciprocalOf(kOnes), r),
              kOnes);
    EXPECT_EQ(r, kOnes - 1);
    EXPECT_EQ(ftk::divideByReciprocal({kTop - 1, kOnes}, kTop, ftk::reciprocalOf(kTop), r), kOnes);
    EXPECT_EQ(r, kTop - 1);
}

TEST(Extended, DivideByPowerOfTenMatchesDivide) {
    std::mt19937_64 random(4);
    for (int i = 0; i < 100000; ++i) {
        const Extended a{random() | kTop, static_cast<int>(random() % 2000) - 1000};
        const int n = i % 10 == 0 ? static_cast<int>(random() % (ftk::kMaxPowerOfTen + 1))
                                  : static_cast<int>(random() % 40);
        const Extended expected = ftk::divide(a, ftk::powerOfTen(n));
        expectExtended(ftk::divideByPowerOfTen(a, n), expected.significand, expected.exponent);
    }
}

TEST(Wide, ExtremeOperands) {
    const ftk::UInt128 p = ftk::multiplyWidePortable(kOnes, kOnes); // 2^128 - 2^65 + 1
    EXPECT_EQ(p.high, kOnes - 1);
    EXPECT_EQ(p.low, 1u);
    std::uint64_t r;
    EXPECT_EQ(ftk::divideWidePortable({kOnes - 1, kOnes}, kOnes, r),
              kOnes); // (2^128 - 1) / (2^64 - 1)
    EXPECT_EQ(r, kOnes - 1);
    EXPECT_EQ(ftk::divideWidePortable({0, 7}, 2, r), 3u);
    EXPECT_EQ(r, 1u);
}

TEST(Extended, FromIntegerAndDoubleAreExact) {
    expectExtended(ftk::extendedFromInteger(1), kTop, 0);
    expectExtended(ftk::extendedFromInteger(10), 10 * (kTop >> 3), 3);
    expectExtended(ftk::extendedFromInteger(kOnes), kOnes, 63);
    EXPECT_TRUE(ftk::isZero(ftk::extendedFromInteger(0)));
    expectExtended(ftk::extendedFromDouble(1.0), kTop, 0);
    expectExtended(ftk::extendedFromDouble(-1.5), kTop | (kTop >> 1), 0);
    expectExtended(ftk::extendedFromDouble(DBL_MAX), 0xFFFFFFFFFFFFF800u, 1023);
    expectExtended(ftk::extendedFromDouble(0x1p-1074), kTop, -1074);
    expectExtended(ftk::extendedFromDouble(0x3p-1074), kTop | (kTop >> 1), -1073);
    EXPECT_TRUE(ftk::isZero(ftk::extendedFromDouble(0.0)));
}

TEST(Extended, DoubleRoundTripsOnRandomBitPatterns) {
    std::mt19937_64 random(2);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d))
            continue;
        const double back = ftk::toDouble(ftk::extendedFromDouble(d));
        ASSERT_EQ(back, std::fabs(d)) << d;
    }
}

TEST(Extended, ToDoubleRoundsToNearestEven) {
    struct Case {
        Extended x;
        double expected;
    };
    const Case cases[] = {
        {{kTop | 0x400, 0}, 1.0},           // exactly half an ulp above 1: even is 1
        {{kTop | 0xC00, 0}, 1.0 + 0x2p-52}, // half an ulp above an odd one: up
        {{kTop | 0x401, 0}, 1.0 + 0x1p-52}, // just above half: up
        {{kTop | 0x3FF, 0}, 1.0},           // just below half: down
        {{kOnes, 63}, 0x1p64},              // rounds up into the next binade
        {{0xFFFFFFFFFFFFF800u, 1023}, DBL_MAX},
        {{0xFFFFFFFFFFFFFBFFu, 1023}, DBL_MAX},  // below the halfway to 2^1024
        {{0xFFFFFFFFFFFFFC00u, 1023}, HUGE_VAL}, // the halfway itself: odd, so up, and out of range
        {{kTop, 1024}, HUGE_VAL},
        {{kTop, -1022}, DBL_MIN},
        {{kOnes, -1023}, DBL_MIN}, // the largest subnormal rounds up to the smallest normal
        {{kTop, -1074}, 0x1p-1074},
        {{kTop | (kTop >> 1), -1074}, 0x2p-1074}, // 1.5 units: even is 2
        {{kTop | (kTop >> 2), -1073}, 0x2p-1074}, // 2.5 units: even is 2
        {{kTop, -1075}, 0.0},                     // half the smallest subnormal: even is 0
        {{kTop + 1, -1075}, 0x1p-1074},
        {{kOnes, -1076}, 0.0},
        {{0, 0}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ftk::toDouble(c.x), c.expected)
            << std::hex << c.x.significand << " " << std::dec << c.x.exponent;
}

TEST(Extended, RoundToIntegerTiesToEven) {
    const struct {
        double x;
        std::uint64_t expected;
    } cases[] = {
        {0.0, 0},
        {0x1p-70, 0},
        {0.25, 0},
        {0.5, 0},
        {0.75, 1},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {2.4999999999999996, 2},
        {4503599627370495.5, 4503599627370496},
        {0x1p63, std::uint64_t{1} << 63},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ftk::roundToInteger(ftk::extendedFromDouble(c.x)), c.expected) << c.x;
    EXPECT_EQ(ftk::roundToInteger(ftk::extendedFromInteger(kOnes)), kOnes);
}

TEST(Extended, MultiplyRoundsOnce) {
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1: the top 64 bits are 2^64 - 2, the
    // rest is far below half.
    expectExtended(ftk::multiply({kOnes, 63}, {kOnes, 63}), kOnes - 1, 127);
    // 3 (2^63 + 1) = 2^64 + 2^63 + 3 needs 65 bits; the dropped bit is an
    // exact half and the kept significand 2^63 + 2^62 + 1 is odd: up.
    expectExtended(ftk::multiply(ftk::extendedFromInteger(3), {kTop + 1, 63}),
                   kTop + (kTop >> 1) + 2, 64);
    // 3 (2^63 + 3): again a half, now on an even significand: stays.
    expectExtended(ftk::multiply(ftk::extendedFromInteger(3), {kTop + 3, 63}),
                   kTop + (kTop >> 1) + 4, 64);
    EXPECT_TRUE(ftk::isZero(ftk::multiply({0, 0}, {kTop, 5})));
}

TEST(Extended, DivideRoundsOnce) {
    const Extended one = ftk::extendedFromInteger(1);
    // 1/3 = 0.010101...b: 2^65 / 3 = 12297829382473034410.67 rounds up.
    expectExtended(ftk::divide(one, ftk::extendedFromInteger(3)), 0xAAAAAAAAAAAAAAABu, -2);
    expectExtended(ftk::divide(ftk::extendedFromInteger(2), ftk::extendedFromInteger(3)),
                   0xAAAAAAAAAAAAAAABu, -1);
    // 1/10: 2^67 / 10 = 14757395258967641292.8 rounds up.
    expectExtended(ftk::divide(one, ftk::extendedFromInteger(10)), 0xCCCCCCCCCCCCCCCDu, -4);
    // 7/3 = 10.0101...b, where the dividend's significand is the larger:
    // 2^62 * 7/3 = 10760600709663905109.33 rounds down.
    expectExtended(ftk::divide(ftk::extendedFromInteger(7), ftk::extendedFromInteger(3)),
                   0x9555555555555555u, 1);
    expectExtended(ftk::divide(ftk::extendedFromInteger(6), ftk::extendedFromInteger(3)), kTop, 1);
}

TEST(Extended, AddRoundsOnce) {
    const Extended twoTo64Plus2{kTop + 1, 64}; // 2^64 + 2: the ulp is 2 here
    struct Case {
        Extended a, b;
        std::uint64_t significand;
        int exponent;
    };
    const Case cases[] = {
        {{kOnes, 63}, ftk::extendedFromInteger(1), kTop, 64}, // carries into a new bit
        {twoTo64Plus2, ftk::extendedFromInteger(1), kTop + 2,
         64}, // 2^64 + 3: a tie, to the even +4
        {twoTo64Plus2, ftk::extendedFromInteger(3), kTop + 2,
         64}, // 2^64 + 5: a tie, to the even +4
        {twoTo64Plus2, ftk::extendedFromInteger(5), kTop + 4,
         64},                                        // 2^64 + 7: a tie, to the even +8
        {{kTop, 0}, {kTop, -64}, kTop, 0},           // 1 + 2^-64: a tie, stays
        {{kTop, 0}, {kTop + 1, -64}, kTop + 1, 0},   // just above the tie: up
        {{kTop + 1, 0}, {kTop, -64}, kTop + 2, 0},   // a tie on an odd significand: up
        {{kTop, 0}, {kTop, -65}, kTop, 0},           // a quarter ulp: stays
        {{kTop + 1, 0}, {kOnes, -200}, kTop + 1, 0}, // far below: only sticky
        {{kTop, 2}, {kTop, 2}, kTop, 3},
        {{0, 0}, {kTop, 7}, kTop, 7},
    };
    for (const Case& c : cases) {
        expectExtended(ftk::add(c.a, c.b), c.significand, c.exponent);
        expectExtended(ftk::add(c.b, c.a), c.significand, c.exponent);
    }
    expectExtended(ftk::addInteger(ftk::extendedFromInteger(90), 9),
                   ftk::extendedFromInteger(99).significand, 6);
}

TEST(Extended, CompareOrdersValues) {
    const Extended values[] = {{0, 0},     {kTop, -1074}, {kTop, 0},   {kTop + 1, 0},
                               {kOnes, 0}, {kTop, 1},     {kTop, 5000}};
    for (std::size_t i = 0; i < std::size(values); ++i)
        for (std::size_t j = 0; j < std::size(values); ++j)
            EXPECT_EQ(ftk::compare(values[i], values[j]), i < j ? -1 : (i == j ? 0 : 1))
                << i << " " << j;
}

TEST(Extended, PowersOfTen) {
    // Exact while 5^n fits in 64 bits: 10^n = 5^n x 2^n.
    std::uint64_t five = 1;
    for (int n = 0; n <= 27; ++n, five *= 5) {
        Extended expected = ftk::extendedFromInteger(five);
        expected.exponent += n;
        expectExtended(ftk::powerOfTen(n), expected.significand, expected.exponent);
    }
    // 5^28 = 37252902984619140625 has 66 bits: its top 64 bits are
    // 9313225746154785156 with a quarter left over, so it rounds down.
    expectExtended(ftk::powerOfTen(28), 9313225746154785156u, 28 + 65);
    // 5^30 = 931322574615478515625 (70 bits) / 2^6 = 14551915228366851806.640625: up.
    expectExtended(ftk::powerOfTen(30), 14551915228366851807u, 30 + 69);
    EXPECT_EQ(ftk::toDouble(ftk::powerOfTen(308)), 1e308);
    EXPECT_EQ(ftk::binaryExponent(ftk::powerOfTen(4932)), 16383); // 10^4932 = 1.68 x 2^16383
    EXPECT_EQ(ftk::binaryExponent(ftk::powerOfTen(ftk::kMaxPowerOfTen)),
              17606); // floor(5300 log2 10)
}

} // namespace
