// The light curve read back as XML: its points where the records are (later
// to the right, brighter higher up), round tick labels that never overlap,
// the title and counts, for one record or thousands.
#include "cli/plot/lightcurve.h"
#include "engine/konverze_FTK2ZEF.h"
#include "tests/support/children.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

// The font size the picture's texts are set in, and a generous width of a
// digit in it, for telling whether two labels overlap.
constexpr double kFontSize = 13;
constexpr double kDigitWidth = 0.6 * kFontSize;

// The plotting area, in the picture's pixels.
constexpr double kAreaLeft = 80, kAreaRight = 936, kAreaTop = 56, kAreaBottom = 476;

struct Label {
    double x;
    double y;
    std::string text;
};

struct Point {
    double x;
    double y;
};

// What a test looks at in the picture, by the class of the group or text.
struct Picture {
    std::vector<Point> points;
    std::vector<Label> xTicks;
    std::vector<Label> yTicks;
    std::string title;
    std::string xTitle;
    std::string counts;
};

double attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(name).toDouble();
}

Picture parsed(const std::string& svg) {
    Picture picture;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::string group;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement() && xml.name() == QString("g"))
            group.clear();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        const std::string kind = xml.attributes().value("class").toString().toStdString();
        if (name == "g") {
            group = kind;
        } else if (name == "circle" && group == "points") {
            picture.points.push_back({attribute(xml, "cx"), attribute(xml, "cy")});
        } else if (name == "text") {
            const Label label{attribute(xml, "x"), attribute(xml, "y"),
                              xml.readElementText().toStdString()};
            if (group == "x-ticks" && kind.empty())
                picture.xTicks.push_back(label);
            else if (group == "y-ticks" && kind.empty())
                picture.yTicks.push_back(label);
            else if (kind == "title")
                picture.title = label.text;
            else if (kind == "x-title")
                picture.xTitle = label.text;
            else if (kind == "counts")
                picture.counts = label.text;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return picture;
}

double value(const Label& label) { return std::stod(label.text); }

// Ticks at a round step (1, 2 or 5 times a power of ten), in order.
void expectRoundTicks(const std::vector<Label>& ticks, const char* axis) {
    ASSERT_GE(ticks.size(), 2u) << axis;
    const double step = value(ticks[1]) - value(ticks[0]);
    ASSERT_GT(step, 0) << axis;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                std::abs(mantissa - 5) < 1e-6)
        << axis << " step " << step;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_NEAR(value(ticks[i]) - value(ticks[i - 1]), step, step * 1e-6) << axis;
        // The labels hold a handful of digits: a multiple of the step to
        // within their rounding.
        EXPECT_NEAR(std::remainder(value(ticks[i]), step), 0,
                    1e-9 * std::max(1.0, std::abs(value(ticks[i]))))
            << axis;
    }
}

// Neighbouring labels along the time axis, centred on their ticks, keep
// apart; those along the magnitude axis are a line apart at least.
void expectNoOverlap(const Picture& picture) {
    for (std::size_t i = 1; i < picture.xTicks.size(); ++i) {
        const Label& a = picture.xTicks[i - 1];
        const Label& b = picture.xTicks[i];
        EXPECT_GT(b.x - a.x, static_cast<double>(a.text.size() + b.text.size()) / 2.0 * kDigitWidth)
            << a.text << " and " << b.text;
    }
    for (std::size_t i = 1; i < picture.yTicks.size(); ++i)
        EXPECT_GE(std::abs(picture.yTicks[i].y - picture.yTicks[i - 1].y), kFontSize);
}

// Later records to the right, brighter (a smaller magnitude) higher up,
// each at its own point.
void expectPointsFollow(const Picture& picture, const std::vector<ftk::RecordValues>& records) {
    ASSERT_EQ(picture.points.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (std::size_t j = 0; j < records.size(); ++j) {
            if (records[i].jd < records[j].jd) {
                EXPECT_LE(picture.points[i].x, picture.points[j].x);
            }
            if (records[i].magnitude < records[j].magnitude) {
                EXPECT_LE(picture.points[i].y, picture.points[j].y);
            }
        }
    }
}

// The magnitude labels read downwards from the brightest.
void expectBrightAtTop(const Picture& picture) {
    ASSERT_GE(picture.yTicks.size(), 2u);
    for (std::size_t i = 1; i < picture.yTicks.size(); ++i) {
        const Label& a = picture.yTicks[i - 1];
        const Label& b = picture.yTicks[i];
        EXPECT_EQ(value(a) < value(b), a.y < b.y) << a.text << " and " << b.text;
    }
}

const ftkplot::LightCurveLabels kLabels{"CH Cyg", "V", "BD+50 2736", "JNO", 2};

// The picture of records, gathered as a run gathers them.
std::string lightCurveSvg(const std::vector<ftk::RecordValues>& records,
                          const ftkplot::LightCurveLabels& labels) {
    ftkplot::LightCurve curve;
    for (const ftk::RecordValues& r : records)
        curve.add(r);
    std::string svg;
    curve.writeSvg(labels, [&](std::string_view piece) { svg += piece; });
    return svg;
}

// The fixture converted by the real program with its light curve beside
// the output: every record written is a point where it belongs.
TEST(LightCurve, DrawsTheRecordsOfARealConversion) {
    TempDir dir;
    const ftktest::RunResult run = ftktest::runConverter(
        dir, {"-q", "-s", "CH Cyg", "-c", "A", "-f", "V", "--observer", "AO", "-m", "4", "--plot",
              FTK2ZEF_FIXTURES "/chcyg.dat", "night.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<ftk::RecordValues> records;
    ftk::ConversionRequest request;
    request.input = FTK2ZEF_FIXTURES "/chcyg.dat";
    request.output = dir.path("engine.txt");
    request.starName = "CH Cyg";
    request.observerAbbrev = "AO";
    request.comparison = "A";
    request.filter = "V";
    request.magColumn = 4;
    request.errorColumn = 5;
    request.recordWritten = [&](const ftk::RecordValues& r) { records.push_back(r); };
    const ftk::RunResult result = ftk::Convert(request);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.counts.records, static_cast<std::int64_t>(records.size()));
    ASSERT_EQ(readFile(dir.path("engine.txt")), readFile(dir.path("night.txt")));

    const Picture picture = parsed(readFile(dir.path("night.svg")));
    expectPointsFollow(picture, records);
    expectBrightAtTop(picture);
    expectRoundTicks(picture.xTicks, "JD");
    expectRoundTicks(picture.yTicks, "magnitude");
    expectNoOverlap(picture);
    EXPECT_EQ(picture.xTitle, "JD \u2212 2400000");
    EXPECT_EQ(picture.title, "CH Cyg \u2014 filter V, comparison A, observer AO");
    EXPECT_EQ(picture.counts, std::to_string(records.size()) + " records, " +
                                  std::to_string(result.counts.omitted) + " omitted");
    // Labels without the offset's digits: the fixture's nights are 52345 on.
    EXPECT_GE(value(picture.xTicks.front()), 52345);
    EXPECT_LE(value(picture.xTicks.back()), 52349);
}

std::vector<ftk::RecordValues> randomRecords(std::size_t count, double firstJd, double days,
                                             unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jd(firstJd, firstJd + days), mag(8, 15), error(0, 0.1);
    std::vector<ftk::RecordValues> records;
    for (std::size_t i = 0; i < count; ++i)
        records.push_back({jd(random), mag(random), error(random)});
    std::sort(records.begin(), records.end(),
              [](const ftk::RecordValues& a, const ftk::RecordValues& b) { return a.jd < b.jd; });
    return records;
}

// One record, a few minutes, a night, a season, decades: always round
// ticks that never overlap, and the axis the right way up.
TEST(LightCurve, ReadsWellForAnyNumberOfRecordsAndAnySpan) {
    const struct {
        std::size_t records;
        double days;
    } cases[] = {{1, 0}, {2, 0.003}, {40, 0.4}, {5000, 120}, {20000, 12000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records over " + std::to_string(c.days) +
                     " days");
        const std::vector<ftk::RecordValues> records =
            randomRecords(c.records, 2459000.25, c.days, 7);
        const Picture picture = parsed(lightCurveSvg(records, kLabels));
        EXPECT_EQ(picture.points.size(), records.size());
        expectBrightAtTop(picture);
        expectRoundTicks(picture.xTicks, "JD");
        expectRoundTicks(picture.yTicks, "magnitude");
        expectNoOverlap(picture);
        EXPECT_EQ(picture.counts, std::to_string(c.records) +
                                      (c.records == 1 ? " record" : " records") + ", 2 omitted");
    }
}

// Beyond tens of thousands of records the picture draws each spot once and
// no bars, so that it stays small.
TEST(LightCurve, DrawsVeryManyRecordsOncePerSpot) {
    std::vector<ftk::RecordValues> records = randomRecords(200000, 2452345, 30, 11);
    // A curve, as a star's is: most records fall on spots of others.
    for (ftk::RecordValues& r : records)
        r.magnitude = 10 + std::sin(r.jd) + r.magnitude / 100;
    const std::string svg = lightCurveSvg(records, kLabels);
    const Picture picture = parsed(svg);
    const std::size_t bars = svg.find("class=\"bars\"");
    ASSERT_NE(bars, std::string::npos);
    EXPECT_EQ(svg.substr(bars, svg.find("</g>", bars) - bars).find("<line"), std::string::npos);
    EXPECT_LT(picture.points.size(), records.size() / 4);
    EXPECT_GT(picture.points.size(), 1000u);
    EXPECT_EQ(picture.counts, "200000 records, 2 omitted; too many for error bars");
    expectRoundTicks(picture.xTicks, "JD");
    expectNoOverlap(picture);
}

// The marks of a picture by the whole pixel they fall on, to find near
// ones quickly.
class Marks {
public:
    explicit Marks(const std::vector<Point>& points) {
        for (const Point& p : points)
            at_[key(std::lround(p.x), std::lround(p.y))].push_back(p);
    }
    // Whether a mark lies within reach pixels of p along each axis.
    bool near(const Point& p, double reach) const {
        const long x = std::lround(p.x), y = std::lround(p.y), r = std::lround(std::ceil(reach));
        for (long i = x - r; i <= x + r; ++i) {
            for (long j = y - r; j <= y + r; ++j) {
                const auto found = at_.find(key(i, j));
                if (found == at_.end())
                    continue;
                for (const Point& q : found->second)
                    if (std::abs(q.x - p.x) <= reach && std::abs(q.y - p.y) <= reach)
                        return true;
            }
        }
        return false;
    }

private:
    static long key(long x, long y) { return x * 100000 + y; }
    std::unordered_map<long, std::vector<Point>> at_;
};

// Beyond 20,000 records the picture is drawn from a grid of a fixed size
// that the records fill as they come: whatever their order, a mark lies
// within a few pixels of every record's place in the exact picture of the
// same records, and none farther from one; no error bars.
TEST(LightCurve, DrawsManyRecordsWhereTheyLieInAnyOrder) {
    // A spot of 3 pixels, and a cell of the grid at most about as wide.
    constexpr double kReach = 4;
    std::vector<ftk::RecordValues> records = randomRecords(20000, 2452345, 30, 17);
    for (ftk::RecordValues& r : records)
        r.magnitude = 10 + 2 * std::sin(r.jd / 3) + r.magnitude / 50;
    const Picture exact = parsed(lightCurveSvg(records, kLabels));
    ASSERT_EQ(exact.points.size(), records.size());
    const Marks exactMarks(exact.points);

    std::vector<ftk::RecordValues> shuffled = records;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    const struct {
        const char* order;
        std::vector<ftk::RecordValues> records;
    } orders[] = {{"ascending", records},
                  {"descending", {records.rbegin(), records.rend()}},
                  {"shuffled", shuffled}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        // One record more, on the place of another: the same picture, but
        // too many records to draw each.
        std::vector<ftk::RecordValues> many = o.records;
        many.push_back(many[many.size() / 2]);
        const std::string svg = lightCurveSvg(many, kLabels);
        const Picture thinned = parsed(svg);
        EXPECT_EQ(thinned.counts, "20001 records, 2 omitted; too many for error bars");
        EXPECT_EQ(svg.find("<line", svg.find("class=\"bars\"")), std::string::npos);
        EXPECT_LT(thinned.points.size(), records.size() / 2);
        const Marks thinnedMarks(thinned.points);
        std::size_t unmarked = 0, stray = 0;
        for (const Point& p : exact.points)
            unmarked += !thinnedMarks.near(p, kReach);
        for (const Point& p : thinned.points)
            stray += !exactMarks.near(p, kReach);
        EXPECT_EQ(unmarked, 0u);
        EXPECT_EQ(stray, 0u);
    }
}

// However many records, and however scattered, the picture stays small: at
// most one mark per spot of three pixels. A record far from all others,
// coming last, is drawn where it lies.
TEST(LightCurve, KeepsThePictureSmallWhateverTheRecords) {
    std::vector<ftk::RecordValues> records = randomRecords(1000000, 2452345, 3000, 23);
    records.push_back({2452345 + 30000, 30, 0.01});
    const std::string svg = lightCurveSvg(records, kLabels);
    EXPECT_LT(svg.size(), 2000000u);
    const Picture picture = parsed(svg);
    EXPECT_LE(picture.points.size(), 285u * 140);
    EXPECT_EQ(picture.counts, "1000001 records, 2 omitted; too many for error bars");
    // The last record is the latest and the faintest: the lowest mark at the
    // right, alone there.
    const auto far = std::max_element(picture.points.begin(), picture.points.end(),
                                      [](const Point& a, const Point& b) { return a.x < b.x; });
    EXPECT_GT(far->x, kAreaRight - 60);
    EXPECT_GT(far->y, kAreaBottom - 40);
    EXPECT_EQ(std::count_if(picture.points.begin(), picture.points.end(),
                            [](const Point& p) { return p.x > kAreaLeft + 200; }),
              1);
}

// Dates before JD 2400000 are shown whole; no records give an empty frame.
TEST(LightCurve, ShowsEarlyDatesWholeAndNoRecordsAsAnEmptyFrame) {
    const Picture early = parsed(lightCurveSvg({{10.5, 9.0, 0.1}, {12.5, 9.5, 0.1}}, kLabels));
    EXPECT_EQ(early.xTitle, "JD");
    EXPECT_GE(value(early.xTicks.front()), 10);
    EXPECT_LE(value(early.xTicks.back()), 13);

    const Picture none = parsed(lightCurveSvg({}, kLabels));
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.counts, "0 records, 2 omitted");
}

// Records whose magnitude is infinite (a comparison magnitude near the
// double's largest added to a large one) cannot be drawn: the corner counts
// them, and the axes are made from the records drawn alone. None drawn,
// the frame stands without ticks: before, it labelled its JD axis 0.0 to
// 1.0 and said "2 records, 0 omitted" over nothing.
TEST(LightCurve, CountsTheRecordsItCannotDraw) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const Picture none = parsed(
        lightCurveSvg({{2452000.5, kInfinity, 0.01}, {2452001.5, kInfinity, 0.01}}, kLabels));
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.xTicks.empty());
    EXPECT_TRUE(none.yTicks.empty());
    EXPECT_EQ(none.counts, "2 records (2 infinite, not drawn), 2 omitted");

    const std::vector<ftk::RecordValues> drawn = randomRecords(10, 2452345, 1, 9);
    std::vector<ftk::RecordValues> mixed = drawn;
    mixed.push_back({2459000.5, kInfinity, 0.01});
    mixed.push_back({2440000.5, -kInfinity, 0.01});
    const Picture some = parsed(lightCurveSvg(mixed, kLabels));
    EXPECT_EQ(some.counts, "12 records (2 infinite, not drawn), 2 omitted");
    expectPointsFollow(some, drawn);
    expectRoundTicks(some.xTicks, "JD");
    expectRoundTicks(some.yTicks, "magnitude");
    EXPECT_GE(value(some.xTicks.front()), 52344);
    EXPECT_LE(value(some.xTicks.back()), 52347);
    EXPECT_GE(value(some.yTicks.front()), 7);
    EXPECT_LE(value(some.yTicks.back()), 16);
}

// The report's case through the real converter: its records read +Inf,
// and the picture says that it drew neither.
TEST(LightCurve, ConvertsInfiniteMagnitudesWithAPictureThatSaysSo) {
    TempDir dir;
    writeFile(dir.path("inf.dat"), "h\r\nh\r\n2452000.5 1e308 0.01 0 0 0 0 0 0 0 0 0 0\r\n"
                                   "2452001.5 1e308 0.01 0 0 0 0 0 0 0 0 0 0\r\n");
    const ftktest::RunResult run =
        ftktest::runConverter(dir, {"-q", "-s", "X", "-c", "A", "-f", "V", "--comparison-mag",
                                    "1.7e308", "--plot", "inf.dat", "inf.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(dir.path("inf.txt")).substr(0, 32), "X         2452000.5000  +Inf    ");
    const Picture picture = parsed(readFile(dir.path("inf.svg")));
    EXPECT_TRUE(picture.points.empty());
    EXPECT_TRUE(picture.xTicks.empty());
    EXPECT_EQ(picture.counts, "2 records (2 infinite, not drawn), 0 omitted");
}

// The 8-bit texts as the characters of the Windows code page, the markup's
// own characters escaped, control bytes replaced: the picture stays XML.
TEST(LightCurve, TitleKeepsEveryTextReadable) {
    const ftkplot::LightCurveLabels labels{"\xE9 Cyg<&>", "\x80", "\"A\"", "a\x01", 0};
    const Picture picture = parsed(lightCurveSvg({{2452345.5, 9.0, 0.1}}, labels));
    EXPECT_EQ(picture.title,
              "\u00E9 Cyg<&> \u2014 filter \u20AC, comparison \"A\", observer a\uFFFD");
}

// A few huge deviations do not squash the curve: the points keep the
// height of the picture, their bars are cut at its edge.
TEST(LightCurve, HugeDeviationsDoNotSquashTheCurve) {
    std::vector<ftk::RecordValues> records = randomRecords(50, 2452345, 1, 3);
    records[10].stdDev = 99.999;
    const Picture picture = parsed(lightCurveSvg(records, kLabels));
    const auto [low, high] =
        std::minmax_element(picture.points.begin(), picture.points.end(),
                            [](const Point& a, const Point& b) { return a.y < b.y; });
    EXPECT_GT(high->y - low->y, 300);
    EXPECT_LT(value(picture.yTicks.back()) - value(picture.yTicks.front()), 10);
}

// The picture, made in a child that an alarm and an address-space limit
// end when it runs without bound; what the child said instead of an SVG
// when it did not finish.
std::string svgWithinBounds(const std::vector<ftk::RecordValues>& records) {
#ifdef _WIN32
    // Windows has no fork to bound a child's time and memory: the picture
    // is drawn here and checked all the same.
    return lightCurveSvg(records, kLabels);
#else
    return ftktest::inChild(
        [&] {
            // Without the limit (under a sanitizer) the alarm still ends it.
            ftktest::limitAddressSpace(std::size_t{1} << 30);
            return lightCurveSvg(records, kLabels);
        },
        20);
#endif
}

// Values no night gives, each finite: still a picture, small, made in
// bounded time and memory, its numbers all finite and each record's point
// inside the plotting area where its values put it. Round ticks are
// there where the labels fit.
TEST(LightCurve, DrawsAnyFiniteValues) {
    constexpr double kMost = std::numeric_limits<double>::max();
    constexpr double kLeast = std::numeric_limits<double>::denorm_min();
    const struct {
        const char* name;
        std::vector<ftk::RecordValues> records;
    } cases[] = {
        {"JD 3e13", {{3e13, 10, 0.01}}},
        {"magnitude 1e14", {{2452345.5, 1e14, 0.01}}},
        {"JDs 1e18 and 1.0000000000000005e18",
         {{1e18, 10, 0.01}, {1.0000000000000005e18, 11, 0.01}}},
        {"JD 1e20", {{1e20, 10, 0.01}}},
        {"JDs -1.7e308 and 1.7e308", {{-1.7e308, 10, 0.01}, {1.7e308, 11, 0.01}}},
        {"magnitudes -1.7e308 and 1.7e308", {{2452345.5, -1.7e308, 0}, {2452346.5, 1.7e308, 0}}},
        {"a deviation of 1e308", {{2452345.5, 10, 1e308}, {2452345.6, 11, 0.01}}},
        {"the largest values", {{kMost, kMost, kMost}, {-kMost, -kMost, kMost}}},
        {"the smallest values", {{kLeast, kLeast, kLeast}, {0, -kLeast, kLeast}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = svgWithinBounds(c.records);
        ASSERT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 200);
        EXPECT_LT(svg.size(), 64u * 1024);
        for (const char* word : {"nan", "inf", "NAN", "INF"})
            EXPECT_EQ(svg.find(word), std::string::npos) << word;
        const Picture picture = parsed(svg);
        expectPointsFollow(picture, c.records);
        for (const Point& p : picture.points) {
            EXPECT_TRUE(p.x >= kAreaLeft && p.x <= kAreaRight) << p.x;
            EXPECT_TRUE(p.y >= kAreaTop && p.y <= kAreaBottom) << p.y;
        }
        if (picture.xTicks.size() > 1)
            expectRoundTicks(picture.xTicks, "JD");
        if (picture.yTicks.size() > 1)
            expectRoundTicks(picture.yTicks, "magnitude");
        expectNoOverlap(picture);
    }
}

// Too many records to draw each, at the ends of the double range and at
// its least values: the grid they are gathered into takes them all, and
// the picture still marks both ends inside the plotting area.
TEST(LightCurve, DrawsManyRecordsOfAnyFiniteValues) {
    constexpr double kMost = std::numeric_limits<double>::max();
    constexpr double kLeast = std::numeric_limits<double>::denorm_min();
    const struct {
        const char* name;
        ftk::RecordValues low, high;
        std::size_t marks; // the least values lie on one spot
    } cases[] = {
        {"the largest values", {-kMost, -kMost, 1}, {kMost, kMost, 1}, 2},
        {"the least values", {0, 0, 0}, {kLeast, kLeast, 0}, 1},
        {"a far date late", {2452345, 10, 0.01}, {1e300, 12, 0.01}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ftk::RecordValues> records;
        for (int i = 0; i < 30000; ++i)
            records.push_back(i % 2 == 0 && i < 29998 ? c.low : c.high);
        const std::string svg = svgWithinBounds(records);
        ASSERT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 200);
        for (const char* word : {"nan", "inf", "NAN", "INF"})
            EXPECT_EQ(svg.find(word), std::string::npos) << word;
        const Picture picture = parsed(svg);
        EXPECT_EQ(picture.counts, "30000 records, 2 omitted; too many for error bars");
        ASSERT_EQ(picture.points.size(), c.marks);
        for (const Point& p : picture.points) {
            EXPECT_TRUE(p.x >= kAreaLeft && p.x <= kAreaRight) << p.x;
            EXPECT_TRUE(p.y >= kAreaTop && p.y <= kAreaBottom) << p.y;
        }
        if (c.marks == 2) {
            EXPECT_GT(std::abs(picture.points[0].x - picture.points[1].x), kAreaRight / 2);
        }
    }
}

// The report's first case through the real converter: one record with a
// magnitude of 1e14 gives its records and a picture.
// (POSIX only: the child's address-space limit and alarm.)
#ifndef _WIN32
TEST(LightCurve, ConvertsAHugeMagnitudeWithItsPicture) {
    TempDir dir;
    writeFile(dir.path("m.dat"),
              "h\r\nh\r\n2452345.5 100000000000000 0.01 0 0 0 0 0 0 0 0 0 0\r\n");
    // A run without bound runs into the address-space limit or the alarm.
    ftktest::RunOptions options;
    options.beforeStart = [] {
        ftktest::limitAddressSpace(std::size_t{1} << 30);
        ::alarm(20);
    };
    const ftktest::RunResult run = ftktest::runConverter(
        dir, {"-q", "-s", "S", "-c", "C", "-f", "V", "--plot", "m.dat", "m.txt"}, options);
    ASSERT_EQ(run.exitCode, 0) << run.err << " (signal " << run.signal << ")";
    EXPECT_EQ(readFile(dir.path("m.txt")).substr(0, 24), "S         2452345.5000  ");
    EXPECT_EQ(parsed(readFile(dir.path("m.svg"))).points.size(), 1u);
}
#endif

// The picture renders: rsvg-convert (what scripts/deps.sh installs for the
// tests) makes a PNG of it.
TEST(LightCurve, RendersWithRsvg) {
    if (std::system("command -v rsvg-convert >/dev/null") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/test installs it)";
    TempDir dir;
    writeFile(dir.path("curve.svg"), lightCurveSvg(randomRecords(300, 2452345, 2, 5), kLabels));
    const std::string command =
        "rsvg-convert -o '" + dir.path("curve.png") + "' '" + dir.path("curve.svg") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.path("curve.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

} // namespace
