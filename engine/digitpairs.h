// Decimal digits written two at a time, from a table of the pairs "00" to
// "99": the number text and the record's dates.
#pragma once

#include <cstdint>
#include <cstring>

namespace ftk {

// "00" to "99", for writing two digits at a time.
struct DigitPairs {
    char text[200];
};

constexpr DigitPairs makeDigitPairs() {
    DigitPairs p{};
    for (int i = 0; i < 100; ++i) {
        p.text[2 * i] = static_cast<char>('0' + i / 10);
        p.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return p;
}

inline constexpr DigitPairs kDigitPairs = makeDigitPairs();

// The point and the `Decimals` (3 or 4) digits of q, below 10^Decimals,
// written at out; returns the end.
template <int Decimals> char* writePointAndDecimals(char* out, std::uint32_t q) {
    static_assert(Decimals == 3 || Decimals == 4, "written as a digit and a pair, or two pairs");
    const std::uint32_t high = q / 100, low = q % 100;
    out[0] = '.';
    if (Decimals == 3)
        out[1] = static_cast<char>('0' + high);
    else
        std::memcpy(out + 1, &kDigitPairs.text[2 * high], 2);
    std::memcpy(out + Decimals - 1, &kDigitPairs.text[2 * low], 2);
    return out + 1 + Decimals;
}

} // namespace ftk
