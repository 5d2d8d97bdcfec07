// The fixed-point text of every real number the program writes.
#pragma once

#include <cstddef>
#include <string>

namespace ftk {

// Fixed-point text with exactly `decimals` digits after the point, from the
// extended-precision expansion of v (17 decimals of v brought into [1, 16)
// by powers of ten), rounded half away from zero at the last written
// decimal. "-" for a set sign bit (so -0.0004 gives "-0.000"); from 2^120
// on the 10-character exponent form; "Nan", "+Inf", "-Inf" for values that
// are not finite.
std::string numberText(double v, int decimals);

// The same, appended to out (no allocation once out has grown).
void appendNumberText(std::string& out, double v, int decimals);

// The most bytes a number text with `decimals` decimals can take: a sign,
// 38 digits before the point (values from 2^120 on take the short exponent
// form), the point and the decimals.
constexpr std::size_t numberTextRoom(int decimals) {
    return 48 + static_cast<std::size_t>(decimals > 0 ? decimals : 0);
}

// The same, written at out, which has numberTextRoom(decimals) bytes of
// room; returns the end of the text.
char* writeNumberText(char* out, double v, int decimals);

// How far the expansion X of v that numberText rounds may lie from v, per
// unit of max(v, 1), for every v below 2^30 (all that the shortcuts on it
// take):
//   |X - v| <= kExpansionError max(v, 1)
//
// X is digits x 10^-D, made in extended precision, every step rounded to
// 64 bits (expansion() in numbertext.cpp):
//   w = v / 10^k        brought below 16 by dividing out powers of ten
//                       (none for v below 16)
//   P = w x 10^17
//   digits = P rounded to an integer, and D = 17 - k
//
// 1. The 64-bit roundings. Below 2^30 at most two divisions bring w below
//    16, by powers of ten up to 10^8, which are exact; 10^17 is exact too.
//    That leaves at most three roundings, each of at most 2^-64 of its
//    result, on the way to a P below 16 x 10^17 units of 10^-D:
//      |P - v 10^D| <= 3 x 2^-64 x 1.6 x 10^18 < 0.27
// 2. The rounding to an integer:
//      |digits - P| <= 1/2
// 3. Together, in units of 10^-D:
//      |X - v| 10^D < 0.77
// 4. A division by 10^j comes only where 10^j is at most the power of two
//    at or below w, so 10^k <= v, up to a factor 1 + 2^-64 from the
//    roundings, which the spare of step 3 covers; below 16, k = 0:
//      10^-D = 10^(k - 17) <= 10^-17 max(v, 1)
// So |X - v| <= 0.8 x 10^-17 max(v, 1).
//
// No test checks this bound itself. The shortcuts that stand on it are
// checked against the expansion (Shortcuts.NumberTextSameAsExtended* in
// tests/numeric/shortcut_test.cpp), and the expansion against the x87
// (X87CrossCheck.NumberTextOnDataShapes).
inline constexpr double kExpansionError = 0.8e-17;

// numberText without its shortcut: every value through the extended
// expansion. The shortcut is proven to give the same texts; tests use this
// to check it.
std::string numberTextExtended(double v, int decimals);

} // namespace ftk
