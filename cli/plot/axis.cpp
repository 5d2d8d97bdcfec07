#include "cli/plot/axis.h"

#include <limits>

namespace ftkplot {

namespace {

// Room around the values: a share of their span on either side.
constexpr double kMarginShare = 0.05;
// An axis narrower than this share of its values' size would hold too few
// doubles (52 bits) to tell its ticks and points apart: 2^-40 leaves 4096
// of them across it. Real data never comes near it (a Julian Date of
// 2.4e6 would need an axis narrower than 2e-6 days).
constexpr double kFinestShare = 0x1p-40;
// A place beyond the axis is drawn cut at the plotting area's edge: no
// further than this many lengths of the axis out is needed for that.
constexpr double kFarthestOut = 2;

double finite(double value) {
    constexpr double most = std::numeric_limits<double>::max();
    return std::clamp(value, -most, most);
}

} // namespace

Axis axisAround(const Extent& extent, double leastSpan) {
    const double low = extent.empty() ? 0 : extent.low;
    const double high = extent.empty() ? 1 : extent.high;
    const double middle = low / 2 + high / 2;
    const double leastHalf = std::max(leastSpan / 2, std::abs(middle) * kFinestShare);
    const double half = halfSpan(low, high);
    if (half < leastHalf)
        return {finite(middle - leastHalf), finite(middle + leastHalf)};
    const double margin = half * (2 * kMarginShare);
    return {finite(low - margin), finite(high + margin)};
}

double fractionAlong(const Axis& axis, double value) {
    // Halves, so that neither difference overflows; the quotient is the
    // same as that of the whole differences.
    const double fraction = (value / 2 - axis.low / 2) / halfSpan(axis.low, axis.high);
    return std::clamp(fraction, -kFarthestOut, 1 + kFarthestOut);
}

} // namespace ftkplot
