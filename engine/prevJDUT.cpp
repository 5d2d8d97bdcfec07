#include "engine/prevJDUT.h"

#include <cmath>
#include <cstdint>

namespace ftk {

namespace {

constexpr double kFirstGregorianDay = 2299161.0;

// A corrupt input can carry a Julian Date far outside any calendar; such a
// value wraps like a 32-bit integer instead of being undefined behaviour.
int wrappedInt(double v) {
    constexpr double kInt64Limit = 9.2e18;
    if (!(std::fabs(v) < kInt64Limit))
        return 0;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)));
}

} // namespace

CalendarDate DayNumberToDate(double z) {
    double a = z;
    if (z >= kFirstGregorianDay) {
        const double alpha = std::trunc((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::trunc(alpha / 4);
    }
    const double b = a + 1524;
    const double c = std::trunc((b - 122.1) / 365.25);
    const double d = std::trunc(365.25 * c);
    const double e = std::trunc((b - d) / 30.6001);
    CalendarDate date;
    date.day = wrappedInt(b - d - std::trunc(30.6001 * e));
    date.month = wrappedInt(e <= 13 ? e - 1 : e - 13);
    date.year = wrappedInt(date.month >= 3 ? c - 4716 : c - 4715);
    return date;
}

CalendarDate JDToDate(double jd) { return DayNumberToDate(std::trunc(jd + 0.5)); }

} // namespace ftk
