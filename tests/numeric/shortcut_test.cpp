// The fast ways through the numbers give what the extended arithmetic
// gives: readReal against readRealExtended bit for bit, checkReal against
// readReal's status, and numberText against numberTextExtended text for
// text, on random values of the shapes data files hold, on values next to
// the rounding halves, and on random junk.
#include "engine/numbertext.h"
#include "engine/platform.h"
#include "engine/realtext.h"
#include "engine/tokentext.h"
#include "tests/support/tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

#ifdef FTK2ZEF_LONG_TESTS
constexpr int kCount = 3000000;
#else
constexpr int kCount = 100000;
#endif

// Mostly the shortcut's own ground (up to 16 digits, up to 22 of them
// after the point), with now and then an exponent or more digits.
std::string decimalToken(std::mt19937_64& random) {
    std::string s = ftktest::digitText(random, 1 + ftktest::below(random, 16));
    const std::size_t point = ftktest::below(random, s.size() + 8);
    if (point <= s.size())
        s.insert(point, ".");
    if (random() % 8 == 0)
        s.insert(s.find('.') == std::string::npos ? 0 : s.find('.') + 1,
                 std::string(ftktest::below(random, 10), '0'));
    if (random() % 8 == 0)
        s += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
    if (random() % 3 == 0)
        s.insert(0, random() % 2 ? "-" : "+");
    return s;
}

// Bytes from the alphabet of real text and a few others.
std::string junkToken(std::mt19937_64& random) {
    static const char kAlphabet[] = "0123456789.+-eE x,";
    std::string s;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i)
        s.push_back(kAlphabet[random() % (sizeof kAlphabet - 1)]);
    if (random() % 4 == 0)
        s += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    return s;
}

void expectSameAsExtended(const std::string& token) {
    double fast = 0, extended = 0;
    const ftk::ReadStatus status = ftk::readReal(token, fast);
    ASSERT_EQ(status, ftk::readRealExtended(token, extended)) << token;
    ASSERT_EQ(ftk::checkReal(token), status) << token;
    if (status == ftk::ReadStatus::ok) {
        char a[40], b[40];
        std::snprintf(a, sizeof a, "%a", fast);
        std::snprintf(b, sizeof b, "%a", extended);
        ASSERT_EQ(std::memcmp(&fast, &extended, sizeof fast), 0)
            << token << ": " << a << " instead of " << b;
    }
}

TEST(Shortcuts, SameAsExtendedOnRandomTokens) {
    std::mt19937_64 random(17);
    for (int i = 0; i < kCount; ++i) {
        expectSameAsExtended(decimalToken(random));
        expectSameAsExtended(ftktest::julianDateToken(random));
        expectSameAsExtended(junkToken(random));
    }
}

TEST(Shortcuts, SameAsExtendedOnHalfwayCases) {
    // Tokens whose 64-bit quotient is exactly halfway between two doubles,
    // where the shortcut must step aside, next to their neighbours.
    for (const char* token :
         {".350494", ".350493", ".350495", ".628005305656335", "0.628005305656336", "1.5", "0.5"})
        expectSameAsExtended(token);
}

// The text of digits / 10^decimals: the digits with a point that many
// from their end.
std::string decimalText(std::uint64_t digits, int decimals) {
    std::string s = std::to_string(digits);
    if (s.size() <= static_cast<std::size_t>(decimals))
        s.insert(0, static_cast<std::size_t>(decimals) + 1 - s.size(), '0');
    s.insert(s.size() - static_cast<std::size_t>(decimals), ".");
    return s;
}

std::string bitsText(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// 10^m, exact up to 10^22.
double powerOfTen(int m) {
    double p = 1;
    for (int k = 0; k < m; ++k)
        p *= 10;
    return p;
}

// decimalByShortcut on digits and decimals, where it decides, is the
// extended value of their text.
void expectQuotientAsExtended(std::uint64_t digits, int decimals) {
    const std::string text = decimalText(digits, decimals);
    double extended = 0;
    ASSERT_EQ(ftk::readRealExtended(text, extended), ftk::ReadStatus::ok) << text;
    double fast = 0;
    if (ftk::decimalByShortcut(digits, decimals, false, fast)) {
        ASSERT_EQ(bitsText(fast), bitsText(extended)) << text;
    }
}

// Every count of decimals the shortcut takes, with digits of every length
// up to 53 bits: random ones, those whose quotient is next to a power of
// two (where the reciprocal's product may be either side of its top bit),
// and multiples of 5^m, whose quotients are exact.
TEST(Shortcuts, QuotientsOfEveryLengthAndDecimalCountAsExtended) {
    std::mt19937_64 random(41);
    for (int m = 1; m <= 22; ++m) {
        for (int bits = 1; bits <= 53; ++bits) {
            const std::uint64_t low = std::uint64_t{1} << (bits - 1);
            for (int i = 0; i < kCount / 5000; ++i)
                expectQuotientAsExtended(low | (random() & (low - 1)), m);
        }
        const double ten = powerOfTen(m);
        for (int power = -80; power <= 53; ++power) {
            const double near = std::ldexp(ten, power);
            if (near < 1 || near >= 0x1p53)
                continue;
            const auto middle = static_cast<std::uint64_t>(near);
            for (std::uint64_t step = 0; step < 3; ++step) {
                if (middle > step)
                    expectQuotientAsExtended(middle - step, m);
                if (middle + step < (std::uint64_t{1} << 53))
                    expectQuotientAsExtended(middle + step, m);
            }
        }
        std::uint64_t five = 1;
        for (int k = 0; k < m; ++k)
            five *= 5;
        for (std::uint64_t j = 1; j < 2000 && five * j < (std::uint64_t{1} << 53); j += 1 + j / 8)
            expectQuotientAsExtended(five * j, m);
    }
}

// The inverse of an odd a modulo 2^64, by Newton's iteration: each step
// doubles the bits that are right (a is its own inverse to 3 bits).
std::uint64_t oddInverse(std::uint64_t a) {
    std::uint64_t x = a;
    for (int i = 0; i < 5; ++i)
        x *= 2 - a * x;
    return x;
}

// Digits acc with acc 2^s = Q 5^m + R for a significand Q (2^52 <= Q <
// 2^53) and R = (5^m - d) / 2, or -(5^m - d) / 2 when above: the quotient
// acc / 10^m lies d / (2 5^m) of its unit below the midpoint above Q, or
// above the one below it. For 5^m at least 2^11 d, the extended path's
// 64-bit rounding lands on the midpoint, and where d is 3 modulo 4 (which
// makes Q odd) it then rounds to the other double than the division does.
// Zero where no Q fits.
std::uint64_t midpointDigits(int m, int s, std::uint64_t d, bool above) {
    std::uint64_t five = 1;
    for (int k = 0; k < m; ++k)
        five *= 5;
    const std::uint64_t half = (five - d) / 2;
    const std::uint64_t modulus = std::uint64_t{1} << s;
    // Q 5^m + R = 0 modulo 2^s.
    const std::uint64_t r = above ? modulus - half % modulus : half % modulus;
    std::uint64_t q = ((modulus - r) * oddInverse(five)) & (modulus - 1);
    q += (((std::uint64_t{1} << 52) - q + modulus - 1) / modulus) * modulus;
    if (q >= (std::uint64_t{1} << 53))
        return 0;
    // (Q 5^m + R) / 2^s in 128 bits.
    const ftk::UInt128 product = ftk::multiplyWide(q, five);
    std::uint64_t low = product.low, high = product.high;
    const std::uint64_t before = low;
    low = above ? low - half : low + half;
    high = above ? high - (low > before ? 1 : 0) : high + (low < before ? 1 : 0);
    const std::uint64_t digits = (low >> s) | (s == 0 ? 0 : high << (64 - s));
    if ((high >> s) != 0 || digits >= (std::uint64_t{1} << 53))
        return 0;
    return digits;
}

// Where the extended path's 64-bit rounding lands on a midpoint between
// two doubles and then goes the other way from the division, the shortcut
// must step aside: the quotients nearest to a midpoint (d from 1) for
// every count of decimals from 5, above and below it, in every binade.
// From 6 decimals on some of them are such cases; with 5 none is.
TEST(Shortcuts, QuotientsNextToAMidpointAsExtended) {
    int differing[23] = {};
    for (int m = 5; m <= 22; ++m) {
        for (int s = 1; s <= 63; ++s) {
            for (const std::uint64_t d : {1u, 3u, 5u, 7u, 11u}) {
                for (const bool above : {false, true}) {
                    const std::uint64_t digits = midpointDigits(m, s, d, above);
                    if (digits == 0)
                        continue;
                    const std::string text = decimalText(digits, m);
                    double extended = 0;
                    ASSERT_EQ(ftk::readRealExtended(text, extended), ftk::ReadStatus::ok);
                    if (static_cast<double>(digits) / powerOfTen(m) != extended)
                        ++differing[m];
                    double fast = 0;
                    if (ftk::decimalByShortcut(digits, m, false, fast)) {
                        ASSERT_EQ(bitsText(fast), bitsText(extended)) << text;
                    }
                }
            }
        }
    }
    EXPECT_EQ(differing[5], 0);
    for (int m = 6; m <= 22; ++m)
        EXPECT_GT(differing[m], 0) << m << " decimals: the cases made are no midpoints";
}

void expectSameText(double v, int decimals) {
    ASSERT_EQ(ftk::numberText(v, decimals), ftk::numberTextExtended(v, decimals))
        << v << " with " << decimals;
}

TEST(Shortcuts, NumberTextSameAsExtendedOnRandomValues) {
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> julianDates(2400000.0, 2500000.0);
    std::uniform_real_distribution<double> magnitudes(-5.0, 30.0);
    std::uniform_real_distribution<double> wide(0.0, 0x1p31); // across the shortcut's limit
    for (int i = 0; i < kCount; ++i) {
        double v = 0;
        ftk::readReal(ftktest::julianDateToken(random), v);
        expectSameText(v, 4);
        expectSameText(julianDates(random), 4);
        expectSameText(magnitudes(random), 3);
        expectSameText(-magnitudes(random), 4);
        expectSameText(wide(random), static_cast<int>(random() % 6));
        std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        expectSameText(v, 3 + static_cast<int>(random() % 2));
    }
}

TEST(Shortcuts, NumberTextSameAsExtendedNextToHalves) {
    // (n + 1/2) / 10^N and a few doubles either side: where cutting the
    // digits turns on the last ones.
    std::mt19937_64 random(23);
    for (int i = 0; i < kCount / 10; ++i) {
        const int decimals = 3 + static_cast<int>(random() % 2);
        const double unit = decimals == 3 ? 1e3 : 1e4;
        const std::uint64_t n =
            i % 2 == 0 ? random() % 40000 : 24000000000ull + random() % 1000000000ull;
        double v = (static_cast<double>(n) + 0.5) / unit;
        for (int step = 0; step < 4; ++step)
            v = std::nextafter(v, 0.0);
        for (int step = 0; step < 9; ++step, v = std::nextafter(v, HUGE_VAL))
            expectSameText(v, decimals);
    }
    for (double v : {0.0625, 0.0005, 3.0585, 12.9055, 2452345.03125, 2433120.63295, 9.9996, 0x1p30})
        expectSameText(v, 3), expectSameText(v, 4);
}

TEST(Shortcuts, NumberTextSameAsExtendedInEveryBinadeOfTheShortcut) {
    // Each binade from below the shortcut's smallest value to above its
    // largest, where the exact product is cut at a different bit: random
    // values, the doubles next to the halves (n + 1/2) / 10^N in it, and
    // its ends.
    std::mt19937_64 random(31);
    for (int exponent = -24; exponent <= 31; ++exponent) {
        const double from = std::ldexp(1.0, exponent);
        std::uniform_real_distribution<double> values(from, 2 * from);
        for (int i = 0; i < kCount / 100; ++i) {
            const int decimals = 3 + static_cast<int>(random() % 2);
            const double unit = decimals == 3 ? 1e3 : 1e4;
            const double half = (std::floor(values(random) * unit) + 0.5) / unit;
            for (double v :
                 {values(random), half, std::nextafter(half, 0.0), std::nextafter(half, HUGE_VAL)})
                expectSameText(v, decimals);
        }
        for (double v : {from, std::nextafter(from, 0.0), std::nextafter(2 * from, 0.0)})
            expectSameText(v, 3), expectSameText(v, 4);
    }
}

TEST(Shortcuts, NumberTextSameAsExtendedForJulianDatesOfFiveDecimalsEndingInFive) {
    // Written with four decimals, each is within a few units of its 11th
    // decimal from a half: the cases the shortcut must split finely.
    std::mt19937_64 random(37);
    for (int i = 0; i < kCount; ++i) {
        double v = 0;
        const std::string token =
            std::to_string(2400000 + random() % 200000) + "." + ftktest::digitText(random, 4) + "5";
        ASSERT_EQ(ftk::readReal(token, v), ftk::ReadStatus::ok) << token;
        expectSameText(v, 4);
        expectSameText(-v, 4);
    }
}

TEST(Shortcuts, CheckRealSeesOverflowOnlyWhereItCanBe) {
    const struct {
        std::string token;
        ftk::ReadStatus status;
    } cases[] = {
        {std::string(308, '9'), ftk::ReadStatus::ok},
        {std::string(309, '9'), ftk::ReadStatus::overflow},
        {"1e308", ftk::ReadStatus::ok},
        {"1e309", ftk::ReadStatus::overflow},
        {"0.1e310", ftk::ReadStatus::overflow},
        {"1e", ftk::ReadStatus::notANumber},
        {"1.5x", ftk::ReadStatus::notANumber},
        {"", ftk::ReadStatus::notANumber},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ftk::checkReal(c.token), c.status) << c.token.substr(0, 20);
}

// The text textOfToken makes of a token, or "" where the value must be
// written.
std::string textFromToken(const std::string& token, int decimals) {
    const ftk::TokenText text = ftk::textOfToken(token, decimals);
    std::string cut = token.substr(0, text.size);
    if (text.raised)
        ++cut.back();
    return cut;
}

// The text of the value read from token, where textOfToken makes it.
void expectTokenTextIsValueText(const std::string& token, int decimals) {
    const std::string fromToken = textFromToken(token, decimals);
    if (fromToken.empty())
        return;
    double v = 0;
    ASSERT_EQ(ftk::readRealExtended(token, v), ftk::ReadStatus::ok) << token;
    ASSERT_EQ(ftk::numberTextExtended(v, decimals), fromToken) << token << " with " << decimals;
}

// A token goes into a record as it is, or cut and perhaps raised, where
// that is the number text of its value: those taken must be, on plain
// tokens of every shape (signs, leading zeros, up to 20 digits before the
// point, up to 12 decimals, many of them ending in a cut at or near a
// half), and the edges of the shape are taken or left as stated.
TEST(Shortcuts, TextFromTokenIsTheTextOfTheValueRead) {
    const struct {
        const char* token;
        int decimals;
        const char* text; // "" for written from the value
    } cases[] = {
        {"14.435", 3, "14.435"},
        {"-1.234", 3, "-1.234"},
        {"0.000", 3, "0.000"},
        {"-0.000", 3, "-0.000"},
        {"999999999.999", 3, "999999999.999"},
        {"2452345.4567", 4, "2452345.4567"},
        {"-999999999.9999", 4, "-999999999.9999"},
        {"1234567890.000", 3, ""},
        {"+1.234", 3, ""},
        {"01.234", 3, ""},
        {"00.000", 3, ""},
        {".234", 3, ""},
        {"-.234", 3, ""},
        {"1.23", 3, ""},
        {"1234", 3, ""},
        {"1234.", 3, ""},
        {"-", 3, ""},
        {"", 3, ""},
        // Cut: the first digit cut decides, away from a half.
        {"2452000.22463", 4, "2452000.2246"},
        {"2452000.22464", 4, "2452000.2246"},
        {"2452000.22466", 4, "2452000.2247"},
        {"2452000.22469999", 4, "2452000.2247"},
        {"2452000.224640000", 4, "2452000.2246"},
        {"1.2340", 3, "1.234"},
        {"-1.2346", 3, "-1.235"},
        {"-0.00004", 4, "-0.0000"},
        {"0.00007", 4, "0.0001"},
        {"999999999.99984", 4, "999999999.9998"},
        {"999999999.99986", 4, "999999999.9999"},
        // At or near a half, a carry, or too long: from the value.
        {"2452000.22465", 4, ""},
        {"2452000.22455", 4, ""},
        {"1.2345", 3, ""},
        {"1.23441", 3, ""},
        {"1.23449", 3, ""},
        {"1.234499999999999999", 3, ""},
        {"0.123449999999999999", 3, ""},
        {"2452000.224649999999", 4, ""},
        {"12.34549999999999999", 4, "12.3455"},
        {"2452000.99996", 4, ""},
        {"1.2396", 3, ""},
        {"999999999.9999999999", 4, ""},
        {"+1.2341", 3, ""},
        {"01.2341", 3, ""},
        {"1234567890.00001", 4, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textFromToken(c.token, c.decimals), c.text) << c.token;
        expectTokenTextIsValueText(c.token, c.decimals);
    }
    std::mt19937_64 random(11);
    for (int i = 0; i < kCount; ++i) {
        std::string token = ftktest::digitText(random, ftktest::below(random, 21));
        if (random() % 2 == 0 && !token.empty() && token[0] == '0')
            token.erase(0, token.find_first_not_of('0') == std::string::npos
                               ? token.size() - 1
                               : token.find_first_not_of('0'));
        if (random() % 8 != 0) {
            token += "." + ftktest::digitText(random, ftktest::below(random, 13));
            // A cut at a half, or next to one, now and then.
            if (random() % 4 == 0)
                token += random() % 2 ? "5" : "4";
        }
        if (random() % 3 == 0)
            token.insert(0, random() % 4 == 0 ? "+" : "-");
        for (const int decimals : {3, 4})
            expectTokenTextIsValueText(token, decimals);
    }
}

} // namespace

// Written into a buffer, the text is the extended one for integer parts of
// every length, and no byte after it is touched: record fields are filled
// with spaces before their numbers are written over them.
void expectSameWrittenText(double v, int decimals) {
    constexpr char kUntouched = '#';
    char out[ftk::numberTextRoom(4) + 8];
    std::memset(out, kUntouched, sizeof out);
    const char* const end = ftk::writeNumberText(out, v, decimals);
    const std::string expected = ftk::numberTextExtended(v, decimals);
    ASSERT_EQ(std::string(static_cast<const char*>(out), end), expected)
        << v << " with " << decimals;
    for (const char* p = end; p != out + sizeof out; ++p)
        ASSERT_EQ(*p, kUntouched) << v << " with " << decimals << ": byte " << p - out;
}

TEST(Shortcuts, WrittenTextSameAsExtendedForEveryLengthOfTheIntegerPart) {
    std::mt19937_64 random(29);
    for (int digits = 1; digits <= 10; ++digits) {
        const double from = std::pow(10.0, digits - 1);
        std::uniform_real_distribution<double> values(digits == 1 ? 0.0 : from, from * 10);
        for (int i = 0; i < kCount / 20; ++i) {
            const double v = i == 0 ? from : values(random);
            for (int decimals : {3, 4}) {
                expectSameWrittenText(v, decimals);
                expectSameWrittenText(-v, decimals); // differential magnitudes
            }
        }
    }
    for (double v :
         {-0.0, -std::nan(""), std::nan(""), -HUGE_VAL, HUGE_VAL, -0x1p120, -0x1p30, -1e-300})
        expectSameWrittenText(v, 3), expectSameWrittenText(v, 4);
}
