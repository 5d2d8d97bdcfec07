#include "cli/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ftkcli {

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

} // namespace

std::string tickLabel(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string label = text;
    // A value that rounds to zero from below is still zero.
    if (label[0] == '-' && label.find_first_not_of("-0.") == std::string::npos)
        label.erase(0, 1);
    return label;
}

Ticks roundTicks(double low, double high, double length, double (*labelWidth)(const std::string&),
                 double gap) {
    // Start at the step that gives about kMostTicks ticks and make it
    // coarser until the labels fit.
    const double span = high - low;
    int n = static_cast<int>(std::floor(std::log10(span / kMostTicks) * kStepsPerDecade)) - 1;
    for (;; ++n) {
        int exponent = 0;
        const double step = roundStep(n, exponent);
        Ticks ticks{{}, std::max(0, -exponent)};
        const double first = std::ceil(low / step);
        const double last = std::floor(high / step);
        if (last - first + 1 > kMostTicks)
            continue;
        for (double k = first; k <= last; ++k)
            ticks.values.push_back(k * step);
        // Labels sit centred on their ticks: neighbours overlap when half of
        // each one's width and the gap exceed the distance between them.
        const double spacing = step / span * length;
        bool fits = true;
        for (std::size_t i = 0; i + 1 < ticks.values.size() && fits; ++i) {
            const double halfWidths = (labelWidth(tickLabel(ticks.values[i], ticks.decimals)) +
                                       labelWidth(tickLabel(ticks.values[i + 1], ticks.decimals))) /
                                      2;
            fits = halfWidths + gap <= spacing;
        }
        if (fits)
            return ticks;
    }
}

} // namespace ftkcli
