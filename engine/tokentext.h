// The number text a data token gives by itself: where a token already is
// the text of its value, or becomes it once cut, the record takes the token
// instead of writing the value anew.
#pragma once

#include <cstddef>
#include <string_view>

namespace ftk {

// The most digits before the point of a token whose text comes from it.
inline constexpr std::size_t kOwnTextWholeDigits = 9;

// The most digits of such a token in all: any 19 fit in 64 bits, so the
// value read is the token's value rounded twice.
inline constexpr std::size_t kOwnTextDigits = 19;

// Where the number text with `decimals` decimals (1 to 4) of the value
// readReal reads from a token comes from the token itself: its first size
// bytes, with the last of them one digit more when raised; size 0 where
// the value must be written.
struct TokenText {
    std::size_t size;
    bool raised;
};

// For a token, a sign or none and then digits with at most one point (as
// the scanner finds it), of the shape "-" or nothing, at most 9 digits
// before the point without leading zeros (a lone 0 below 1), the point, at
// least `decimals` digits and at most 19 digits in all: the token cut after
// its decimals-th decimal when the first digit cut is 0 to 3, or 4 with
// only zeros after it; raised when it is 6 to 9 and the last digit kept is
// not 9 (no carry); the token as it is when nothing is cut. Any other
// token is written from its value: a cut at or near a half, a carry, a
// '+', a leading zero, more digits.
//
// Why the text so made is the value's. Let
//   T  the token's value, below 10^9 (at most 9 digits before the point)
//   v  the double readReal reads from it
//   X  the expansion of v that numberText rounds
//   n  decimals, the decimals written (1 to 4)
//
// 1. Reading. The at most 19 digits gather exactly into an integer, which
//    is divided by a power of ten and rounded at most twice, to 64 bits and
//    to 53:
//      |v - T| <= 2^-52 T
// 2. The expansion (kExpansionError, numbertext.h):
//      |X - v| <= 0.8 x 10^-17 max(v, 1)
// 3. Together, at the last decimal written, with T and v below 10^9 and n
//    at most 4:
//      |X - T| 10^n <= (2^-52 + 0.8 x 10^-17) x 10^9 x 10^4 < 0.003
// 4. The text rounds X half up at the last decimal:
//      text = floor(X 10^n + 1/2)
//    With T 10^n = K + f, K the kept digits and f the cut ones as a
//    fraction:
//      f <= 0.4 (first digit cut 0 to 3, or 4 with only zeros)  gives K
//      f >= 0.6 (first digit cut 6 to 9)                        gives K + 1
//    each with more than 0.09 to spare. A cut between them may lie within
//    0.003 of the half: those tokens are written from their values.
// 5. The sign is the token's: a minus sign reads as a set sign bit, -0
//    included, and the text rounds the magnitude.
//
// Checked by Shortcuts.TextFromTokenIsTheTextOfTheValueRead
// (tests/numeric/shortcut_test.cpp): the edges of the shape and of the cut
// (a 4 with only zeros after it or with more, a 5, a 6, a carry), at the
// largest tokens too (999999999.99984 and .99986, where the distance of
// step 3 is largest), and random tokens of every shape.
inline TokenText textOfToken(std::string_view token, int decimals) {
    const std::size_t size = token.size();
    const auto fraction = static_cast<std::size_t>(decimals);
    // The usual token first: a number text already, its point just before
    // its last `decimals` digits (the only point, so all else is digits).
    if (size >= fraction + 2 && token[size - fraction - 1] == '.') {
        const std::size_t sign = token[0] == '-' ? 1 : 0;
        const std::size_t whole = size - fraction - 1 - sign; // from 0, or wrapped below it
        if (whole - 1 < kOwnTextWholeDigits && (whole == 1 || token[sign] != '0') &&
            token[0] != '+')
            return {size, false};
    }
    const std::size_t sign = size != 0 && token[0] == '-' ? 1 : 0;
    if (size < sign + fraction + 2 || token[0] == '+')
        return {0, false};
    // Back from where the point of the text itself would be: tokens cut
    // have few digits more.
    std::size_t point = size - fraction - 1;
    for (; token[point] != '.'; --point) {
        if (point == sign + 1)
            return {0, false};
    }
    const std::size_t whole = point - sign;
    if (whole > kOwnTextWholeDigits || (whole > 1 && token[sign] == '0'))
        return {0, false};
    const std::size_t kept = point + fraction + 1;
    if (kept == size)
        return {size, false};
    if (size - sign - 1 > kOwnTextDigits)
        return {0, false};
    // Which way the cut goes is a coin toss in data: one test, not a branch
    // for each way. A 4 may only be followed by zeros; a five-decimal Julian
    // Date has nothing after it, told first.
    const char cut = token[kept];
    const bool raised = cut >= '6';
    const bool fourThenMore =
        kept + 1 != size && cut == '4' && token.find_first_not_of('0', kept + 1) != token.npos;
    if ((cut == '5') | (raised & (token[kept - 1] == '9')) | fourThenMore)
        return {0, false};
    return {kept, raised};
}

} // namespace ftk
