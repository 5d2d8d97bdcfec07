// The engine's numbers against the x87 itself: a reference written here
// with long double follows the same steps literally, and must agree bit for
// bit (real text) and text for text (number text) on random values of the
// shapes that data files hold. Only where long double is the x87 format.
#include "engine/extended.h"
#include "engine/numbertext.h"
#include "engine/realtext.h"
#include "tests/support/tokens.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#if LDBL_MANT_DIG == 64

namespace {

#ifdef FTK2ZEF_LONG_TESTS
constexpr int kCount = 3000000; // of each shape
#else
constexpr int kCount = 100000;
#endif

using ftk::ReadStatus;

// glibc's strtold rounds correctly to the 64-bit significand.
long double powerOfTenReference(long n) {
    // A decimal literal is rounded once, when it is parsed; multiplying up by ten would gather an
    // error at each step beyond 10^27, the last power that 64 bits hold exactly.
    return std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
}

long double toLongDouble(ftk::Extended x) {
    // The significand is an integer with its top bit at 2^63, so taking 63 off the exponent puts
    // the point behind that bit: significand 2^63 with exponent 0 is 1.0. Nothing is rounded, as a
    // 64-bit integer fits the long double's significand.
    return std::ldexp(static_cast<long double>(x.significand), x.exponent - 63);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

ReadStatus readReference(const std::string& text, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Digits on both sides of the point go into this one accumulator, which rounds at each step
    // once they outgrow 64 bits. The order of the steps therefore shows in the last bit and must
    // stay as it is.
    long double acc = 0;
    long decimals = 0;
    bool any = false;
    for (; i < text.size() && isDigit(text[i]); ++i, any = true)
        acc = acc * 10.0L + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        // The point alone counts as a number, so "." reads as zero.
        any = true;
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++decimals)
            acc = acc * 10.0L + (text[i] - '0');
    }
    if (!any)
        return ReadStatus::notANumber;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        // An exponent letter needs a digit after it: "1e" and "1e+" are refused whole, not read as
        // 1.
        if (i == text.size() || !isDigit(text[i]))
            return ReadStatus::notANumber;
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return ReadStatus::notANumber;
    // Zero leaves before the scaling, which keeps the sign of "-0" and never multiplies zero by a
    // power that overflowed to infinity, which would give NaN.
    if (acc == 0) {
        value = negative ? -0.0 : 0.0;
        return ReadStatus::ok;
    }
    // "12.34e5" arrives as 1234 with 2 decimals and exponent 5, so n is 3 and the result 1234 *
    // 1000. A negative n divides by the positive power, because 10^-n has no exact binary form and
    // would bring in another rounding.
    const long n = exponent - decimals;
    const long double p = powerOfTenReference(std::labs(n));
    const long double r = n >= 0 ? acc * p : acc / p;
    const double d = static_cast<double>(r); // one rounding, as FSTP to a double
    // On overflow value is left untouched; a result too small for a double becomes zero or a
    // denormal and is still ok.
    if (std::isinf(d))
        return ReadStatus::overflow;
    value = negative ? -d : d;
    return ReadStatus::ok;
}

// Adds one at the last digit of a digit string, carrying.
std::string incremented(std::string digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    // Reached only when each digit was a 9: "999" became "000" and grows to "1000".
    return "1" + digits;
}

std::string textReference(double v, int decimals) {
    if (std::isnan(v))
        return "Nan";
    if (std::isinf(v))
        return v < 0 ? "-Inf" : "+Inf";
    const bool negative = std::signbit(v);
    long double w = std::fabs(static_cast<long double>(v));
    int k = 0;
    if (w >= 10) {
        for (;;) {
            // 19728/65536 lies just below log10(2), so j never overshoots and w stays at least 1.
            // For 12345, ilogb is 13 and j is 3, leaving 12.345; its ilogb of 3 then gives 0 and
            // ends the loop. So w may end anywhere below 16, not below 10.
            const int j = std::ilogb(w) * 19728 / 65536;
            if (j == 0)
                break;
            w = w / powerOfTenReference(j);
            k += j;
        }
    }
    const long double m = std::nearbyint(w * 1e17L);
    const std::string digits = std::to_string(static_cast<unsigned long long>(m));
    // The value is digits * 10^-expansionDecimals. For 12345, k is 3 and the 19 digits
    // 1234500000000000000 have 14 decimals.
    const int expansionDecimals = 17 - k;

    if (std::fabs(v) >= 0x1p120) {
        // Two digits are kept and the third rounds them half up. 9.96e40 gives 99 + 1 = 100, which
        // becomes 10 with the exponent raised to 41: " 1.0E+0041".
        int two = std::stoi(digits.substr(0, 2)) + (digits[2] >= '5' ? 1 : 0);
        int exponent = static_cast<int>(digits.size()) - 1 - expansionDecimals;
        if (two == 100) {
            two = 10;
            ++exponent;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%c%d.%dE%c%04d", negative ? '-' : ' ', two / 10, two % 10,
                      exponent < 0 ? '-' : '+', std::abs(exponent));
        return text;
    }

    // Whole digits and decimals of the expansion as strings, then cut and
    // rounded at the wanted decimal.
    std::string whole, fraction;
    if (expansionDecimals > 0) {
        const auto cut = static_cast<std::size_t>(expansionDecimals);
        std::string padded = digits;
        // Zeros in front guarantee a whole digit: 0.05 has 16 digits and 17 decimals, so it is
        // padded to 18 and splits into "0" and "05000000000000000".
        if (padded.size() < cut + 1)
            padded.insert(0, cut + 1 - padded.size(), '0');
        whole = padded.substr(0, padded.size() - cut);
        fraction = padded.substr(padded.size() - cut);
    } else {
        whole = digits + std::string(static_cast<std::size_t>(-expansionDecimals), '0');
    }
    const auto wanted = static_cast<std::size_t>(decimals);
    if (fraction.size() > wanted) {
        const bool up = fraction[wanted] >= '5';
        fraction.resize(wanted);
        if (up) {
            // Both parts are joined so that a carry can cross the point: 9.9996 at three decimals
            // is "9" and "999", becomes "10000" and splits again into "10" and "000".
            const std::string all = incremented(whole + fraction);
            whole = all.substr(0, all.size() - wanted);
            fraction = all.substr(all.size() - wanted);
        }
    }
    fraction.resize(wanted, '0');
    // The sign comes from the sign bit, so -0.0 and negatives that round to nothing keep their
    // minus.
    return (negative ? "-" : "") + whole + "." + fraction;
}

std::string bitsOf(double d) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", d);
    return text;
}

void expectSameRead(const std::string& token) {
    double expected = 0, actual = 0;
    const ReadStatus expectedStatus = readReference(token, expected);
    ASSERT_EQ(ftk::readReal(token, actual), expectedStatus) << token;
    if (expectedStatus == ReadStatus::ok) {
        // Comparing bytes tells -0.0 from 0.0, which == would not. A failed ASSERT leaves only
        // this helper, so the calling loop goes on to the next token.
        ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
            << token << ": " << bitsOf(actual) << " instead of " << bitsOf(expected);
    }
}

void expectSameText(double v, int decimals) {
    ASSERT_EQ(ftk::numberText(v, decimals), textReference(v, decimals))
        << bitsOf(v) << " with " << decimals;
}

double randomFinite(std::mt19937_64& random) {
    for (;;) {
        // Random bits spread the values over the whole exponent range, denormals included; only
        // infinities and NaNs are drawn again.
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            return d;
    }
}

std::string magnitudeToken(std::mt19937_64& random) {
    const long thousandths = static_cast<long>(random() % 35001) - 5000; // -5.000 .. 30.000
    char text[32];
    // The sign is printed apart because -250 / 1000 is 0 and would lose it; this way it gives
    // "-0.250".
    std::snprintf(text, sizeof text, "%s%ld.%03ld", thousandths < 0 ? "-" : "",
                  std::labs(thousandths) / 1000, std::labs(thousandths) % 1000);
    return text;
}

// A random double printed with a random number of significant digits.
std::string anyDoubleToken(std::mt19937_64& random) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", static_cast<int>(random() % 21), randomFinite(random));
    return text;
}

// Up to 64 digits, a point somewhere or none, an exponent or none.
std::string longToken(std::mt19937_64& random) {
    std::string s = ftktest::digitText(random, 1 + ftktest::below(random, 64));
    if (random() % 2)
        s.insert(ftktest::below(random, s.size() + 1), ".");
    if (random() % 2)
        s += (random() % 2 ? "e-" : "e") + std::to_string(random() % 400);
    if (random() % 4 == 0)
        s.insert(0, "-");
    return s;
}

TEST(X87CrossCheck, PowersOfTenMatchStrtold) {
    // 10^4932 is the largest power of ten that is finite in this format.
    for (int n = 0; n <= 4932; ++n)
        ASSERT_EQ(toLongDouble(ftk::powerOfTen(n)), powerOfTenReference(n)) << n;
}

TEST(X87CrossCheck, OperationsMatchLongDouble) {
    std::mt19937_64 random(7);
    auto randomExtended = [&] {
        // The top bit is forced on to give a normalised significand, and the small exponents keep
        // results far from overflow and from denormals.
        return ftk::Extended{random() | (std::uint64_t{1} << 63),
                             static_cast<int>(random() % 200) - 100};
    };
    for (int i = 0; i < kCount; ++i) {
        const ftk::Extended a = randomExtended(), b = randomExtended();
        const long double x = toLongDouble(a), y = toLongDouble(b);
        ASSERT_EQ(toLongDouble(ftk::multiply(a, b)), x * y);
        ASSERT_EQ(toLongDouble(ftk::divide(a, b)), x / y);
        ASSERT_EQ(toLongDouble(ftk::add(a, b)), x + y);
        ASSERT_EQ(ftk::toDouble(a), static_cast<double>(x));
        // Exponents 0 to 63 keep the value from 1 to below 2^64, so the rounded reference fits the
        // unsigned cast.
        const ftk::Extended small{a.significand, static_cast<int>(random() % 64)};
        ASSERT_EQ(ftk::roundToInteger(small),
                  static_cast<std::uint64_t>(std::nearbyint(toLongDouble(small))));
    }
}

TEST(X87CrossCheck, ReadRealOnDataShapes) {
    std::mt19937_64 random(11);
    for (int i = 0; i < kCount; ++i) {
        expectSameRead(ftktest::julianDateToken(random));
        expectSameRead(magnitudeToken(random));
        expectSameRead(anyDoubleToken(random));
        expectSameRead(longToken(random));
    }
}

TEST(X87CrossCheck, NumberTextOnDataShapes) {
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> julianDates(2400000.0, 2500000.0);
    std::uniform_real_distribution<double> magnitudes(-5.0, 30.0);
    for (int i = 0; i < kCount; ++i) {
        double v = 0;
        ftk::readReal(ftktest::julianDateToken(random), v);
        expectSameText(v, 4);
        expectSameText(julianDates(random), 4);
        ftk::readReal(magnitudeToken(random), v);
        expectSameText(v, 3);
        expectSameText(magnitudes(random), 3);
        // Any finite double also reaches the exponent form from 2^120 up and the values that print
        // as zero.
        const double any = randomFinite(random);
        expectSameText(any, 3);
        expectSameText(any, 4);
    }
}

} // namespace

#else

// Where long double is another type there is no x87 to check against; the
// skip says so in the test summary.
TEST(X87CrossCheck, NeedsTheX87LongDouble) {
    GTEST_SKIP() << "long double has a " << LDBL_MANT_DIG
                 << "-bit significand here, not the x87's 64";
}

#endif
