#include "cli/plot/ticks.h"

#include "cli/plot/axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ftkplot {

namespace {

constexpr double kSteps[] = {1, 2, 5};
constexpr int kStepsPerDecade = 3;
// More ticks than this never read well, however short their labels.
constexpr int kMostTicks = 12;

// The round step number n: 1, 2 and 5 times 10^(n / 3).
double roundStep(int n, int& exponent) {
    exponent = n >= 0 ? n / kStepsPerDecade : -((-n + kStepsPerDecade - 1) / kStepsPerDecade);
    const int within = n - exponent * kStepsPerDecade;
    return kSteps[within] * std::pow(10.0, exponent);
}

// A label with this many units of its last digit or more would show the
// double's binary rounding instead of a round value ("1000000000000499968"
// for 1e18 + 500000): the error of a product k * step stays below half a
// unit only up to 2^51 units.
constexpr double kMostFaithfulUnits = 0x1p51;

// The multiples of step within [low, high], from low to high; none when
// there are more than kMostTicks, or when their labels with decimals
// could not read exactly as round values.
bool multiplesWithin(double low, double high, double step, int decimals,
                     std::vector<double>& values) {
    const double unit = std::pow(10.0, -decimals);
    if (!(std::max(std::abs(low), std::abs(high)) / unit < kMostFaithfulUnits))
        return false;
    const double first = std::ceil(low / step);
    const double count = std::floor(high / step) - first + 1;
    // Also false for a NaN count, of quotients beyond the double range.
    if (!(count <= kMostTicks))
        return false;
    values.clear();
    for (int i = 0; i < count; ++i)
        values.push_back((first + i) * step);
    return true;
}

// Labels centred on their ticks fit when each is no wider than the axis
// and neighbours keep gap between them.
bool labelsFit(const Ticks& ticks, double spacing, double length,
               double (*labelWidth)(const std::string&), double gap) {
    double previous = 0;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double width = labelWidth(tickLabel(ticks.values[i], ticks.decimals));
        if (width > length || (i > 0 && (previous + width) / 2 + gap > spacing))
            return false;
        previous = width;
    }
    return true;
}

} // namespace

std::string tickLabel(double value, int decimals) {
    const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string label(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(label.data(), label.size(), "%.*f", decimals, value);
    label.pop_back();
    // A value that rounds to zero from below is still zero.
    if (label[0] == '-' && label.find_first_not_of("-0.") == std::string::npos)
        label.erase(0, 1);
    return label;
}

Ticks roundTicks(double low, double high, double length, double (*labelWidth)(const std::string&),
                 double gap) {
    if (!(low < high) || !std::isfinite(low) || !std::isfinite(high))
        return {{}, 0};
    // Start at the step that gives about kMostTicks ticks and make it
    // coarser until the labels fit; a step beyond the double range ends
    // the search with no ticks. Every span is taken by halves, which never
    // overflow.
    const double half = halfSpan(low, high);
    int n =
        static_cast<int>(std::floor(std::log10(half / (kMostTicks / 2.0)) * kStepsPerDecade)) - 1;
    for (;; ++n) {
        int exponent = 0;
        const double step = roundStep(n, exponent);
        if (std::isinf(step))
            return {{}, 0};
        Ticks ticks{{}, std::max(0, -exponent)};
        if (step == 0 || !multiplesWithin(low, high, step, ticks.decimals, ticks.values))
            continue;
        if (labelsFit(ticks, step / 2 / half * length, length, labelWidth, gap))
            return ticks;
    }
}

} // namespace ftkplot
