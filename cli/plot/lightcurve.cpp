#include "cli/plot/lightcurve.h"

#include "cli/plot/axis.h"
#include "cli/plot/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ftkplot {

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
// without showing more: their cells in a grid of kGridColumns by kGridRows
// (256 KiB) are kept instead, and each spot of the picture that one falls
// on (kSpot pixels square) is drawn once, without bars, which then only
// blot the curve. However many records, the picture then holds at most
// one point per spot, 39,900 in all: under 2 MB.
constexpr std::size_t kMostDrawnEach = 20000;
// The points span at least a quarter of the grid's cells along each axis,
// so that there are about two cells to a spot at the least.
constexpr int kGridColumns = 2048;
constexpr int kGridRows = 1024;
constexpr double kSpot = 3;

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

bool isFinite(const ftk::RecordValues& r) {
    return std::isfinite(r.jd) && std::isfinite(r.magnitude);
}

// The deviation a bar shows: none for a negative or non-finite one.
double barOf(const ftk::RecordValues& r) {
    return std::isfinite(r.stdDev) && r.stdDev > 0 ? r.stdDev : 0;
}

// The magnitudes' axis: the error bars' range while it stays within
// kMostBarSpanRatio of the points' own.
Axis magnitudeAxis(const Extent& points, const Extent& bars) {
    if (!points.empty() &&
        halfSpan(bars.low, bars.high) <=
            kMostBarSpanRatio * std::max(halfSpan(points.low, points.high), kLeastMagSpan / 2))
        return axisAround(bars, kLeastMagSpan);
    return axisAround(points, kLeastMagSpan);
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

std::string circle(double x, double y, const char* radius) {
    return "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" + radius + "\"/>\n";
}

constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;

// Where values go in the picture. Brighter, a smaller magnitude, is higher
// up.
struct Placing {
    Axis jd;
    Axis magnitude;
    double x(double value) const { return kLeft + fractionAlong(jd, value) * kPlotWidth; }
    double y(double value) const { return kTop + fractionAlong(magnitude, value) * kPlotHeight; }
};

std::string header() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           number(kWidth) + "\" height=\"" + number(kHeight) + "\" viewBox=\"0 0 " +
           number(kWidth) + " " + number(kHeight) + "\" font-family=\"sans-serif\" font-size=\"" +
           number(kFontSize) + "\">\n" + "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" +
           "<defs><clipPath id=\"area\"><rect x=\"" + number(kLeft) + "\" y=\"" + number(kTop) +
           "\" width=\"" + number(kPlotWidth) + "\" height=\"" + number(kPlotHeight) +
           "\"/></clipPath></defs>\n";
}

std::string title(const LightCurveLabels& labels) {
    const std::string text = xmlText(labels.star) + " \xE2\x80\x94 filter " +
                             xmlText(labels.filter) + ", comparison " + xmlText(labels.comparison) +
                             ", observer " + xmlText(labels.observer);
    return label(kWidth / 2, kTop / 2 - 4, "middle", text,
                 " class=\"title\" font-size=\"" + number(kFontSize * 1.3) + "\"");
}

// Grid lines, the frame, ticks and their labels along both axes, and the
// axes' titles. Without a point drawn, no axis has values to label: the
// frame stands empty.
std::string axes(const Placing& at, bool anyDrawn) {
    const double offset = at.jd.low >= kJdOffset ? kJdOffset : 0;
    const Ticks jdTicks = anyDrawn ? roundTicks(at.jd.low - offset, at.jd.high - offset, kPlotWidth,
                                                labelWidth, kLabelGap)
                                   : Ticks{};
    const Ticks magTicks = anyDrawn
                               ? roundTicks(
                                     at.magnitude.low, at.magnitude.high, kPlotHeight,
                                     [](const std::string&) { return kFontSize; }, kFontSize / 2)
                               : Ticks{};
    const double bottom = kTop + kPlotHeight;
    std::string svg = "<g class=\"grid\" stroke=\"#e4e4e4\">\n";
    for (double t : jdTicks.values)
        svg += line(at.x(t + offset), kTop, at.x(t + offset), bottom);
    for (double t : magTicks.values)
        svg += line(kLeft, at.y(t), kLeft + kPlotWidth, at.y(t));
    svg += "</g>\n<g class=\"axes\" stroke=\"black\">\n";
    svg += "<rect x=\"" + number(kLeft) + "\" y=\"" + number(kTop) + "\" width=\"" +
           number(kPlotWidth) + "\" height=\"" + number(kPlotHeight) + "\" fill=\"none\"/>\n";
    for (double t : jdTicks.values)
        svg += line(at.x(t + offset), bottom, at.x(t + offset), bottom + kTickLength);
    for (double t : magTicks.values)
        svg += line(kLeft - kTickLength, at.y(t), kLeft, at.y(t));
    svg += "</g>\n<g class=\"x-ticks\">\n";
    for (double t : jdTicks.values)
        svg += label(at.x(t + offset), bottom + kTickLength + kFontSize + 2, "middle",
                     tickLabel(t, jdTicks.decimals));
    svg += "</g>\n<g class=\"y-ticks\">\n";
    for (double t : magTicks.values)
        svg += label(kLeft - kTickLength - 3, at.y(t) + kFontSize / 3, "end",
                     tickLabel(t, magTicks.decimals));
    svg += "</g>\n";
    svg += label(kLeft + kPlotWidth / 2, kHeight - kFontSize, "middle",
                 offset != 0 ? "JD \xE2\x88\x92 2400000" : "JD", " class=\"x-title\"");
    svg += label(kFontSize * 1.5, kTop + kPlotHeight / 2, "middle", "Magnitude",
                 " class=\"y-title\" transform=\"rotate(-90 " + number(kFontSize * 1.5) + " " +
                     number(kTop + kPlotHeight / 2) + ")\"");
    return svg;
}

std::string barsGroup(const char* width) {
    return std::string("<g class=\"bars\" clip-path=\"url(#area)\" stroke=\"#7a9cc6\" "
                       "stroke-width=\"") +
           width + "\">\n";
}

const char* const kPointsGroup = "<g class=\"points\" clip-path=\"url(#area)\" fill=\"#1f4e8c\">\n";

// Few records: each bar, then each point over them.
void eachRecord(const std::vector<ftk::RecordValues>& records, const Placing& at,
                const TextSink& out) {
    const bool many = records.size() > kManyPoints;
    out(barsGroup(many ? "0.5" : "1.2"));
    for (const ftk::RecordValues& r : records) {
        if (barOf(r) > 0)
            out(line(at.x(r.jd), at.y(r.magnitude - barOf(r)), at.x(r.jd),
                     at.y(r.magnitude + barOf(r))));
    }
    out("</g>\n");
    out(kPointsGroup);
    for (const ftk::RecordValues& r : records)
        out(circle(at.x(r.jd), at.y(r.magnitude), many ? "1.5" : "3.5"));
    out("</g>\n");
}

// Many records: no bars, and one point in the middle of each spot of the
// picture that a cell of their grid falls on.
void eachSpot(const PointGrid& grid, const Placing& at, const TextSink& out) {
    // Whole spots only, so that every mark's middle lies inside the area; a
    // last narrower strip belongs to the spot beside it.
    constexpr int columns = static_cast<int>(kPlotWidth / kSpot);
    constexpr int rows = static_cast<int>(kPlotHeight / kSpot);
    std::vector<bool> drawn(static_cast<std::size_t>(columns * rows));
    out(barsGroup("0.5") + "</g>\n" + kPointsGroup);
    grid.forEachCell([&](double jd, double magnitude) {
        const auto spot = [](double from, double position, int count) {
            return std::clamp(static_cast<int>(std::floor((position - from) / kSpot)), 0,
                              count - 1);
        };
        const int column = spot(kLeft, at.x(jd), columns), row = spot(kTop, at.y(magnitude), rows);
        const auto cell = static_cast<std::size_t>(row * columns + column); // clamped: not negative
        if (drawn[cell])
            return;
        drawn[cell] = true;
        out(circle(kLeft + (column + 0.5) * kSpot, kTop + (row + 0.5) * kSpot, "1.5"));
    });
    out("</g>\n");
}

} // namespace

void LightCurve::add(const ftk::RecordValues& record) {
    ++records_;
    if (!isFinite(record)) {
        ++undrawn_;
        return;
    }
    jd_.add(record.jd);
    magnitude_.add(record.magnitude);
    bars_.add(record.magnitude - barOf(record));
    bars_.add(record.magnitude + barOf(record));
    if (many_) {
        many_->add(record.jd, record.magnitude);
        return;
    }
    // Reserved whole, so that growing it never holds two copies; the pages
    // not yet written take no memory.
    if (few_.empty())
        few_.reserve(kMostDrawnEach + 1);
    few_.push_back(record);
    if (few_.size() <= kMostDrawnEach)
        return;
    many_.emplace(kGridColumns, kGridRows);
    for (const ftk::RecordValues& r : few_)
        many_->add(r.jd, r.magnitude);
    std::vector<ftk::RecordValues>().swap(few_);
}

void LightCurve::writeSvg(const LightCurveLabels& labels, const TextSink& out) const {
    const Placing at{axisAround(jd_, kLeastJdSpan), magnitudeAxis(magnitude_, bars_)};
    out(header() + title(labels) + axes(at, !jd_.empty()));
    if (many_)
        eachSpot(*many_, at, out);
    else
        eachRecord(few_, at, out);
    // The counts in the top right corner, above the plotting area, where no
    // point can hide them.
    const std::string counts =
        ftk::countText(records_, "record", "records") +
        (undrawn_ != 0 ? " (" + std::to_string(undrawn_) + " infinite, not drawn)" : "") + ", " +
        std::to_string(labels.omitted) + " omitted" + (many_ ? "; too many for error bars" : "");
    out(label(kLeft + kPlotWidth, kTop - kFontSize / 2, "end", counts,
              " class=\"counts\" fill=\"#444\""));
    out("</svg>\n");
}

} // namespace ftkplot
