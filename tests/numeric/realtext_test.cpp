// Real text and integer text: what reads, what does not, and the values,
// worked out by hand.
#include "engine/realtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

using ftk::ReadStatus;

struct RealCase {
    std::string text;
    bool skipSpaces;
    ReadStatus status;
    double value; // for ok
};

std::ostream& operator<<(std::ostream& os, const RealCase& c) { return os << '"' << c.text << '"'; }

class ReadRealTest : public testing::TestWithParam<RealCase> {};

TEST_P(ReadRealTest, ReadsAsExpected) {
    const RealCase& c = GetParam();
    constexpr double kUntouched = 12345.5;
    double value = kUntouched;
    ASSERT_EQ(ftk::readReal(c.text, value, c.skipSpaces), c.status);
    if (c.status != ReadStatus::ok) {
        EXPECT_EQ(value, kUntouched); // left alone when it does not read
        return;
    }
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
}

const std::string k400Zeros(400, '0');
const std::string k5000Zeros(5000, '0');

INSTANTIATE_TEST_SUITE_P(
    Syntax, ReadRealTest,
    testing::Values(
        RealCase{"1", false, ReadStatus::ok, 1.0}, RealCase{"-2.5", false, ReadStatus::ok, -2.5},
        RealCase{"+.5", false, ReadStatus::ok, 0.5}, RealCase{"5.", false, ReadStatus::ok, 5.0},
        RealCase{".", false, ReadStatus::ok, 0.0}, RealCase{"-.", false, ReadStatus::ok, -0.0},
        RealCase{"-0", false, ReadStatus::ok, -0.0}, RealCase{"1E1", false, ReadStatus::ok, 10.0},
        RealCase{"1e+2", false, ReadStatus::ok, 100.0},
        RealCase{"25e-1", false, ReadStatus::ok, 2.5}, RealCase{".5E1", false, ReadStatus::ok, 5.0},
        RealCase{"  1.5", true, ReadStatus::ok, 1.5}, RealCase{" +.5e1", true, ReadStatus::ok, 5.0},
        RealCase{"", false, ReadStatus::notANumber, 0},
        RealCase{"+", false, ReadStatus::notANumber, 0},
        RealCase{"-", false, ReadStatus::notANumber, 0},
        RealCase{"e5", false, ReadStatus::notANumber, 0},
        RealCase{"-E5", false, ReadStatus::notANumber, 0},
        RealCase{"1e", false, ReadStatus::notANumber, 0},
        RealCase{"1e+", false, ReadStatus::notANumber, 0},
        RealCase{".e-", false, ReadStatus::notANumber, 0},
        RealCase{"1.2.3", false, ReadStatus::notANumber, 0},
        RealCase{"12,345", false, ReadStatus::notANumber, 0},
        RealCase{"1e5x", false, ReadStatus::notANumber, 0},
        RealCase{"1E1.5", false, ReadStatus::notANumber, 0},
        RealCase{"1e 5", false, ReadStatus::notANumber, 0},
        RealCase{"1 ", false, ReadStatus::notANumber, 0},
        RealCase{" 1", false, ReadStatus::notANumber, 0},
        RealCase{"\t1", true, ReadStatus::notANumber, 0},
        RealCase{"   ", true, ReadStatus::notANumber, 0},
        RealCase{" -", true, ReadStatus::notANumber, 0},
        RealCase{"--1", false, ReadStatus::notANumber, 0},
        RealCase{"0x10", false, ReadStatus::notANumber, 0},
        RealCase{"inf", false, ReadStatus::notANumber, 0},
        RealCase{"nan", false, ReadStatus::notANumber, 0},
        RealCase{"1d5", false, ReadStatus::notANumber, 0},
        RealCase{std::string("1\0", 2), false, ReadStatus::notANumber, 0}));

INSTANTIATE_TEST_SUITE_P(
    Values, ReadRealTest,
    testing::Values(
        // 1/10 in extended is 0xCCCCCCCCCCCCCCCD x 2^-67, which rounds to the
        // double 0.1; the exponent may have any number of leading zeros.
        RealCase{"1e-0000000000000000000000000000000000000000000000000000000000001", false,
                 ReadStatus::ok, 0.1},
        RealCase{"0.0e999999999999999999999999999999999999999999999999999999999999", false,
                 ReadStatus::ok, 0.0},
        RealCase{"-0e999999", false, ReadStatus::ok, -0.0},
        // 2^64: the last digit is added after the gathering has left 64 bits.
        RealCase{"18446744073709551616", false, ReadStatus::ok, 0x1p64},
        // 1 + 1.4433e-15 lies 1.0e-20 above 1 + 13 x 2^-53, the halfway between
        // two doubles; that is within half an extended ulp (5.4e-20), so the
        // extended quotient is the halfway itself, and the double goes to the
        // even neighbour 1 + 6 x 2^-52 below, where a single rounding would go
        // up to 1 + 7 x 2^-52.
        RealCase{"1.0000000000000014433", false, ReadStatus::ok, 1.0 + 0x6p-52},
        // Short data-like tokens whose 64-bit quotient is exactly halfway
        // between two doubles (worked out with exact fractions): the halfway
        // goes to the even double, one ulp from the correctly rounded one.
        RealCase{".350494", false, ReadStatus::ok, 0x1.66e7e62dc6e2ap-2},
        RealCase{".628005305656335", false, ReadStatus::ok, 0x1.4189e9530452ap-1},
        RealCase{"1.7976931348623157e308", false, ReadStatus::ok, DBL_MAX},
        RealCase{"-1.7976931348623157e308", false, ReadStatus::ok, -DBL_MAX},
        RealCase{"1.7976931348623159e308", false, ReadStatus::overflow, 0},
        RealCase{"1e309", false, ReadStatus::overflow, 0},
        RealCase{"-1e309", false, ReadStatus::overflow, 0},
        RealCase{"0.001e311", false, ReadStatus::ok, 1e308},
        RealCase{"0.01e311", false, ReadStatus::overflow, 0},
        RealCase{"1e999999999999999999999999999999999999999999999999999999999999", false,
                 ReadStatus::overflow, 0},
        RealCase{"1" + k400Zeros, false, ReadStatus::overflow, 0},
        RealCase{"1e-400", false, ReadStatus::ok, 0.0},
        RealCase{"-1e-400", false, ReadStatus::ok, -0.0},
        RealCase{"1e-999999999999999999999999999999999999999999999999999999999999", false,
                 ReadStatus::ok, 0.0},
        RealCase{"4.9406564584124654e-324", false, ReadStatus::ok, 0x1p-1074},
        // Either side of half the smallest subnormal, 2.47032822920623272e-324.
        RealCase{"2.4703282292062328e-324", false, ReadStatus::ok, 0x1p-1074},
        RealCase{"2.4703282292062327e-324", false, ReadStatus::ok, 0.0},
        RealCase{"2.2250738585072014e-308", false, ReadStatus::ok, DBL_MIN},
        // Fields may be longer than data tokens: 10^400 gathered with 400
        // roundings of at most 2^-64 each, then divided by 10^400, is within
        // 2.3e-17 of 1, well inside half a double ulp.
        RealCase{"1" + k400Zeros + "e-400", false, ReadStatus::ok, 1.0},
        RealCase{"0." + k5000Zeros + "1e5001", false, ReadStatus::ok, 1.0},
        RealCase{k5000Zeros + "5", false, ReadStatus::ok, 5.0}));

TEST(ReadInteger, ReadsAndRefuses) {
    const struct {
        std::string text;
        bool reads;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"+7", true, 7},
        {"-7", true, -7},
        {"   12", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"000000000000000000000000000042", true, 42},
        {"", false, 0},
        {" ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"12 ", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"1x", false, 0},
        {" - 1", false, 0},
        {"\t1", false, 0},
    };
    for (const auto& c : cases) {
        int value = -99;
        EXPECT_EQ(ftk::readInteger(c.text, value), c.reads) << '"' << c.text << '"';
        EXPECT_EQ(value, c.reads ? c.value : -99) << '"' << c.text << '"';
    }
}

} // namespace
