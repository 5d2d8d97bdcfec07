// Number text: the rounding edge cases, the worked record values, the
// exponent form and the texts of values that are not finite. The expected
// texts are worked out by hand from the digit expansion.
#include "engine/numbertext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Counts the allocations of this test program, to show that appending
// into a string with room allocates nothing.
int allocations = 0;

} // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(NumberText, Cases) {
    const struct {
        double v;
        int decimals;
        const char* expected;
    } cases[] = {
        {3.0585, 3, "3.059"},               // the double is below, its 17 decimals are not
        {12.9055, 3, "12.905"},             // ...49999999999999997
        {2433120.63295, 4, "2433120.6330"}, // 11 decimals: ...63295000000
        {2452345.03125, 4, "2452345.0313"}, // a tie goes up
        {9.9996, 3, "10.000"},              // carries into a new digit
        {0.9996, 3, "1.000"},
        {-0.0004, 3, "-0.000"},
        {-0.0, 3, "-0.000"},
        {0.0, 3, "0.000"},
        {0.0625, 3, "0.063"},
        {-0.0625, 3, "-0.063"},
        {2452345.4567, 4, "2452345.4567"},
        {1.234, 3, "1.234"},
        {0.012, 3, "0.012"},
        {-5.5, 3, "-5.500"},
        {1e-300, 3, "0.000"},
        {0x1p-1074, 4, "0.0000"},
        // 2^70 = 1180591620717411303424 has 21 integer digits; the
        // expansion keeps 17 - 21 = -4 decimals, so the last four written
        // digits are zeros: 118059162071741130.34 rounds to ...130.
        {0x1p70, 3, "1180591620717411300000.000"},
        {1e20, 3, "100000000000000000000.000"},
        // From 2^120 on: 2^120 = 1.329...e36.
        {0x1p120, 3, " 1.3E+0036"},
        {-0x1p120, 4, "-1.3E+0036"},
        {DBL_MAX, 3, " 1.8E+0308"},  // 1.797...
        {9.96e200, 3, " 1.0E+0201"}, // 9.96 rounds to 10.0: carries into the exponent
        {1.24e40, 3, " 1.2E+0040"},
        {-1.26e40, 3, "-1.3E+0040"},
        {NAN, 3, "Nan"},
        {-NAN, 3, "Nan"},
        {HUGE_VAL, 3, "+Inf"},
        {-HUGE_VAL, 4, "-Inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ftk::numberText(c.v, c.decimals), c.expected) << c.v << " with " << c.decimals;
}

TEST(NumberText, AppendsWithoutAllocatingOnceThereIsRoom) {
    std::string out = "JD ";
    out.reserve(256);
    const double values[] = {2452345.4567, -0.0004, 12.9055, 0x1p70, DBL_MAX, -HUGE_VAL, NAN};
    ftk::numberText(DBL_MAX, 3); // the first use builds the table of powers of ten
    const int before = allocations;
    for (double v : values) {
        ftk::appendNumberText(out, v, 4);
        out.push_back(' ');
    }
    EXPECT_EQ(allocations, before);
    EXPECT_EQ(out,
              "JD 2452345.4567 -0.0004 12.9055 1180591620717411300000.0000  1.8E+0308 -Inf Nan ");
}

} // namespace
