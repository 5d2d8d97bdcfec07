#include "cli/lightcurve.h"

#include "cli/report.h"
#include "cli/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

namespace ftkcli {

namespace {

// The picture's size and the plotting area's margins, in pixels.
constexpr double kWidth = 960;
constexpr double kHeight = 540;
constexpr double kLeft = 80;
constexpr double kRight = 24;
constexpr double kTop = 56;
constexpr double kBottom = 64;
constexpr double kFontSize = 13;
// About the width of a digit in the sans-serif font at kFontSize; labels
// are digits, a point and a sign.
constexpr double kCharWidth = 0.6 * kFontSize;
constexpr double kLabelGap = 2 * kCharWidth;
constexpr double kTickLength = 5;
// Room around the points: a share of their span on either side.
constexpr double kMarginShare = 0.05;
// The span shown when all points share one value (one record, one night).
constexpr double kLeastJdSpan = 0.01;
constexpr double kLeastMagSpan = 0.1;
// Julian Dates are shown less this when they all reach it: five digits fewer.
constexpr double kJdOffset = 2400000;
// Error bars widen the magnitude range only while it stays within this
// many times the points' own span: a few huge deviations would squash the
// curve; their bars are cut at the plotting area's edge instead.
constexpr double kMostBarSpanRatio = 3;
// Many points get smaller markers and thinner bars, so that the curve is
// not one blot.
constexpr std::size_t kManyPoints = 1000;
// Beyond this many records the picture would grow by every one of them
// without showing more: a point on the spot of one already drawn (kSpot
// pixels square) is left out, and so are the bars, which then only blot
// the curve; a million records make a picture of a few megabytes at most.
constexpr std::size_t kMostDrawnEach = 20000;
constexpr double kSpot = 1;

double labelWidth(const std::string& text) { return kCharWidth * static_cast<double>(text.size()); }

// Text for an SVG document: the markup's own characters escaped, and each
// byte of the 8-bit text (the Windows code page of the data's home) as the
// character it stands for. Bytes that name none, and control bytes, which
// XML does not allow, become U+FFFD.
std::string xmlText(const std::string& bytes) {
    // Windows-1252 from 0x80 to 0x9F; 0 where it names no character.
    static const unsigned kHighControls[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    constexpr unsigned kReplacement = 0xFFFD;
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': text += "&amp;"; continue;
        case '<': text += "&lt;"; continue;
        case '>': text += "&gt;"; continue;
        case '"': text += "&quot;"; continue;
        default: break;
        }
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
            continue;
        }
        unsigned code = byte;
        if (byte < 0x20 || byte == 0x7F)
            code = kReplacement;
        else if (byte < 0xA0)
            code = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : kReplacement;
        text += "&#x" + [code] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", code);
            return std::string(hex);
        }() + ";";
    }
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A range [low, high] with room around it.
struct Range {
    double low;
    double high;
};

Range padded(double low, double high, double leastSpan) {
    if (high - low < leastSpan) {
        const double middle = (low + high) / 2;
        return {middle - leastSpan / 2, middle + leastSpan / 2};
    }
    const double margin = (high - low) * kMarginShare;
    return {low - margin, high + margin};
}

bool isFinite(const ftk::RecordValues& r) {
    return std::isfinite(r.jd) && std::isfinite(r.magnitude);
}

// The deviation a bar shows: none for a negative or non-finite one.
double barOf(const ftk::RecordValues& r) {
    return std::isfinite(r.stdDev) && r.stdDev > 0 ? r.stdDev : 0;
}

Range magnitudeRange(const std::vector<ftk::RecordValues>& records) {
    double low = HUGE_VAL, high = -HUGE_VAL, barLow = HUGE_VAL, barHigh = -HUGE_VAL;
    for (const ftk::RecordValues& r : records) {
        if (!isFinite(r))
            continue;
        low = std::min(low, r.magnitude);
        high = std::max(high, r.magnitude);
        barLow = std::min(barLow, r.magnitude - barOf(r));
        barHigh = std::max(barHigh, r.magnitude + barOf(r));
    }
    if (low > high)
        return padded(0, 1, kLeastMagSpan);
    if (barHigh - barLow <= kMostBarSpanRatio * std::max(high - low, kLeastMagSpan))
        return padded(barLow, barHigh, kLeastMagSpan);
    return padded(low, high, kLeastMagSpan);
}

Range jdRange(const std::vector<ftk::RecordValues>& records) {
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const ftk::RecordValues& r : records) {
        if (!isFinite(r))
            continue;
        low = std::min(low, r.jd);
        high = std::max(high, r.jd);
    }
    if (low > high)
        return padded(0, 1, kLeastJdSpan);
    return padded(low, high, kLeastJdSpan);
}

std::string line(double x1, double y1, double x2, double y2) {
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
           "\" y2=\"" + number(y2) + "\"/>\n";
}

std::string label(double x, double y, const char* anchor, const std::string& text,
                  const std::string& extra = {}) {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" +
           extra + ">" + text + "</text>\n";
}

} // namespace

std::string lightCurveSvg(const std::vector<ftk::RecordValues>& records,
                          const LightCurveLabels& labels) {
    const Range jd = jdRange(records);
    const Range mag = magnitudeRange(records);
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    const double offset = jd.low >= kJdOffset ? kJdOffset : 0;
    const auto xOf = [&](double value) {
        return kLeft + (value - jd.low) / (jd.high - jd.low) * plotWidth;
    };
    // Brighter, a smaller magnitude, is higher up.
    const auto yOf = [&](double value) {
        return kTop + (value - mag.low) / (mag.high - mag.low) * plotHeight;
    };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      number(kWidth) + "\" height=\"" + number(kHeight) + "\" viewBox=\"0 0 " +
                      number(kWidth) + " " + number(kHeight) +
                      "\" font-family=\"sans-serif\" font-size=\"" + number(kFontSize) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<defs><clipPath id=\"area\"><rect x=\"" + number(kLeft) + "\" y=\"" + number(kTop) +
           "\" width=\"" + number(plotWidth) + "\" height=\"" + number(plotHeight) +
           "\"/></clipPath></defs>\n";

    const std::string title = xmlText(labels.star) + " \xE2\x80\x94 filter " +
                              xmlText(labels.filter) + ", comparison " +
                              xmlText(labels.comparison) + ", observer " + xmlText(labels.observer);
    svg += label(kWidth / 2, kTop / 2 - 4, "middle", title,
                 " class=\"title\" font-size=\"" + number(kFontSize * 1.3) + "\"");

    // Grid lines and tick labels along both axes.
    const Ticks jdTicks =
        roundTicks(jd.low - offset, jd.high - offset, plotWidth, labelWidth, kLabelGap);
    const Ticks magTicks = roundTicks(
        mag.low, mag.high, plotHeight, [](const std::string&) { return kFontSize; }, kFontSize / 2);
    svg += "<g class=\"grid\" stroke=\"#e4e4e4\">\n";
    for (double t : jdTicks.values)
        svg += line(xOf(t + offset), kTop, xOf(t + offset), kTop + plotHeight);
    for (double t : magTicks.values)
        svg += line(kLeft, yOf(t), kLeft + plotWidth, yOf(t));
    svg += "</g>\n<g class=\"axes\" stroke=\"black\">\n";
    svg += "<rect x=\"" + number(kLeft) + "\" y=\"" + number(kTop) + "\" width=\"" +
           number(plotWidth) + "\" height=\"" + number(plotHeight) + "\" fill=\"none\"/>\n";
    for (double t : jdTicks.values)
        svg += line(xOf(t + offset), kTop + plotHeight, xOf(t + offset),
                    kTop + plotHeight + kTickLength);
    for (double t : magTicks.values)
        svg += line(kLeft - kTickLength, yOf(t), kLeft, yOf(t));
    svg += "</g>\n<g class=\"x-ticks\">\n";
    for (double t : jdTicks.values)
        svg += label(xOf(t + offset), kTop + plotHeight + kTickLength + kFontSize + 2, "middle",
                     tickLabel(t, jdTicks.decimals));
    svg += "</g>\n<g class=\"y-ticks\">\n";
    for (double t : magTicks.values)
        svg += label(kLeft - kTickLength - 3, yOf(t) + kFontSize / 3, "end",
                     tickLabel(t, magTicks.decimals));
    svg += "</g>\n";
    svg += label(kLeft + plotWidth / 2, kHeight - kFontSize, "middle",
                 offset ? "JD \xE2\x88\x92 2400000" : "JD", " class=\"x-title\"");
    svg += label(kFontSize * 1.5, kTop + plotHeight / 2, "middle", "Magnitude",
                 " class=\"y-title\" transform=\"rotate(-90 " + number(kFontSize * 1.5) + " " +
                     number(kTop + plotHeight / 2) + ")\"");

    // The records: each bar, then each point over them.
    const bool many = records.size() > kManyPoints;
    const bool thinned = records.size() > kMostDrawnEach;
    std::unordered_set<std::uint64_t> drawn;
    const auto isNewSpot = [&](double x, double y) {
        const auto spot = [](double at) { return static_cast<std::uint64_t>(at / kSpot); };
        return !thinned || drawn.insert(spot(x) << 32 | spot(y)).second;
    };
    svg += std::string("<g class=\"bars\" clip-path=\"url(#area)\" stroke=\"#7a9cc6\" "
                       "stroke-width=\"") +
           (many ? "0.5" : "1.2") + "\">\n";
    for (const ftk::RecordValues& r : records) {
        if (!thinned && isFinite(r) && barOf(r) > 0)
            svg += line(xOf(r.jd), yOf(r.magnitude - barOf(r)), xOf(r.jd),
                        yOf(r.magnitude + barOf(r)));
    }
    svg += "</g>\n";
    svg += std::string("<g class=\"points\" clip-path=\"url(#area)\" fill=\"#1f4e8c\">\n");
    const std::string radius = many ? "1.5" : "3.5";
    for (const ftk::RecordValues& r : records) {
        if (isFinite(r) && isNewSpot(xOf(r.jd), yOf(r.magnitude)))
            svg += "<circle cx=\"" + number(xOf(r.jd)) + "\" cy=\"" + number(yOf(r.magnitude)) +
                   "\" r=\"" + radius + "\"/>\n";
    }
    svg += "</g>\n";

    // The counts in the top right corner, above the plotting area, where no
    // point can hide them.
    const std::string counts = plural(static_cast<long>(records.size()), "record", "records") +
                               ", " + plural(labels.omitted, "omitted", "omitted") +
                               (thinned ? "; too many for error bars" : "");
    svg += label(kLeft + plotWidth, kTop - kFontSize / 2, "end", counts,
                 " class=\"counts\" fill=\"#444\"");
    svg += "</svg>\n";
    return svg;
}

} // namespace ftkcli
